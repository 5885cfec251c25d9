// Bad input at every edge of the tarvo program: one sentence on standard error, exit status 2,
// nothing on standard output.
#include <gtest/gtest.h>

#include "tests/host/RunTarvo.hxx"

namespace {

using hosttest::at;
using hosttest::commandLine;
using hosttest::messages;
using hosttest::Result;
using hosttest::runTarvo;
using hosttest::TempDir;

// Writes the faulty files once, then runs the program once for each row and compares exit status,
// standard output and messages. A new file fault needs an entry in files and a row that names it;
// a fault of the command line alone needs only a row.
TEST(HostBadInput, OneSentenceExitTwoAndNoPartialResult) {
    TempDir dir;
    // The messages give line and column counted from 1, so a character added before a fault
    // changes the row that expects it. In twice.json the second "mode" begins at column 19: the
    // brace, the first key, its colon and blank, "ALICE", the comma and a blank take up columns 1
    // to 18. For a wrong value the position is that of the value, for an unknown or repeated key
    // that of the key, and for a settings row without "value" that of the row's brace. A fault of
    // the whole document, as in array.json, has no position.
    const std::pair<const char*, const char*> files[] = {
        {"empty.json", ""},
        {"blank.json", " \n\t\n"},
        {"notjson.json", "{\n  \"mode\": \"ALICE\",\n  \"channel\": [x]\n}\n"},
        {"truncated.json", "{\"enable\": [{\"element\": \".0_3\""},
        {"array.json", "[1, 2]"},
        {"typo.json", "{\n  \"chanel\": []\n}"},
        {"value.json", "{\n  \"channel\": [{\"element\": \".Ingress.Enable\", \"value\": [1]}]\n}"},
        {"novalue.json", "{\"egress\": [{\"element\": \".Egress.MepEventCount\"}]}"},
        {"rowkey.json", "{\"egress\": [{\"element\": \".A\", \"value\": 1, \"fmt\": \"%hu\"}]}"},
        {"dotless.json", "{\"enable\": [{\"element\": \"0_3\", \"value\": true}]}"},
        {"colon.json",
         "{\"egress\": [{\"element\": \".Egress:Settings.MepEventCount\", \"value\": 4}]}"},
        {"linebreak.json", "{\"channel\": [{\"elem\\nent\": \".Enable\", \"value\": \"TRUE\"}]}"},
        {"enablebit.json", "{\"enable\": [{\"element\": \".0_3\", \"value\": \"TRUE\"}]}"},
        {"masks.json", "{\"mask\": [{\"element\": \".M\", \"masks\": \"0 3 1a 5\"}]}"},
        {"prombyte.json", "{\"prom\": [1, 256]}"},
        {"promhuge.json", "{\"prom\": [1, 99999999999999999999]}"},
        {"bigvalue.json", "{\"egress\": [{\"element\": \".A\", \"value\": 99999999999999999999}]}"},
        {"board.json", "{\"board\": \"Tarvo.01\"}"},
        {"twice.json", "{\"mode\": \"ALICE\", \"mode\": \"\"}"},
        {"shortprom.json", "{\"prom\": [1, 2]}"},
        {"dp.json", "[\"System1:Tarvo01.Ingress.Status\"]"},
        {"dpname.json", "{\"System1:Tarvo01:Ingress\": 1}"},
        {"dpvalue.json", "{\"Tarvo01.Ingress.Status\": {\"float\": 1}}"},
        {"seq.hex", "01 00 0F 00 E3 0"},
        {"ok.json", "{}"},
    };
    // All files exist before the first run. The rows also name missing.json, none.so and the
    // directory no/such, which must not be added here: those rows expect that opening, loading or
    // writing fails.
    for (const auto& [name, content] : files)
        dir.write(name, content);

    // Number rows sit just past a limit: 256 for a byte, 65536 and 0x10000 for REGIN, 2147483648
    // and -2147483649 for 32 bits, 129 brackets for a nesting of 128. A second kind of row goes
    // beyond 64 bits, such as 99999999999999999999, where the message can no longer quote the
    // number and says so, or names only the limit. When a limit moves, its rows and the numbers in
    // their messages move with it.
    struct Row {
        // An empty list runs the program without arguments, which is the row for the required
        // verb. "@" alone is the directory itself and serves as a path that opens but cannot be
        // read. An empty string is still an argument of its own and is counted as one, as in the
        // row for argument 2.
        std::vector<std::string> args;  // '@' stands for the test directory
        // Text quoted from the input appears here as the user sees it, escaped. A verb holding a
        // real line break is expected with a backslash and an n, which keeps the sentence on one
        // line. The row for it's expects shell quoting that can be pasted: the single quote is
        // closed, an escaped one follows, and the quote is opened again.
        const char* message;            // the host's sentence, after "tarvo: "
        // Also set for the hex text rows and for the library that cannot be loaded, where the row
        // likewise leaves the end of the sentence open. Such a message has no line break of its
        // own, unlike the full ones.
        bool prefixOnly = false;        // the message goes on with the JSON reader's own words
        // Comes last because few rows need it, and a row that gives it must spell out prefixOnly
        // as well. The short PROM row does so: two lines, the program's warning and the library's
        // complaint, stand before the final sentence.
        const char* library = "";       // warnings and the library's lines before it
    } rows[] = {
        // files
        {{"reset", "@/missing.json"},
         "@/missing.json: cannot be opened (No such file or directory).\n"},
        {{"configure", "@"}, "@: cannot be read (Is a directory).\n"},
        {{"configure", "@/empty.json"}, "@/empty.json: the file is empty; expected JSON text.\n"},
        {{"configure", "@/blank.json"}, "@/blank.json: the file is empty; expected JSON text.\n"},
        {{"configure", "@/notjson.json"},
         "@/notjson.json:3:15: not valid JSON: \"x\" is not a JSON value",
         true},
        {{"configure", "@/truncated.json"},
         "@/truncated.json:1:31: not valid JSON: the text ends inside an object",
         true},
        // board file shape, with line and column
        {{"configure", "@/array.json"},
         "@/array.json: expected a board object {\"system\": ..., \"channel\": [...], ...}, got an "
         "array.\n"},
        {{"configure", "@/typo.json"},
         "@/typo.json:2:3: unknown key \"chanel\" in a board (did you mean channel?); expected "
         "system, board, mode, "
         "channel, enable, mask, egress, prom.\n"},
        {{"configure", "@/value.json"},
         "@/value.json:2:55: expected a string or an integer for \"value\", got an array.\n"},
        {{"reset", "@/novalue.json"}, "@/novalue.json:1:13: this settings row has no \"value\".\n"},
        {{"reset", "@/rowkey.json"},
         "@/rowkey.json:1:43: unknown key \"fmt\" in a settings row; expected element, value, "
         "format.\n"},
        {{"configure", "@/dotless.json"},
         "@/dotless.json:1:25: expected an element path that begins with '.' and holds no ':' for "
         "\"element\", got \"0_3\".\n"},
        {{"reset", "@/colon.json"},
         "@/colon.json:1:25: expected an element path that begins with '.' and holds no ':' for "
         "\"element\", got \".Egress:Settings.MepEventCount\".\n"},
        // a text of the input with a line break is quoted with it escaped: one line still
        {{"configure", "@/linebreak.json"},
         "@/linebreak.json:1:15: unknown key \"elem\\nent\" in a settings row (did you mean "
         "element?); expected element, "
         "value, format.\n"},
        {{"configure", "@/enablebit.json"},
         "@/enablebit.json:1:42: expected true or false for \"value\", got a string.\n"},
        {{"configure", "@/masks.json"},
         "@/masks.json:1:38: expected an array of mask texts for \"masks\", got a string.\n"},
        {{"reset", "@/prombyte.json"},
         "@/prombyte.json:1:14: expected a PROM byte from 0 to 255, got the integer 256.\n"},
        {{"reset", "@/promhuge.json"},
         "@/promhuge.json:1:14: expected a PROM byte from 0 to 255, got an integer beyond 64 "
         "bits.\n"},
        {{"reset", "@/bigvalue.json"},
         "@/bigvalue.json:1:40: expected a string or an integer for \"value\", got an integer "
         "beyond 64 bits.\n"},
        {{"configure", "@/board.json"},
         "@/board.json:1:11: expected a name without '.', ':' or blanks for \"board\".\n"},
        {{"configure", "@/twice.json"}, "@/twice.json:1:19: the key \"mode\" is given twice.\n"},
        // the library refuses the PROM: its own line, then the host's sentence
        {{"reset", "@/shortprom.json"},
         "the reset call for @/shortprom.json gave no value; the library's message above says "
         "why.\n",
         false,
         "tarvo: warning: @/shortprom.json:1:10: prom: the PROM holds 2 bytes, not 36, so the "
         "library refuses the reset sequence.\n"
         "oxTarvoExt_makeResetSequence(): Wrong PROM data length=2\n"},
        // datapoints files
        {{"status", "X", "--datapoints", "@/dp.json"},
         "@/dp.json: expected an object of datapoint elements and values {\"NAME\": VALUE, ...}, "
         "got an array.\n"},
        {{"status", "X", "--datapoints", "@/dpname.json"},
         "@/dpname.json:1:2: \"System1:Tarvo01:Ingress\" is not a datapoint element name such as "
         "\"System1:Tarvo01.Ingress.Status\".\n"},
        {{"call", "--datapoints", "@/dpvalue.json", "oxTarvoExt_init"},
         "@/dpvalue.json:1:28: expected {\"char\": N}, {\"any\": V} or {\"dpe\": \"NAME\"}, got an "
         "object with the key \"float\".\n"},
        // value JSON arguments
        {{"call", "oxTarvoExt_init", "[1,"},
         "argument 1, column 4: not valid JSON: the text ends where a value",
         true},
        {{"call", "oxTarvoExt_init", "1", ""}, "argument 2 is empty; expected JSON text.\n"},
        {{"call", "oxTarvoExt_init", "{\"char\": 256}"},
         "argument 1, column 10: expected an integer from 0 to 255 for \"char\", got the integer "
         "256.\n"},
        {{"call", "oxTarvoExt_init", "{\"char\": \"A\"}"},
         "argument 1, column 10: expected an integer from 0 to 255 for \"char\", got a string.\n"},
        {{"call", "oxTarvoExt_init", "2147483648"},
         "argument 1: the integer 2147483648 does not fit in 32 bits; expected -2147483648 to "
         "2147483647.\n"},
        {{"call", "oxTarvoExt_init", "-2147483649"},
         "argument 1: the integer -2147483649 does not fit in 32 bits; expected -2147483648 to "
         "2147483647.\n"},
        {{"call", "oxTarvoExt_init", "[18446744073709551616]"},
         "argument 1, column 2: the integer does not fit in 32 bits; expected -2147483648 to "
         "2147483647.\n"},
        {{"call", "oxTarvoExt_init", "{}"},
         "argument 1: expected {\"char\": N}, {\"any\": V} or {\"dpe\": \"NAME\"}, got an object "
         "with "
         "0 keys.\n"},
        {{"call", "oxTarvoExt_init", "{\"any\": 1, \"dpe\": \"X.Y\"}"},
         "argument 1: expected {\"char\": N}, {\"any\": V} or {\"dpe\": \"NAME\"}, got an object "
         "with "
         "2 keys.\n"},
        {{"call", "oxTarvoExt_init", "{\"dpe\": \"a:b:c\\nd\"}"},
         "argument 1, column 9: \"a:b:c\\nd\" is not a datapoint element name such as "
         "\"System1:Tarvo01.Ingress.Status\".\n"},
        {{"call", "oxTarvoExt_init", "{\"a\\nb\": 1}"},
         "argument 1: expected {\"char\": N}, {\"any\": V} or {\"dpe\": \"NAME\"}, got an object "
         "with "
         "the key \"a\\nb\".\n"},
        {{"frobnicate\nx"},
         "unknown verb \"frobnicate\\nx\"; expected one of call, start, stop, reset, configure, "
         "status, decode, simulate, check, diff, explain, keys, map, import, run, test.\n"},
        {{"call", "oxTarvoExt_init", "{\"dpe\": \"\"}"},
         "argument 1, column 9: \"\" is not a datapoint element name such as "
         "\"System1:Tarvo01.Ingress.Status\".\n"},
        {{"call", "oxTarvoExt_init", std::string(129, '[') + std::string(129, ']')},
         "argument 1, column 129: nested deeper than 128 levels.\n"},
        // functions, verbs and usage
        {{"call", "oxTarvoExt_nope"},
         "unknown function \"oxTarvoExt_nope\"; expected one of oxTarvoExt_init, "
         "oxTarvoExt_unpackIngressStatus, oxTarvoExt_makeConfigureSequence, "
         "oxTarvoExt_makeResetSequence, oxTarvoExt_makeStartSequence, "
         "oxTarvoExt_makeStopSequence.\n"},
        {{"call"}, "call needs a FUNCTION (or --batch to read calls from standard input).\n"},
        {{"call", "--batch", "oxTarvoExt_init"},
         "call --batch reads its calls from standard input; give no FUNCTION.\n"},
        {{"frobnicate", "x"},
         "unknown verb \"frobnicate\"; expected one of call, start, stop, reset, configure, "
         "status, "
         "decode, simulate, check, diff, explain, keys, map, import, run, test.\n"},
        {{},
         "a verb is required, one of call, start, stop, reset, configure, status, decode, "
         "simulate, check, diff, explain, keys, map, import, run, test (see tarvo --help).\n"},
        // a usage fault points at the help of its verb
        {{"start"}, "REGIN is required (see tarvo start --help).\n"},
        {{"-q", "status", "--datapoints"},
         "--datapoints needs a value (FILE) (see tarvo status --help).\n"},
        {{"decode", "--binray"},
         "unknown option \"--binray\", did you mean --binary? (see tarvo decode --help).\n"},
        {{"start", "0", "--decod", "-x", "1"},
         "unknown option \"--decod\", did you mean --decode?; unknown option \"-x\"; unexpected "
         "argument \"1\" (see tarvo start --help).\n"},
        {{"start", "0", "--libary", "x"},
         "unknown option \"--libary\", did you mean --library?; unexpected argument \"x\" (see "
         "tarvo start --help).\n"},
        // a mistyped option before the verb: its value is not taken for the verb
        {{"--libary", "x", "start", "0"},
         "unknown option \"--libary\", did you mean --library? (see tarvo --help).\n"},
        {{"--frobnicate", "x", "start", "0"},
         "unknown option \"--frobnicate\" (see tarvo --help).\n"},
        {{"--libary=x", "start", "0"},
         "unknown option \"--libary=x\", did you mean --library? (see tarvo --help).\n"},
        // a mistyped verb or function gets the nearest names
        {{"strat", "0"},
         "unknown verb \"strat\" (did you mean start?); expected one of call, start, stop, reset, "
         "configure, status, decode, simulate, check, diff, explain, keys, map, import, run, "
         "test.\n"},
        {{"-q", "chek", "x"},
         "unknown verb \"chek\" (did you mean check?); expected one of call, start, stop, reset, "
         "configure, status, decode, simulate, check, diff, explain, keys, map, import, run, "
         "test.\n"},
        {{"call", "oxTarvoExt_makeStopSequense"},
         "unknown function \"oxTarvoExt_makeStopSequense\" (did you mean "
         "oxTarvoExt_makeStopSequence?); expected one of oxTarvoExt_init, "
         "oxTarvoExt_unpackIngressStatus, oxTarvoExt_makeConfigureSequence, "
         "oxTarvoExt_makeResetSequence, oxTarvoExt_makeStartSequence, "
         "oxTarvoExt_makeStopSequence.\n"},
        // a text without its JSON quotes: the message shows what to type
        {{"call", "oxTarvoExt_unpackIngressStatus", "System1:X"},
         "argument 1 \"System1:X\" is not value JSON; a text is written in double quotes, as "
         "'\"System1:X\"'.\n"},
        {{"call", "oxTarvoExt_init", "1", "it's"},
         "argument 2 \"it's\" is not value JSON; a text is written in double quotes, as "
         "'\"it'\\''s\"'.\n"},
        // REGIN of start and stop is a 16-bit register value
        {{"start", "12ab"},
         "REGIN \"12ab\": expected a 16-bit register value from 0 to 65535 (0xFFFF), decimal or "
         "0x hex.\n"},
        {{"start", "0x"},
         "REGIN \"0x\": expected a 16-bit register value from 0 to 65535 (0xFFFF), decimal or 0x "
         "hex.\n"},
        {{"stop", "65536"},
         "REGIN \"65536\": expected a 16-bit register value from 0 to 65535 (0xFFFF), decimal or "
         "0x hex.\n"},
        {{"start", "0x10000"},
         "REGIN \"0x10000\": expected a 16-bit register value from 0 to 65535 (0xFFFF), decimal "
         "or 0x hex.\n"},
        {{"start", "-1"},
         "REGIN \"-1\": expected a 16-bit register value from 0 to 65535 (0xFFFF), decimal or "
         "0x hex.\n"},
        {{"stop", "0xFFFFFFFF"},
         "REGIN \"0xFFFFFFFF\": expected a 16-bit register value from 0 to 65535 (0xFFFF), "
         "decimal or 0x hex.\n"},
        {{"start", "99999999999999999999"},
         "REGIN \"99999999999999999999\": expected a 16-bit register value from 0 to 65535 "
         "(0xFFFF), decimal or 0x hex.\n"},
        // standard input is read once; raw bytes on standard output leave no room for text
        {{"simulate", "--sequence", "-", "--sequence", "-"},
         "standard input (-) is named twice; it can be read only once.\n"},
        {{"start", "0", "--out", "-", "--decode"},
         "--out - writes the raw bytes to standard output; give it without --decode.\n"},
        {{"start", "0", "--out", "@/no/such/dir.bin"},
         "@/no/such/dir.bin: cannot be written (No such file or directory).\n"},
        {{"simulate"}, "simulate needs a BOARD.json or --sequence FILE.\n"},
        {{"simulate", "@/ok.json", "--sequence", "@/seq.hex"},
         "simulate takes a BOARD.json or --sequence files, not both.\n"},
        {{"simulate", "--binary", "@/ok.json"},
         "simulate --binary is for --sequence files, not for a board file.\n"},
        {{"simulate", "--sequence", "@/seq.hex"}, "hex text: odd number of digits", true},
        {{"check", "@/missing.json"},
         "@/missing.json: cannot be opened (No such file or directory).\n"},
        {{"decode", "--binary", "01"},
         "decode --binary reads standard input; give no HEX arguments.\n"},
        {{"decode", "01", "0"}, "hex text: odd number of digits", true},
        {{"decode", "01", "0g"}, "hex text: ", true},
        // the library
        {{"--library", "@/none.so", "start", "0"},
         "the library @/none.so cannot be loaded (",
         true},
        {{"--library", FAKE_EXT_VERSION, "start", "0"},
         "the library " FAKE_EXT_VERSION " is built for version \"307000.100\"; expected "
         "\"308000.320\".\n"},
        {{"--library", FAKE_EXT_NO_HANDLER, "start", "0"},
         "the library " FAKE_EXT_NO_HANDLER " has no entry point newExternHdl.\n"},
    };
    // The checks below do not stop the test, so one run reports every row that differs. The rows
    // share only the files written above.
    for (const Row& row : rows) {
        // The trace shows the arguments with '@' still in place, so a failure can be matched to
        // its row whatever the directory is called.
        SCOPED_TRACE(commandLine(row.args));
        const Result r = runTarvo(at(row.args, dir.path()));
        EXPECT_EQ(r.status, 2);
        // Holds also for faults found late, such as an output file that cannot be written or a
        // PROM that the library refuses: nothing of a result may have been printed by then.
        EXPECT_EQ(r.out, "");
        // The order is part of the check: lines from the library and warnings first, then the
        // sentence that ends the run. '@' is replaced in both parts, because the warning about the
        // short PROM names its file too.
        const std::string expected =
            at(row.library, dir.path()) + std::string("tarvo: ") + at(row.message, dir.path());
        const std::string said = messages(r);
        // A row with prefixOnly must leave library empty. Lines before the sentence would bring
        // line breaks of their own and fail the count below.
        if (row.prefixOnly) {
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the message begins with the expected text.
            EXPECT_EQ(said.rfind(expected, 0), 0u) << said;
            // The one line break is the end of the sentence. This keeps the open part of the
            // message from running over several lines or being followed by a second message.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, expected);
        }
    }
}

// Results that do not reach standard output are no success: one sentence, exit status 2.
TEST(HostBadInput, ResultsThatCannotBeWrittenGiveExitTwo) {
    // The directory holds out.txt, the target of the rows that write to a regular file. The other
    // rows redirect to a device and leave it alone.
    TempDir dir;
    // On Linux each write to /dev/full fails with ENOSPC, and the text in parentheses is the
    // system's wording for that error.
    const std::string full =
        "tarvo: standard output cannot be written (No space left on device).\n";
    // This is the system's wording for EFBIG, the error of a write beyond the file size limit. By
    // default the signal XFSZ would end the process at such a write. The shell ignores the signal
    // first, and an ignored signal stays ignored across exec, so the program lives to see the
    // error and report it.
    const std::string tooLarge = "tarvo: standard output cannot be written (File too large).\n";
    // One batch call as a line of value JSON: an array with the function's name. Sent twice, it is
    // answered by one process, which is why the library counts 1 and then 2.
    const std::string init = "[\"oxTarvoExt_init\"]\n";
    // A file size limit of 0 makes every write to a file fail, once its block is flushed.
    const std::string noFileSpace = "trap '' XFSZ; ulimit -f 0; exec ";
    // Both batch rows expect the counts 1 and 2 although their results are lost: the calls have
    // run and the library has spoken before the failed write is reported. Each row starts a new
    // shell and program, so the count begins at 1 again.
    struct Row {
        const char* what;
        // The program's name must come before any '@' in the line, since only the first "tarvo" is
        // replaced and the directory's path might contain that word.
        std::string shell;    // "tarvo" stands for the program
        std::string input;    // standard input
        // Compared as it stands, without replacing '@', so a message here cannot name a file in
        // the test directory.
        std::string message;  // the whole of standard error but the load line
    } rows[] = {
        {"a sequence verb, results written line by line", "tarvo start 0 > /dev/full", "", full},
        {"a verb that loads no library", "tarvo decode 01 00 0F 00 E3 01 > /dev/full", "", full},
        {"the help text", "tarvo --help > /dev/full", "", full},
        {"a batch stops at the first block of results that is lost (a device that is no "
         "terminal gets blocks)",
         "tarvo call --batch > /dev/full", init + init,
         "oxTarvoExt_init() entered. Count = 1\noxTarvoExt_init() entered. Count = 2\n" + full},
        {"results gathered in blocks for a file fail when the block is written",
         noFileSpace + "tarvo call --batch > @/out.txt", init + init,
         "oxTarvoExt_init() entered. Count = 1\noxTarvoExt_init() entered. Count = 2\n" + tooLarge},
        {"a finding whose report is lost", noFileSpace + "tarvo decode 01 > @/out.txt", "",
         tooLarge},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // '@' is replaced before the program's path goes in, so an '@' within that path is left as
        // it is.
        std::string shell = at(row.shell, dir.path());
        // 5 is the length of "tarvo". A row without that word would make replace() throw
        // std::out_of_range, as find() then returns npos.
        shell.replace(shell.find("tarvo"), 5, TARVO_BINARY);
        // The shell does the redirection and passes the row's input on to the program. Its status
        // is that of the program: with exec the program takes the shell's place, and without it
        // the shell returns the status of its last command.
        const Result r = hosttest::runProgram("/bin/sh", {"-c", shell}, row.input);
        // Results lost on the way out decide the status, even when the calls themselves went well,
        // as in the batch rows, or when only the help text was asked for.
        EXPECT_EQ(r.status, 2);
        // The whole text is compared, so a failed write must be reported once. A second complaint,
        // for instance from another flush when the program ends, would fail the row.
        EXPECT_EQ(messages(r), row.message);
    }
}

}  // namespace
