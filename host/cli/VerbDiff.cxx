// tarvo diff: two boards or two sequences compared after simulation, difference by difference.
#include <fmt/format.h>

#include <memory>

#include "host/cli/Simulation.hxx"
#include "host/cli/Verbs.hxx"
#include "host/input/BoardFile.hxx"
#include "host/input/Files.hxx"
#include "host/input/InputError.hxx"
#include "host/model/BoardDiff.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/DiffView.hxx"

namespace host {
namespace {

struct DiffOptions {
    std::string a;
    std::string b;
    bool binary = false;
    bool json = false;  // the differences as one JSON document
};

// Each file is read once: a pipe or standard input gives its content only to the first read.
int runDiff(const DiffOptions& options, const GlobalOptions& global) {
    const InputFile inputA = readInputFile(options.a, options.binary);
    const InputFile inputB = readInputFile(options.b, options.binary);
    if (inputA.board != inputB.board) {
        throw InputError(
            fmt::format("diff compares two board files or two sequences; {} and {} "
                        "are one of each.",
                        inputName(options.a), inputName(options.b)));
    }
    const std::string library = libraryPath(global);
    const Simulation a = simulateInput(inputA, options.binary, library);
    const Simulation b = simulateInput(inputB, options.binary, library);
    std::string view;
    const std::vector<std::string> lines = diffLines(diffBoards(a.sim, b.sim));
    for (const std::string& line : lines)
        view += line + "\n";
    // A side that the model could not apply in full is no proof of equality. A sequence file's
    // errors name it already; a board's name the sequence made from it.
    std::vector<std::string> errors;
    for (const std::string& e : a.errors)
        errors.push_back(inputA.board ? inputName(options.a) + ": " + e : e);
    for (const std::string& e : b.errors)
        errors.push_back(inputB.board ? inputName(options.b) + ": " + e : e);
    if (options.json)
        writeDocument(diffJson(inputName(options.a), inputName(options.b), lines, errors), "");
    else if (!view.empty() || !errors.empty())
        printReport(view, errors);
    return lines.empty() && errors.empty() ? kExitOk : kExitFinding;
}

}  // namespace

Verb setupDiff(CLI::App& app, const GlobalOptions& global) {
    auto options = std::make_shared<DiffOptions>();
    CLI::App* cmd =
        app.add_subcommand("diff", "Compare two boards or sequences on the board model");
    cmd->add_option("A", options->a, "The first board file or sequence file")->required();
    cmd->add_option("B", options->b, "The second board file or sequence file")->required();
    cmd->add_flag("--binary", options->binary, "A and B are sequences of raw bytes");
    cmd->add_flag("--json", options->json, "Print the differences as one JSON document");
    setHelp(*cmd,
            "Simulates A and B as simulate does (a board file: reset, configure and start; a\n"
            "sequence file: that sequence alone, hex text or raw bytes with --binary) and\n"
            "prints only what differs, one line each with names: registers and the fields\n"
            "that differ, unit inhibits, channels, pixel masks by address, words left in the\n"
            "mailboxes. Lines read \"A -> B\". Exit status 0 when the two agree, 1 when they\n"
            "differ or when the model could not apply a sequence of either (shown as error\n"
            "lines). --json prints one JSON document: a, b, equal, differences, errors.",
            {"tarvo diff examples/board.json examples/board.json    # equal: no output",
             "tarvo configure examples/board.json > a.hex && tarvo diff a.hex a.hex",
             "tarvo diff examples/board.json examples/board.json --json"});
    return Verb{cmd, [options, &global] { return runDiff(*options, global); }};
}

}  // namespace host
