// tarvo simulate: the sequences of a board file applied to a model of the board.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>

#include "host/cli/LeftToExit.hxx"
#include "host/cli/Simulation.hxx"
#include "host/cli/Verbs.hxx"
#include "host/input/Files.hxx"
#include "host/model/BoardView.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/BoardPage.hxx"
#include "host/view/CheckView.hxx"
#include "host/view/SimulateView.hxx"
#include "seq/Geometry.hxx"

namespace host {
namespace {

struct SimulateOptions {
    std::string board;
    std::vector<std::string> sequences;
    bool binary = false;
    std::string html;     // write the page here instead of the text view; "-" standard output
    bool json = false;    // the board state as one JSON document on standard output
    bool strict = false;  // a finding of check makes the exit status 1
};

// The page of a simulation: lanes for the reset and configure sequences of a board, or for
// every file. The findings, as many as the board has rows, are lent to the page, not copied.
std::string pageOf(Simulation& s, const SimulateOptions& options) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> lanes;
    for (const auto& applied : s.applied) {
        if (options.board.empty() || applied.first == kConfigureName || applied.first == kResetName)
            lanes.push_back(applied);
    }
    const std::string title = options.board.empty() ? "sequence files" : inputName(options.board);
    BoardView view = boardView(s.sim, title, lanes, s.errors);
    view.checks = std::move(s.findings);
    if (s.sources)
        addSources(view, *s.sources);
    std::string page = boardPage(view);
    s.findings = std::move(view.checks);
    return page;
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
    if (options.json && options.html == "-") {
        throw InputError(
            "--json writes its document to standard output; give --html a FILE, not -.");
    }
    Simulation s = options.board.empty() ? simulateFiles(options.sequences, options.binary)
                                         : simulateBoard(options.board, libraryPath(global));
    // A page file is written first, so that a page that cannot be written leaves nothing on
    // standard output; with --json the document takes standard output, otherwise the text view
    // or a page for -.
    if (!options.html.empty() && options.html != "-") {
        const std::string page = pageOf(s, options);
        writeFile(options.html, std::vector<std::uint8_t>(page.begin(), page.end()));
    }
    if (options.json) {
        writeSimulateJson(s.sim, s.errors, s.findings, s.sources ? &*s.sources : nullptr,
                          [](const std::string& lines) { printResult(lines); });
    } else if (options.html.empty()) {
        writeFindingsText(s.findings, [](const std::string& lines) { printResult(lines); });
        printReport(simulateText(s.sim), s.errors);
    } else if (options.html == "-") {
        writeDocument(pageOf(s, options), "");
    }
    // Check's findings change the exit status only when asked, as configure's warnings do.
    const bool found = !s.errors.empty() || (options.strict && !s.findings.empty());
    leaveToExit(std::move(s));
    return found ? kExitFinding : kExitOk;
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
    addOutputOption(*cmd, "--html", options->html,
                    "Write the board as an HTML page to FILE instead");
    cmd->add_flag("--json", options->json, "Print the board state as one JSON document");
    cmd->add_flag("--strict", options->strict, "A finding of check makes the exit status 1");
    const std::string about = fmt::format(
        "Prints the board state: the egress settings by name, the {} x {} grid of channels\n"
        "(enabled, inhibited, mode bits) and the pixel masks per channel. With BOARD.json\n"
        "it applies the board's reset sequence, its configure sequence, then the start\n"
        "sequence from the egress control value that the reset wrote. With --sequence it\n"
        "applies the sequences in the files, in order (hex text, or raw bytes with\n"
        "--binary). A sequence that the model cannot apply is reported and makes the exit\n"
        "status 1. A mailbox transfer delivers each word written since the unit's last\n"
        "write reset once; words that no transfer delivered are shown as waiting. With\n"
        "--html (- for standard output) the board is drawn as one self-contained page:\n"
        "the channel grid, a bit-field diagram per written register and the sequences as\n"
        "lanes per ingress unit. --json prints the state as one JSON document (registers,\n"
        "units with their channels and masks, mailboxes, errors); with --html FILE the\n"
        "page is written too, and --html - is refused, as standard output holds the JSON.\n"
        "What tarvo check finds in BOARD.json is shown too: counted at the top of the\n"
        "text and the page, listed with the place of each, and as \"findings\" in the\n"
        "JSON; with --strict a finding makes the exit status 1, as with configure.\n"
        "With BOARD.json the JSON also tells where each bit came from: \"sources\" by field\n"
        "for word registers and channel words, \"source\" for the other registers, each\n"
        "as explain --board --json gives it, or the sequence that wrote another value.",
        tarvo::kIngressUnits, tarvo::kChannelsPerUnit);
    setHelp(*cmd, about,
            {"tarvo simulate examples/board.json",
             "tarvo simulate examples/board.json --html board.html",
             "tarvo simulate examples/board.json --json",
             "tarvo reset examples/board.json > reset.hex && \\\n"
             "      tarvo simulate --sequence reset.hex",
             "tarvo configure examples/board.json --out configure.bin && \\\n"
             "      tarvo simulate --binary --sequence configure.bin",
             "tarvo reset examples/board.json | tarvo simulate --sequence -"});
    return Verb{cmd, [options, &global] { return runSimulate(*options, global); }};
}

}  // namespace host
