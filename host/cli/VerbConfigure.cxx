// tarvo configure: the ingress configure sequence of a board file.
#include "host/cli/SequenceVerb.hxx"
#include "host/cli/Verbs.hxx"
#include "host/model/BoardReading.hxx"

namespace host {

// Describes the configure verb to setupBoardVerb, which the reset verb uses too: the help texts, a
// function that makes the call, and a predicate on findings. The function draws the call from the
// ReadTables with takeConfigureCall, where reset uses takeResetCall. It has no test for the PROM
// in front of it, while reset refuses a board file without one.
Verb setupConfigure(CLI::App& app, const GlobalOptions& global) {
    // isConfigureFinding is passed as it stands and reset passes its negation, so each finding
    // belongs to exactly one of the two verbs; a change to the predicate moves findings between
    // them. The help is a plain string here, not a fmt format string, so the braces of the JSON
    // example stand single.
    return setupBoardVerb(
        app, global,
        {"configure",
         "Print the ingress configure sequence of a board file",
         "The sequence of oxTarvoExt_makeConfigureSequence: the four ingress units set up\n"
         "from the board file's \"channel\" settings rows, \"enable\" rows, \"mask\" rows\n"
         "and \"mode\".",
         {"tarvo configure examples/board.json --decode",
          "tarvo configure examples/board.json --strict    # clean: prints the sequence",
          "tarvo configure examples/board.json --out configure.bin"},
         "Board file, one board (examples/board.json is a complete one; every key is\n"
         "optional; // and /* */ comments are allowed):\n"
         "  {\"system\": \"System1\", \"board\": \"Tarvo01\", \"mode\": \"ALICE\",\n"
         "   \"channel\": [{\"element\": \".Ingress.Settings.Enable\", \"value\": \"TRUE\"}, "
         "...],\n"
         "   \"enable\": [{\"element\": \".0_3\", \"value\": true}, ...],\n"
         "   \"mask\": [{\"element\": \".Ingress.Masks\", \"masks\": [\"0 3 1a 5\", ...]}, ...],\n"
         "   \"egress\": [{\"element\": \".Egress.Settings.MepEventCount\", \"value\": 2}, "
         "...],\n"
         "   \"prom\": [36 integers from 0 to 255] or \"02 01 00 ...\" (36 hex bytes)}\n"
         "Rows keep their order and may repeat an element. A settings row may give\n"
         "\"format\"; the default is \"%s\" for a string value and \"%hu\" for an integer\n"
         "value, which is passed as its decimal text. Each element is SYSTEM:BOARD\n"
         "followed by the element path.\n\n"
         "What check finds in the tables and the mode is said first, one line each:\n"
         "tarvo: warning: FILE:LINE:COL: ROW: MESSAGE. The sequence follows all the same,\n"
         "unless --strict is given."},
        [](const BoardFile& board, ReadTables& tables) { return tables.takeConfigureCall(board); },
        isConfigureFinding);
}

}  // namespace host
