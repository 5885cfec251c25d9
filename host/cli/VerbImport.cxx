// tarvo import: captured reset and configure sequences back into the board file that gives them.
#include <fmt/format.h>

#include <memory>
#include <string>

#include "host/cli/Simulation.hxx"
#include "host/cli/Verbs.hxx"
#include "host/input/BoardFileJson.hxx"
#include "host/input/Files.hxx"
#include "host/input/Messages.hxx"
#include "host/model/BoardImport.hxx"
#include "host/runtime/Output.hxx"

namespace host {
namespace {

// Rebuilds a board file from a captured reset sequence and a captured configure sequence.
// runImport reads both files, gives them together to importBoard and then takes one of two ways:
// with any finding it reports each reason and returns kExitFinding, otherwise it writes the board
// as JSON to the chosen output. Both ways rest on the same Imported result, whose findings must be
// looked at before its board is used.
struct ImportOptions {
    std::string reset;
    std::string configure;
    bool binary = false;
    std::string out;  // empty or "-": standard output
};

int runImport(const ImportOptions& options) {
    const Imported imported = importBoard(readSequenceFile(options.reset, options.binary),
                                          readSequenceFile(options.configure, options.binary));
    // One finding is enough to hold the board back; the return below comes before writeDocument,
    // so runImport writes no --out file either.
    if (!imported.findings.empty()) {
        // Reasons, not results: standard output stays empty, so that a redirection leaves no file
        // that looks like a board file.
        for (const std::string& f : imported.findings)
            message(fmt::format("{} and {}: no board file gives these sequences: {}.",
                                inputName(options.reset), inputName(options.configure), f));
        return kExitFinding;
    }
    writeDocument(boardFileJson(imported.board), options.out);
    return kExitOk;
}

}  // namespace

Verb setupImport(CLI::App& app, const GlobalOptions&) {
    // Held by the closure, as the parser fills it after this function has returned.
    auto options = std::make_shared<ImportOptions>();
    CLI::App* cmd = app.add_subcommand("import", "Turn captured sequences back into a board file");
    // Both sequences are required, so the parser rejects a command line that lacks one before
    // runImport can run.
    cmd->add_option("--reset", options->reset, "The reset sequence")->required()->type_name("FILE");
    cmd->add_option("--configure", options->configure, "The configure sequence")
        ->required()
        ->type_name("FILE");
    // One flag covers both files, so a raw sequence cannot be paired with a hex one.
    cmd->add_flag("--binary", options->binary, "The files hold raw bytes, not hex text");
    addOutputOption(*cmd, "--out", options->out,
                    "Write the board file to FILE (- standard output)");
    setHelp(*cmd,
            "Reads the sequences (hex text as tarvo reset and configure print it, or raw\n"
            "bytes with --binary) and prints a board file whose reset and configure\n"
            "sequences are the same bytes: every egress and channel key, the PROM bytes that\n"
            "reach a register (0 for the others), the enables, the pixel masks and the mode.\n"
            "Where a sequence cannot come from any board file, it says why on standard error\n"
            "and exits 1, with nothing on standard output.",
            {"tarvo reset examples/board.json > reset.hex",
             "tarvo configure examples/board.json > configure.hex",
             "tarvo import --reset reset.hex --configure configure.hex",
             "tarvo reset examples/board.json --out reset.bin && \\\n"
             "      tarvo configure examples/board.json --out configure.bin && \\\n"
             "      tarvo import --binary --reset reset.bin --configure configure.bin \\\n"
             "      --out imported.json"});
    return Verb{cmd, [options] { return runImport(*options); }};
}

}  // namespace host
