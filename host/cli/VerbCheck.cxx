// tarvo check: what the library would do otherwise than a board file seems to mean.
#include <fmt/format.h>

#include <memory>
#include <string>

#include "host/cli/Verbs.hxx"
#include "host/input/BoardFile.hxx"
#include "host/input/Files.hxx"
#include "host/model/Check.hxx"
#include "host/runtime/Output.hxx"
#include "seq/Geometry.hxx"
#include "seq/tarvo.hxx"

namespace host {
namespace {

struct CheckOptions {
    std::string board;
};

int runCheck(const CheckOptions& options) {
    const std::vector<Finding> findings = checkBoard(loadBoardFile(options.board));
    if (findings.empty()) {
        printResult(inputName(options.board) + ": no findings");
        return kExitOk;
    }
    for (const Finding& f : findings)
        printResult(f.where + ": " + f.message);
    return kExitFinding;
}

}  // namespace

Verb setupCheck(CLI::App& app, const GlobalOptions&) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* cmd =
        app.add_subcommand("check", "Report what the library would misread in a board file");
    cmd->add_option("BOARD", options->board, "The board file")->required()->type_name("BOARD.json");
    const std::string about = fmt::format(
        "One line per finding, naming the row that causes it: a key that matches nothing\n"
        "(a typo or wrong case), a truth value that is not exactly \"TRUE\" or \"FALSE\"\n"
        "(\"false\" counts as true), a value the format cannot read, a later row\n"
        "overriding an earlier one, an enable or mask outside the {} x {} matrix, an\n"
        "address or pattern cut to its field, a port above {}, a configure sequence over\n"
        "{} records, a PROM that is not {} bytes. Exit status 1 when something was\n"
        "found, 0 when the file is clean.",
        tarvo::kIngressUnits, tarvo::kChannelsPerUnit, egress_ctl_t::gbe_port::max,
        tarvo::kMaxRecords, tarvo::kPromBytes);
    setHelp(*cmd, about,
            {"tarvo check examples/board.json    # prints examples/board.json: no findings"});
    return Verb{cmd, [options] { return runCheck(*options); }};
}

}  // namespace host
