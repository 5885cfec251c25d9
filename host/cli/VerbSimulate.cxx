// tarvo simulate: the sequences of a board file applied to a model of the board.
#include <fmt/format.h>

#include <memory>

#include "host/cli/SequenceVerb.hxx"
#include "host/cli/Verbs.hxx"
#include "host/input/BoardTables.hxx"
#include "host/input/Files.hxx"
#include "host/input/Hex.hxx"
#include "host/model/BoardSim.hxx"
#include "host/runtime/Library.hxx"
#include "host/runtime/Output.hxx"

namespace host {
namespace {

struct SimulateOptions {
    std::string board;
    std::vector<std::string> sequences;
    bool binary = false;
};

// Applies one sequence; its error lines are kept with the sequence's name in front.
void applyNamed(BoardSim& sim, const std::vector<std::uint8_t>& bytes, const std::string& name,
                std::vector<std::string>& errors) {
    for (const std::string& e : sim.apply(bytes))
        errors.push_back(name + ": " + e);
}

// Reset, configure, then start from the egress control value that the reset wrote, as a script
// brings a board up.
void applyBoard(BoardSim& sim, const SimulateOptions& options, const GlobalOptions& global,
                std::vector<std::string>& errors) {
    const BoardFile board = loadBoardFile(options.board);
    Call reset = resetCall(board);
    Call configure = configureCall(board);

    Library lib(libraryPath(global));
    const auto resetSeq = lib.call(std::move(reset));
    const auto resetBytes = sequenceBytes(resetSeq.get(), "the reset call for " + options.board);
    const auto configureSeq = lib.call(std::move(configure));
    const auto configureBytes =
        sequenceBytes(configureSeq.get(), "the configure call for " + options.board);
    applyNamed(sim, resetBytes, "reset", errors);
    applyNamed(sim, configureBytes, "configure", errors);

    const auto startSeq =
        lib.call(registerCall("oxTarvoExt_makeStartSequence", sim.reg(kRegEgressCtl)));
    applyNamed(sim, sequenceBytes(startSeq.get(), "the start call"), "start", errors);
}

void applyFiles(BoardSim& sim, const SimulateOptions& options, std::vector<std::string>& errors) {
    std::vector<std::vector<std::uint8_t>> all;
    for (const std::string& path : options.sequences) {
        const std::string content = readFile(path);
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (options.binary) {
            bytes.assign(content.begin(), content.end());
        } else if (!parseHex(content, bytes, error)) {
            throw InputError(fmt::format("{} ({}).", error, path));
        }
        all.push_back(std::move(bytes));
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        applyNamed(sim, all[i], options.sequences[i], errors);
}

int runSimulate(const SimulateOptions& options, const GlobalOptions& global) {
    if (options.board.empty() && options.sequences.empty()) {
        throw InputError("simulate needs a BOARD.json or --sequence FILE.");
    }
    if (!options.board.empty() && !options.sequences.empty()) {
        throw InputError("simulate takes a BOARD.json or --sequence files, not both.");
    }
    if (options.binary && options.sequences.empty()) {
        throw InputError("simulate --binary is for --sequence files, not for a board file.");
    }
    BoardSim sim;
    std::vector<std::string> errors;
    if (!options.board.empty()) {
        applyBoard(sim, options, global, errors);
    } else {
        applyFiles(sim, options, errors);
    }
    printReport(sim.render(), errors);
    return errors.empty() ? kExitOk : kExitFinding;
}

}  // namespace

Verb setupSimulate(CLI::App& app, const GlobalOptions& global) {
    auto options = std::make_shared<SimulateOptions>();
    CLI::App* cmd =
        app.add_subcommand("simulate", "Apply a board's sequences to a model of the board");
    cmd->add_option("BOARD", options->board, "The board file")->type_name("BOARD.json");
    cmd->add_option("--sequence", options->sequences, "A sequence file to apply (repeatable)")
        ->type_name("FILE");
    cmd->add_flag("--binary", options->binary, "The --sequence files hold raw bytes");
    setHelp(*cmd,
            "Prints the board state: the egress settings by name, the 4 x 9 grid of channels\n"
            "(enabled, inhibited, mode bits) and the pixel masks per channel. With BOARD.json it\n"
            "applies the board's reset sequence, its configure sequence, then the start sequence\n"
            "from the egress control value that the reset wrote. With --sequence it applies the\n"
            "sequences in the files, in order (hex text, or raw bytes with --binary). A sequence\n"
            "that the model cannot apply is reported and makes the exit status 1.",
            {"tarvo simulate examples/board.json",
             "tarvo reset examples/board.json > reset.hex && tarvo simulate --sequence reset.hex",
             "tarvo configure examples/board.json --out configure.bin && tarvo simulate --binary "
             "--sequence configure.bin"});
    return Verb{cmd, [options, &global] { return runSimulate(*options, global); }};
}

}  // namespace host
