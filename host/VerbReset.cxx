// tarvo reset: the egress reset sequence of a board file.
#include <memory>

#include "host/BoardTables.hxx"
#include "host/Library.hxx"
#include "host/SequenceVerb.hxx"
#include "host/Verbs.hxx"

namespace host {
namespace {

// Produces the egress reset sequence from two parts of a board file, the egress table and the prom
// array. setupReset binds the command line to shared options, and the action it returns calls
// runReset once they are filled. The result passes through the shared check before it is written
// or printed.
struct ResetOptions {
    std::string board;
    SequenceOptions output;
};

// A result that is refused leaves as an InputError, so kExitOk is reached only after the output
// has been emitted.
int runReset(const ResetOptions& options, const GlobalOptions& global) {
    const BoardFile board = loadBoardFile(options.board);
    std::vector<std::unique_ptr<Variable>> args;
    // The egress table is the first argument and the prom array the second; the call takes them by
    // position.
    args.push_back(egressTable(board));
    args.push_back(promArray(board));
    Library lib(libraryPath(global));
    const auto result = lib.call("oxTarvoExt_makeResetSequence", std::move(args));
    emitSequence(sequenceBytes(result.get(), "the reset call for " + options.board),
                 options.output);
    return kExitOk;
}

}  // namespace

Verb setupReset(CLI::App& app, const GlobalOptions& global) {
    // Shared between the parser's bindings and the action below, because both are used after
    // setupReset returns.
    auto options = std::make_shared<ResetOptions>();
    CLI::App* cmd = app.add_subcommand("reset", "Print the egress reset sequence of a board file");
    cmd->add_option("BOARD", options->board, "The board file (see examples/README.md)")
        ->required()
        ->type_name("BOARD.json");
    addSequenceOptions(*cmd, options->output);
    cmd->footer(
        "The sequence of oxTarvoExt_makeResetSequence: all 32 egress registers, from the board\n"
        "file's \"egress\" settings rows and its 36 \"prom\" bytes (see tarvo configure --help\n"
        "for the board file). Hex bytes on standard output; --decode adds the decoded records,\n"
        "--out FILE writes the raw bytes.\n\n"
        "Example:\n"
        "  tarvo reset examples/board.json --decode");
    // Captures the pointer by value to keep the options alive, but global by reference, so the
    // caller must keep global in place.
    return Verb{cmd, [options, &global] { return runReset(*options, global); }};
}

}  // namespace host
