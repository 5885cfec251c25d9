// tarvo configure: the ingress configure sequence of a board file.
#include <memory>

#include "host/BoardTables.hxx"
#include "host/Library.hxx"
#include "host/SequenceVerb.hxx"
#include "host/Verbs.hxx"

namespace host {
namespace {

// Builds the arguments of the configure call from a board file and prints the bytes that come
// back. setupConfigure declares the command line and returns a Verb whose action runs runConfigure
// with the parsed options. Control then goes from the board file through the four argument
// builders and the library call to the shared output functions.
struct ConfigureOptions {
    std::string board;
    SequenceOptions output;
};

// Reads the board and builds all arguments before the library is loaded, so an exception from the
// board file ends the verb without loading it.
int runConfigure(const ConfigureOptions& options, const GlobalOptions& global) {
    const BoardFile board = loadBoardFile(options.board);
    std::vector<std::unique_ptr<Variable>> args;
    // The arguments are passed by position: channel, enable, mask, mode. Changing the order of
    // these lines changes the call.
    args.push_back(channelTable(board));
    args.push_back(enableTable(board));
    args.push_back(maskTable(board));
    args.push_back(modeText(board));
    Library lib(libraryPath(global));
    // result is declared after lib and is therefore destroyed before it.
    const auto result = lib.call("oxTarvoExt_makeConfigureSequence", std::move(args));
    // sequenceBytes runs before emitSequence is entered, so a refused result neither writes the
    // --out file nor prints a line.
    emitSequence(sequenceBytes(result.get(), "the configure call for " + options.board),
                 options.output);
    return kExitOk;
}

}  // namespace

Verb setupConfigure(CLI::App& app, const GlobalOptions& global) {
    // CLI11 keeps references to these fields and fills them when it parses, after this function
    // has returned; a local struct would be gone by then.
    auto options = std::make_shared<ConfigureOptions>();
    CLI::App* cmd =
        app.add_subcommand("configure", "Print the ingress configure sequence of a board file");
    cmd->add_option("BOARD", options->board, "The board file")->required()->type_name("BOARD.json");
    addSequenceOptions(*cmd, options->output);
    cmd->footer(
        "The sequence of oxTarvoExt_makeConfigureSequence: the four ingress units set up from\n"
        "the board file's \"channel\" settings rows, \"enable\" rows, \"mask\" rows and \"mode\".\n"
        "Hex bytes on standard output; --decode adds the decoded records, --out FILE writes the\n"
        "raw bytes.\n\n"
        "Board file, one board (examples/board.json is a complete one; every key is optional):\n"
        "  {\"system\": \"System1\", \"board\": \"Tarvo01\", \"mode\": \"ALICE\",\n"
        "   \"channel\": [{\"element\": \".Ingress.Settings.Enable\", \"value\": \"TRUE\"}, ...],\n"
        "   \"enable\": [{\"element\": \".0_3\", \"value\": true}, ...],\n"
        "   \"mask\": [{\"element\": \".Ingress.Masks\", \"masks\": [\"0 3 1a 5\", ...]}, ...],\n"
        "   \"egress\": [{\"element\": \".Egress.Settings.GbeStaticPortNumber\", \"value\": 2}, "
        "...],\n"
        "   \"prom\": [36 integers from 0 to 255]}\n"
        "Rows keep their order and may repeat an element. A settings row may give \"format\";\n"
        "the default is \"%s\" for a string value and \"%hu\" for an integer value, which is\n"
        "passed as its decimal text. Each element is SYSTEM:BOARD followed by the element path.\n\n"
        "Example:\n"
        "  tarvo configure examples/board.json --decode");
    // The copied pointer keeps the options alive as long as the action. global is held by
    // reference, so it must outlive the Verb; its library path is read when the action runs.
    return Verb{cmd, [options, &global] { return runConfigure(*options, global); }};
}

}  // namespace host
