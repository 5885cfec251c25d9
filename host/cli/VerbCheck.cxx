// tarvo check: what the library would do otherwise than a board file seems to mean.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/cli/LeftToExit.hxx"
#include "host/cli/Verbs.hxx"
#include "host/input/BoardFile.hxx"
#include "host/input/Files.hxx"
#include "host/model/BoardReading.hxx"
#include "host/model/Check.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/CheckView.hxx"
#include "seq/Geometry.hxx"
#include "seq/tarvo.hxx"

namespace host {
namespace {

// Loads one board file, builds the read tables from it, collects the findings and prints them as
// text lines or as one JSON document. setupCheck only registers the subcommand and returns a Verb;
// runCheck does the work when that Verb's function is called, which has to be after the command
// line is parsed. In both output forms the exit status depends only on whether the list of
// findings is empty.
struct CheckOptions {
    std::string board;
    bool json = false;  // the findings as one JSON document
};

int printFindings(const CheckOptions& options, const BoardFile& board,
                  const std::vector<Finding>& findings) {
    if (options.json) {
        // This runs before the test for findings, so the JSON writer is called even for a board
        // without any. Its text reaches standard output through the callback.
        writeCheckJson(inputName(options.board), board, findings,
                       [](const std::string& lines) { printResult(lines); });
        return findings.empty() ? kExitOk : kExitFinding;
    }
    if (findings.empty()) {
        printResult(inputName(options.board) + ": no findings");
        return kExitOk;
    }
    const std::string file = findingFile(board);
    std::string line;
    for (const Finding& f : findings) {
        // One buffer serves all findings and is emptied for each; otherwise the second line would
        // begin with the text of the first.
        line.clear();
        appendFindingLine(line, file, findingAt(board, f), f, false);
        printResult(line);
    }
    return kExitFinding;
}

int runCheck(const CheckOptions& options) {
    BoardFile board = loadBoardFile(options.board);
    ReadTables tables(board);
    std::vector<Finding> findings = checkBoard(board, tables);
    // The status is taken before the moves below, as printFindings still reads board and findings.
    const int status = printFindings(options, board, findings);
    leaveToExit(std::move(findings));
    leaveToExit(std::move(tables));
    leaveToExit(std::move(board));
    return status;
}

}  // namespace

Verb setupCheck(CLI::App& app, const GlobalOptions&) {
    // The parser fills the options after this function has returned, and the returned closure
    // holds them. The Verb must therefore be kept until parsing is done.
    auto options = std::make_shared<CheckOptions>();
    CLI::App* cmd =
        app.add_subcommand("check", "Report what the library would misread in a board file");
    cmd->add_option("BOARD", options->board, "The board file")->required()->type_name("BOARD.json");
    cmd->add_flag("--json", options->json, "Print the findings as one JSON document");
    // The five placeholders are filled in the order of the arguments: units, channels per unit,
    // highest port, records, PROM bytes.
    const std::string about = fmt::format(
        "One line per finding, FILE:LINE:COL: ROW: MESSAGE, as compilers write them, so\n"
        "that an editor can jump to the row that causes it: a key that matches nothing\n"
        "(a typo or wrong case), a truth value that is not exactly \"TRUE\" or \"FALSE\"\n"
        "(\"false\" counts as true), a value the format cannot read, a later row\n"
        "overriding an earlier one, an enable or mask outside the {} x {} matrix, an\n"
        "address or pattern cut to its field, a port above {}, a configure sequence over\n"
        "{} records, a PROM that is not {} bytes. Exit status 1 when something was\n"
        "found, 0 when the file is clean. --json prints one JSON document: the file and\n"
        "each finding with its file, line, column, row, element and message.",
        tarvo::kIngressUnits, tarvo::kChannelsPerUnit, egress_ctl_t::gbe_port::max,
        tarvo::kMaxRecords, tarvo::kPromBytes);
    setHelp(*cmd, about,
            {"tarvo check examples/board.json    # prints examples/board.json: no findings",
             "tarvo check examples/board.json --json"});
    return Verb{cmd, [options] { return runCheck(*options); }};
}

}  // namespace host
