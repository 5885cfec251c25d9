// tarvo reset: the egress reset sequence of a board file.
#include "host/cli/SequenceVerb.hxx"
#include "host/cli/Verbs.hxx"
#include "host/input/Files.hxx"
#include "host/input/InputError.hxx"
#include "host/model/BoardReading.hxx"
#include "seq/Geometry.hxx"

namespace host {
namespace {

// The reset sequence carries the PROM's addresses and ports to the board, so a board file
// without them gives none (simulate, which shows a model only, takes zero bytes instead).
Call resetCallWithProm(const BoardFile& board, ReadTables& tables) {
    if (!board.hasProm) {
        throw InputError(inputName(board.path) + ": the board file has no \"prom\", which the " +
                         "reset sequence needs: give its " + std::to_string(tarvo::kPromBytes) +
                         " bytes as \"prom\": [2, 1, ...] or as hex text \"02 01 ...\".");
    }
    return tables.takeResetCall(board);
}

}  // namespace

Verb setupReset(CLI::App& app, const GlobalOptions& global) {
    return setupBoardVerb(
        app, global,
        {"reset",
         "Print the egress reset sequence of a board file",
         "The sequence of oxTarvoExt_makeResetSequence: all 32 egress registers, from the\n"
         "board file's \"egress\" settings rows and its 36 \"prom\" bytes (see tarvo\n"
         "configure --help for the board file).",
         {"tarvo reset examples/board.json --decode",
          "tarvo reset examples/board.json --out reset.bin",
          "tarvo reset examples/board.json --decode --json",
          "tarvo reset examples/board.json --strict -q    # warnings: exit 1, no sequence"},
         "What check finds in the egress rows and the PROM is said first, one line each:\n"
         "tarvo: warning: FILE:LINE:COL: ROW: MESSAGE. The sequence follows all the same,\n"
         "unless --strict is given."},
        resetCallWithProm, [](const Finding& f) { return !isConfigureFinding(f); });
}

}  // namespace host
