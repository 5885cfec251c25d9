// The tarvo program end to end: worked examples through call and the friendly verbs, batches,
// status, decode, simulate, help and version.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "tests/host/HelpExamples.hxx"
#include "tests/host/HelpText.hxx"
#include "tests/host/RunTarvo.hxx"

namespace {

using hosttest::charsJson;
using hosttest::commandLine;
using hosttest::examplesOf;
using hosttest::messages;
using hosttest::Result;
using hosttest::runTarvo;
using hosttest::TempDir;

const std::string kLoadLine = "oxTarvoExt ctrl extensions loaded\n";
const std::string kExamples = std::string(TARVO_SOURCE_DIR) + "/examples";

// The reset worked example: its PROM and the 130 bytes it gives with the five table rows.
const char* kResetProm =
    "[2,1,0,0,0,7,0,0, 0,17,34,51,68,85, 0,102,119,136,153,170, 10,1,2,3, 10,1,2,4,"
    " 40,35, 64,242, 32,1, 16,1]";
const char* kResetExpected =
    "20 00 00 00 00 11 01 00 22 33 02 00 44 55 03 00 00 66 04 00 77 88 05 00 99 AA "
    "06 00 0A 01 07 00 02 03 08 00 0A 01 09 00 02 04 0A 00 F2 00 0B 00 00 00 0C 00 40 00 "
    "0D 00 00 00 0E 00 00 00 0F 00 19 02 10 00 00 00 11 00 00 00 12 00 04 00 13 00 01 00 "
    "14 00 00 00 15 00 00 00 16 00 10 00 17 00 07 00 18 00 00 00 19 00 00 00 1A 00 00 00 "
    "1B 00 00 00 1C 00 00 00 1D 00 28 23 1E 00 20 01 1F 00 00 00";

// The configure worked example: no channel rows, channel 3 of ingress 0 enabled, no masks.
const char* kConfigureExpected =
    "1F 00 18 00 0E 00 18 00 3E 00 18 00 0E 00 1F 00 00 F0 1F 00 01 00 1F 00 00 30 1F 00 00 00 "
    "18 00 4E 00 18 00 0E 00 18 00 0E 01 18 00 3E 01 18 00 0E 01 1F 00 00 F0 1F 00 01 00 "
    "18 00 4E 01 18 00 0E 01 18 00 0E 02 18 00 3E 02 18 00 0E 02 1F 00 00 F0 1F 00 01 00 "
    "18 00 4E 02 18 00 0E 02 18 00 0E 03 18 00 3E 03 18 00 0E 03 1F 00 00 F0 1F 00 01 00 "
    "18 00 4E 03 18 00 0E 03 14 00 00 00";

// The same in ALICE mode with the mask text 0 3 1a 5.
const char* kConfigureAliceExpected =
    "22 00 18 00 0E 00 18 00 3E 00 18 00 0E 00 1F 00 00 F0 1F 00 23 00 1F 00 00 30 1F 00 22 00 "
    "1F 00 01 30 1F 00 A5 01 1F 00 00 80 "
    "18 00 4E 00 18 00 0E 00 18 00 0E 01 18 00 3E 01 18 00 0E 01 1F 00 00 F0 1F 00 23 00 "
    "18 00 4E 01 18 00 0E 01 18 00 0E 02 18 00 3E 02 18 00 0E 02 1F 00 00 F0 1F 00 23 00 "
    "18 00 4E 02 18 00 0E 02 18 00 0E 03 18 00 3E 03 18 00 0E 03 1F 00 00 F0 1F 00 23 00 "
    "18 00 4E 03 18 00 0E 03 14 00 00 02";

std::string resetBoard() {
    return std::string(R"({"egress": [
  {"element": ".Egress.MepStaticDestination", "value": "TRUE"},
  {"element": ".Egress.TfcThrottleEnables", "value": "TRUE FALSE", "format": "%s %s"},
  {"element": ".Egress.GbeStaticPortNumber", "value": 2},
  {"element": ".Egress.MepEventCount", "value": 4},
  {"element": ".Egress.FeEnableOnFeReset", "value": "TRUE"}],
 "prom": )") +
           kResetProm + "}";
}

void expectClean(const Result& r, const std::string& out) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, kLoadLine);
}

TEST(HostCall, StartAndStopWorkedExamplesThroughCallAndVerbs) {
    const std::string start = "oxTarvoExt_makeStartSequence", stop = "oxTarvoExt_makeStopSequence";
    struct Row {
        const char* verb;
        const std::string& function;
        const char* regin;      // as typed for the verb; null: beyond 16 bits, for call only
        const char* reginJson;  // as value JSON for call
        const char* expected;
    } rows[] = {
        {"start", start, "0x0123", "291", "01 00 0F 00 E3 01"},  // bits 6 and 7 set
        {"stop", stop, "0x0123", "291", "01 00 0F 00 23 01"},    // bits 6 and 7 cleared
        {"start", start, "0x03FF", "1023", "01 00 0F 00 FF 03"},
        {"stop", stop, "0x03ff", "1023", "01 00 0F 00 3F 03"},  // hex digits in lower case
        {"start", start, "0", "0", "01 00 0F 00 C0 00"},
        {"stop", stop, "65535", "65535", "01 00 0F 00 3F FF"},  // the largest REGIN
        {"start", start, "0xFFFF", "65535", "01 00 0F 00 FF FF"},
        // a CTRL script may pass any integer: bits 16-31 are dropped
        {"start", start, nullptr, "74565", "01 00 0F 00 C5 23"},
        {"start", start, nullptr, "-1", "01 00 0F 00 FF FF"},
        {"stop", stop, nullptr, "-1", "01 00 0F 00 3F FF"},
        {"start", start, nullptr, "-2147483648", "01 00 0F 00 C0 00"},  // the lowest int
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.verb) + " " + row.reginJson);
        if (row.regin)
            expectClean(runTarvo({row.verb, row.regin}), std::string(row.expected) + "\n");
        expectClean(runTarvo({"call", row.function, row.reginJson}),
                    charsJson(row.expected) + "\n");
    }
}

TEST(HostCall, ResetWorkedExampleThroughVerbCallAndOutFile) {
    TempDir dir;
    const std::string board = dir.write("reset.json", resetBoard());
    expectClean(runTarvo({"reset", board, "--out", dir.path() + "/reset.bin"}),
                std::string(kResetExpected) + "\n");
    EXPECT_EQ(hosttest::hexOf(dir.read("reset.bin")), kResetExpected);

    // The same tables written as value JSON, as a CTRL script builds them.
    const auto row = [](const char* element, const char* value, const char* format) {
        return std::string("[{\"any\":{\"dpe\":\"System1:Tarvo01.Egress.") + element +
               "\"}},{\"any\":\"" + value + "\"},{\"any\":[\"" + format + "\"]}]";
    };
    const std::string tab = "[[\"header\"]," + row("MepStaticDestination", "TRUE", "%s") + "," +
                            row("TfcThrottleEnables", "TRUE FALSE", "%s %s") + "," +
                            row("GbeStaticPortNumber", "2", "%hu") + "," +
                            row("MepEventCount", "4", "%hu") + "," +
                            row("FeEnableOnFeReset", "TRUE", "%s") + "]";
    std::string prom = "[";
    for (const auto& b : nlohmann::json::parse(kResetProm)) {
        prom += (prom.size() > 1 ? "," : "") + std::string("{\"char\":") + b.dump() + "}";
    }
    prom += "]";
    expectClean(runTarvo({"call", "oxTarvoExt_makeResetSequence", tab, prom}),
                charsJson(kResetExpected) + "\n");
}

// The same board written with comments and its PROM as a hex text gives the same bytes.
TEST(HostCall, BoardFileWithCommentsAndAHexPromGivesTheSameReset) {
    std::string hexProm;
    for (const auto& b : nlohmann::json::parse(kResetProm)) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02x", b.get<int>());
        hexProm += (hexProm.empty() ? "" : ", ") + std::string(buf);
    }
    TempDir dir;
    const std::string board = dir.write("commented.json", R"(// the reset worked example
{"egress": [ /* five rows */
  {"element": ".Egress.MepStaticDestination", "value": "TRUE"}, // a truth value
  {"element": ".Egress.TfcThrottleEnables", "value": "TRUE FALSE", "format": "%s %s"},
  {"element": ".Egress.GbeStaticPortNumber", "value": 2},
  {"element": ".Egress.MepEventCount", /* the count */ "value": 4},
  {"element": ".Egress.FeEnableOnFeReset", "value": "TRUE"}],
 "prom": ")" + hexProm + R"("}
)");
    expectClean(runTarvo({"reset", board}), std::string(kResetExpected) + "\n");
    // A place after a comment is still named by its line and column.
    const std::string broken =
        dir.write("broken.json", "/* a\n comment */ {\"egress\": [ // rows\n  {\"value\": 1}]}");
    const Result r = runTarvo({"reset", broken});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tarvo: " + broken + ":3:3: this settings row has no \"element\".\n");
}

TEST(HostCall, ConfigureWorkedExamplesThroughVerbAndCall) {
    struct Row {
        const char* what;
        const char* board;
        const char* expected;
    } rows[] = {
        {"one channel enabled", R"({"enable": [{"element": ".0_3", "value": true}]})",
         kConfigureExpected},
        {"ALICE mode and one mask",
         R"({"mode": "ALICE", "enable": [{"element": ".0_3", "value": true}],
             "mask": [{"element": ".Ingress.Masks", "masks": ["0 3 1a 5"]}]})",
         kConfigureAliceExpected},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string board = dir.write("configure.json", row.board);
        expectClean(runTarvo({"configure", board}), std::string(row.expected) + "\n");
    }
    const std::string header = "[[\"header\"]]";
    const std::string enb =
        "[[\"header\"],[{\"any\":{\"dpe\":\"System1:Tarvo01.0_3\"}},{\"any\":true}]]";
    expectClean(runTarvo({"call", "oxTarvoExt_makeConfigureSequence", header, enb, header, "\"\""}),
                charsJson(kConfigureExpected) + "\n");
}

TEST(HostCall, CallSucceedsWhateverTheFunctionReturns) {
    struct Row {
        std::vector<std::string> args;
        const char* out;
        const char* messages;  // standard error but the load line
    } rows[] = {
        // no argument list: the builders answer an empty array
        {{"call", "oxTarvoExt_makeStartSequence"}, "[]\n", ""},
        {{"call", "oxTarvoExt_makeStopSequence", "1", "2"}, "[]\n", ""},
        // a PROM of the wrong length: the library's line and no value
        {{"call", "oxTarvoExt_makeResetSequence", "[[\"header\"]]", "[{\"char\":1}]"},
         "null\n",
         "oxTarvoExt_makeResetSequence(): Wrong PROM data length=1\n"},
        // a no-value argument reaches the function as an empty anytype
        {{"call", "oxTarvoExt_makeStartSequence", "null"},
         "[{\"char\":1},{\"char\":0},"
         "{\"char\":15},{\"char\":0},{\"char\":192},{\"char\":0}]\n",
         ""},
        // "--" ends the options: a negative number after it is a value, before FUNCTION too
        {{"call", "oxTarvoExt_makeStartSequence", "--", "-5"},
         "[{\"char\":1},{\"char\":0},"
         "{\"char\":15},{\"char\":0},{\"char\":251},{\"char\":255}]\n",
         ""},
        {{"call", "--", "oxTarvoExt_makeStopSequence", "5"},
         "[{\"char\":1},{\"char\":0},"
         "{\"char\":15},{\"char\":0},{\"char\":5},{\"char\":0}]\n",
         ""},
        // the ARGs before and after "--" keep their order: the table first, then the PROM
        {{"call", "oxTarvoExt_makeResetSequence", "[[\"header\"]]", "--", "[{\"char\":1}]"},
         "null\n",
         "oxTarvoExt_makeResetSequence(): Wrong PROM data length=1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(commandLine(row.args));
        const Result r = runTarvo(row.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(messages(r), row.messages);
    }
}

// A caller on a pipe that waits for each answer before it sends the next line gets every answer
// while the batch is still reading: results held in a block go out when no input is waiting.
TEST(HostCall, BatchAnswersEachLineOfAPipeBeforeTheNextArrives) {
    hosttest::Conversation tarvo(TARVO_BINARY, {"call", "--batch"});
    const struct {
        const char* line;
        std::string answer;
    } turns[] = {
        {"[\"oxTarvoExt_init\"]", "0"},
        {"[\"oxTarvoExt_makeStopSequence\", 291]", charsJson("01 00 0F 00 23 01")},
        {"[\"nothing\"]", ""},  // a bad line is answered too
        {"[\"oxTarvoExt_makeStartSequence\", 291]", charsJson("01 00 0F 00 E3 01")},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.line);
        ASSERT_TRUE(tarvo.send(std::string(turn.line) + "\n"));
        const std::string got = tarvo.readLine();
        if (turn.answer.empty()) {
            EXPECT_EQ(got.rfind("{\"error\":\"line 3: unknown function", 0), 0u) << got;
        } else {
            EXPECT_EQ(got, turn.answer);
        }
    }
    tarvo.closeInput();
    EXPECT_EQ(tarvo.readLine(), "(no answer)");  // the end of input ends the batch
}

TEST(HostCall, BatchCountsInitCallsInOneLibraryAndReportsBadLines) {
    const Result r = runTarvo({"call", "--batch"},
                              "[\"oxTarvoExt_init\"]\n"
                              "[\"oxTarvoExt_init\", 5]\n"
                              "\n"
                              "[\"oxTarvoExt_makeStartSequence\", {\"char\": 300}]\n"
                              "   \n"
                              "[\"oxTarvoExt_makeStopSequence\", 291]\r\n"
                              "[\"oxTarvoExt_init\"]");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        r.out,
        "0\n0\n"
        "{\"error\":\"line 4, column 43: expected an integer from 0 to 255 for \\\"char\\\", got "
        "the integer 300.\"}\n" +
            charsJson("01 00 0F 00 23 01") + "\n0\n");
    EXPECT_EQ(r.err, kLoadLine +
                         "oxTarvoExt_init() entered. Count = 1\n"
                         "oxTarvoExt_init() entered. Count = 2\n"
                         "oxTarvoExt_init() entered. Count = 3\n");

    // A status answer is delivered right after its call, before the next call runs.
    const Result good =
        runTarvo({"call", "--batch", "--datapoints", kExamples + "/datapoints.json"},
                 "[\"oxTarvoExt_init\"]\n"
                 "[\"oxTarvoExt_unpackIngressStatus\", \"System1:Tarvo01.Ingress.Status\"]\n"
                 "[\"oxTarvoExt_init\"]\n");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, "0\nnull\n0\n");
    EXPECT_EQ(good.err,
              kLoadLine +
                  "oxTarvoExt_init() entered. Count = 1\n"
                  "oxTarvoExt_unpackIngressStatus(): Unpack System1:Tarvo01.Ingress.Status\n"
                  "dpGet() called\n"
                  "OXTarvo_WaitForAnswer::callback() entered\n"
                  "Got 2.500000\n"
                  "oxTarvoExt_init() entered. Count = 2\n");
}

// Calls with as many arguments share one argument list from line to line: each line's values
// are its own, no value is an empty anytype after a value, and no list outlives its call.
TEST(HostCall, BatchLinesWithAsManyArgumentsEachGetTheirOwn) {
    const Result r = runTarvo({"call", "--batch"},
                              "[\"oxTarvoExt_makeStartSequence\", 291]\n"
                              "[\"oxTarvoExt_makeStartSequence\", null]\n"
                              "[\"oxTarvoExt_makeStopSequence\", 1, 2]\n"
                              "[\"oxTarvoExt_makeStopSequence\", 5]\n"
                              "[\"oxTarvoExt_makeStartSequence\"]\n"
                              "[\"oxTarvoExt_makeStartSequence\", 291]\n"
                              // more arguments than a kept list is made for
                              "[\"oxTarvoExt_makeStopSequence\", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "
                              "11, 12, 13, 14, 15, 16, null]\n"
                              "[\"oxTarvoExt_makeStopSequence\", 5]\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, charsJson("01 00 0F 00 E3 01") + "\n" + charsJson("01 00 0F 00 C0 00") +
                         "\n[]\n" + charsJson("01 00 0F 00 05 00") + "\n[]\n" +
                         charsJson("01 00 0F 00 E3 01") + "\n[]\n" +
                         charsJson("01 00 0F 00 05 00") + "\n");
}

TEST(HostCall, BatchLineOfEveryWrongKindGetsItsErrorInPlace) {
    struct Row {
        const char* line;
        const char* error;  // the text of {"error": ...}
    } rows[] = {
        {"not json",
         "line 1, column 1: not valid JSON: \"not\" is not a JSON value: write true, false or "
         "null in lower case, or a text in double quotes."},
        {"{\"call\": 1}", "line 1: expected a call [\"FUNCTION\", ARG, ...], got an object."},
        {"\"oxTarvoExt_init\"", "line 1: expected a call [\"FUNCTION\", ARG, ...], got a string."},
        {"[]", "line 1: expected a call [\"FUNCTION\", ARG, ...], got an empty array."},
        {"[4, 5]",
         "line 1: expected a call [\"FUNCTION\", ARG, ...], got an array that does not "
         "begin with a name."},
        {"[\"nope\"]",
         "line 1: unknown function \"nope\"; expected one of oxTarvoExt_init, "
         "oxTarvoExt_unpackIngressStatus, oxTarvoExt_makeConfigureSequence, "
         "oxTarvoExt_makeResetSequence, oxTarvoExt_makeStartSequence, "
         "oxTarvoExt_makeStopSequence."},
        {"[\"oxTarvoExt_init\", 4294967296]",
         "line 1, column 21: the integer 4294967296 does not fit in 32 bits; expected -2147483648 "
         "to 2147483647."},
        {"[\"oxTarvoExt_init\", {\"char\": -1}]",
         "line 1, column 30: expected an integer from 0 to 255 for \"char\", got the integer -1."},
        {"[\"oxTarvoExt_init\", {\"text\": \"x\"}]",
         "line 1, column 21: expected {\"char\": N}, {\"any\": V} or {\"dpe\": \"NAME\"}, got an "
         "object with the key \"text\"."},
        {"[\"oxTarvoExt_init\", [1, null]]",
         "line 1, column 25: null (no value) cannot be an element of an array; use {\"any\": "
         "null}."},
        {"[\"oxTarvoExt_init\", {\"dpe\": \"a:b:c\"}]",
         "line 1, column 29: \"a:b:c\" is not a datapoint element name such as "
         "\"System1:Tarvo01.Ingress.Status\"."},
        {"[\"oxTarvoExt_init\", {\"char\": 1, \"char\": 2}]",
         "line 1, column 33: the key \"char\" is given twice."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const Result r = runTarvo({"call", "--batch"}, std::string(row.line) + "\n");
        EXPECT_EQ(r.status, 2);
        const nlohmann::json error = {{"error", row.error}};
        EXPECT_EQ(r.out, error.dump() + "\n");
        EXPECT_EQ(r.err, kLoadLine);
    }
}

TEST(HostStatus, RequestIsAnsweredFromTheDatapointsFile) {
    const std::string datapoints = kExamples + "/datapoints.json";
    const Result verb =
        runTarvo({"status", "System1:Tarvo01.Ingress.Status", "--datapoints", datapoints});
    EXPECT_EQ(verb.status, 0);
    EXPECT_EQ(verb.out, "2.5\n");
    EXPECT_EQ(verb.err,
              kLoadLine +
                  "oxTarvoExt_unpackIngressStatus(): Unpack System1:Tarvo01.Ingress.Status\n"
                  "dpGet() called\n"
                  "OXTarvo_WaitForAnswer::callback() entered\n"
                  "Got 2.500000\n");

    // Without the system part the element is the same; through call the result is no value.
    const Result call =
        runTarvo({"call", "--datapoints", datapoints, "oxTarvoExt_unpackIngressStatus",
                  "\"Tarvo01.Ingress.Temperature\""});
    EXPECT_EQ(call.status, 0);
    EXPECT_EQ(call.out, "null\n");
    EXPECT_EQ(messages(call),
              "oxTarvoExt_unpackIngressStatus(): Unpack Tarvo01.Ingress.Temperature\n"
              "dpGet() called\n"
              "OXTarvo_WaitForAnswer::callback() entered\n"
              "Got 41.750000\n");

    const Result unknown =
        runTarvo({"status", "System1:Tarvo01.Nothing", "--datapoints", datapoints});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(messages(unknown),
              "oxTarvoExt_unpackIngressStatus(): Unpack System1:Tarvo01.Nothing\n"
              "Unable to get dp ID from name\n"
              "tarvo: \"System1:Tarvo01.Nothing\" is no datapoint element of the store.\n");
}

// The value the element holds is the result: plain, or as value JSON with --json; an element
// without a value is a finding.
TEST(HostStatus, ValueOnStandardOutputAndFindingsForElementsWithout) {
    TempDir dir;
    const std::string datapoints = dir.write(
        "dp.json",
        R"({"A.Text": "TRUE", "A.Int": -3, "A.List": [1, 2.5], "A.Bit": true, "A.None": null})");
    struct Row {
        std::vector<std::string> args;
        int status;
        const char* out;
        const char* last;  // the last line on standard error
    } rows[] = {
        {{"status", "A.Text"}, 0, "TRUE\n", "Got a value that is not a number"},
        {{"status", "A.Text", "--json"}, 0, "\"TRUE\"\n", "Got a value that is not a number"},
        {{"status", "A.Int"}, 0, "-3\n", "Got -3.000000"},
        {{"status", "System1:A.Int", "--json"}, 0, "-3\n", "Got -3.000000"},
        {{"status", "A.List", "--json"}, 0, "[1,2.5]\n", "Got a value that is not a number"},
        {{"status", "A.Bit"}, 0, "true\n", "Got 1.000000"},
        {{"status", "A.None"}, 1, "", "tarvo: \"A.None\" has no value."},
        {{"status", "A.Missing", "--json"},
         1,
         "",
         "tarvo: \"A.Missing\" is no datapoint element of the store."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(hosttest::commandLine(row.args));
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"--datapoints", datapoints});
        const Result r = runTarvo(args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.out, row.out);
        const std::string said = messages(r);
        EXPECT_NE(said.find(std::string(row.last) + "\n"), std::string::npos) << said;
        EXPECT_EQ(said.size() - said.rfind(row.last), std::string(row.last).size() + 1) << said;
    }
}

TEST(HostDecode, SoundSequencesFromArgumentsAndStandardInput) {
    TempDir dir;
    const std::string board = kExamples + "/board.json";
    const Result reset = runTarvo({"reset", board, "--out", dir.path() + "/reset.bin"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    const Result configure = runTarvo({"configure", board, "--out", dir.path() + "/configure.bin"});
    ASSERT_EQ(configure.status, 0) << configure.err;

    const std::string resetBytes = dir.read("reset.bin");
    const std::string configureBytes = dir.read("configure.bin");
    const std::string startBytes("\x01\x00\x0F\x00\xE3\x01", 6);
    struct Row {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        const std::string& bytes;  // what the input stands for
    } rows[] = {
        {"reset, raw bytes on stdin", {"decode", "--binary"}, resetBytes, resetBytes},
        {"reset, hex text on stdin", {"decode"}, reset.out, resetBytes},
        {"configure, raw bytes on stdin", {"decode", "--binary"}, configureBytes, configureBytes},
        {"start, hex arguments in several forms",
         {"decode", "01", "00", "0F00", "0xE3,0x01"},
         "",
         startBytes},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Result r = runTarvo(row.args, row.input);
        const std::size_t records = (row.bytes.size() - 2) / 4;
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.err, "");
        const std::string first = "header: count " + std::to_string(records) + ", " +
                                  std::to_string(records) + " records in " +
                                  std::to_string(row.bytes.size()) + " bytes";
        EXPECT_EQ(r.out.rfind(first, 0), 0u) << r.out;
        EXPECT_EQ(r.out.find("error:"), std::string::npos) << r.out;
        // A header line, a line of column titles, then one row per record.
        EXPECT_EQ(static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n')),
                  records + 2);
    }
}

// configure and reset warn of what check finds in the tables they use, with the place of each,
// and still print the sequence; --strict makes a warning exit 1 with nothing on standard output.
TEST(HostConventions, ConfigureAndResetWarnOfWhatTheLibraryWouldMisread) {
    TempDir dir;
    const std::string board = dir.write("misread.json", R"({
 "channel": [{"element": ".Ingress.Settings.Enabel", "value": "TRUE"},
             {"element": ".Ingress.Settings.Enable", "value": "true"}],
 "enable": [{"element": ".4_0", "value": true}],
 "mask": [{"element": ".M", "masks": ["0 3 zz 5"]}],
 "egress": [{"element": ".Egress.GbeStaticPortNumber", "value": 7}],
 "prom": "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
})");
    const std::string clean = kExamples + "/board.json";
    const std::vector<std::string> configureWarnings = {
        board + ":2:14: channel row 1: ", board + ":3:14: channel row 2: ",
        board + ":4:13: enable row 1: ", board + ":5:11: mask row 1: "};
    struct Row {
        std::vector<std::string> args;
        int status;
        bool sequence;                    // the hex line is printed
        std::vector<std::string> places;  // the warnings, by how they begin
    } rows[] = {
        {{"configure", board}, 0, true, configureWarnings},
        {{"reset", board}, 0, true, {board + ":6:13: egress row 1: "}},
        {{"configure", board, "--strict"}, 1, false, configureWarnings},
        {{"reset", board, "--strict", "-q"}, 1, false, {}},
        {{"-q", "configure", board}, 0, true, {}},
        {{"configure", clean, "--strict"}, 0, true, {}},
        {{"reset", clean, "--strict"}, 0, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(hosttest::commandLine(row.args));
        const Result r = runTarvo(row.args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(!r.out.empty(), row.sequence) << r.out;
        std::istringstream lines(messages(r));
        std::string line;
        for (const std::string& place : row.places) {
            ASSERT_TRUE(std::getline(lines, line)) << "missing " << place;
            EXPECT_EQ(line.rfind("tarvo: warning: " + place, 0), 0u) << line;
        }
        EXPECT_FALSE(std::getline(lines, line)) << "more than expected: " << line;
    }
}

// Warnings of many findings are written in blocks: every one whole, in the order of the rows.
TEST(HostConventions, ManyWarningsEachWholeAndInOrder) {
    constexpr int kRows = 2000;  // several blocks of warnings
    std::string text = "{\"egress\": [\n";
    for (int i = 0; i < kRows; ++i) {
        text += "{\"element\": \".Egress.Mistyped" + std::to_string(i) + "\", \"value\": \"1\"}";
        text += i + 1 < kRows ? ",\n" : "\n";
    }
    text += "], \"prom\": [";
    for (int i = 0; i < 36; ++i)
        text += i ? ", 0" : "0";
    text += "]}\n";
    TempDir dir;
    const std::string board = dir.write("many.json", text);
    const Result r = runTarvo({"reset", board});
    std::istringstream lines(messages(r));
    std::string line;
    for (int i = 0; i < kRows; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(std::getline(lines, line));
        const std::string place = board + ":" + std::to_string(i + 2) + ":1: egress row " +
                                  std::to_string(i + 1) + ": key \".Mistyped" + std::to_string(i) +
                                  "\" matches no egress key";
        EXPECT_EQ(line.rfind("tarvo: warning: " + place, 0), 0u) << line;
        EXPECT_EQ(line.back(), '.') << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << "more than expected: " << line;
}

// -q and --library work before and after the verb; -q drops the library's own lines and
// warnings but never an error.
TEST(HostConventions, GlobalOptionsOnEitherSideOfTheVerbAndQuiet) {
    const std::string library = std::filesystem::path(TARVO_BINARY).parent_path() / "oxTarvoExt.so";
    const std::string start = "01 00 0F 00 E3 01\n";
    struct Row {
        std::vector<std::string> args;
        int status;
        const char* out;
        std::string err;
    } rows[] = {
        {{"-q", "start", "291"}, 0, start.c_str(), ""},
        {{"start", "291", "--quiet"}, 0, start.c_str(), ""},
        {{"--library", library, "start", "291"}, 0, start.c_str(), kLoadLine},
        {{"start", "--library", library, "291", "-q"}, 0, start.c_str(), ""},
        {{"call", "oxTarvoExt_init", "-q"}, 0, "0\n", ""},
        {{"call", "-q", "oxTarvoExt_init"}, 0, "0\n", ""},
        {{"call", "oxTarvoExt_init"},
         0,
         "0\n",
         kLoadLine + "oxTarvoExt_init() entered. Count = 1\n"},
        // an error is said whatever -q asks
        {{"start", "291", "-q", "--library", "/nonexistent.so"},
         2,
         "",
         "tarvo: the library /nonexistent.so cannot be loaded (/nonexistent.so: cannot open "
         "shared object file: No such file or directory).\n"},
        {{"-q", "reset", "-"},
         2,
         "",
         "tarvo: the reset call for standard input gave no value; run without -q to see the "
         "library's message that says why.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(hosttest::commandLine(row.args));
        const Result r = runTarvo(row.args, "{\"prom\": [1]}");
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, row.err);
    }
}

// - names standard input for every file argument, and standard output for --out.
TEST(HostConventions, DashIsStandardInputAndStandardOutput) {
    TempDir dir;
    const std::string board = kExamples + "/board.json";
    std::ifstream file(board);
    const std::string boardText((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
    const std::string datapointsText = R"({"Tarvo01.Ingress.Status": 7})";
    const Result reset = runTarvo({"reset", board});
    const Result configure = runTarvo({"configure", board});
    const Result simulate = runTarvo({"simulate", board});
    const Result check = runTarvo({"check", board});
    ASSERT_EQ(reset.status, 0);
    ASSERT_EQ(configure.status, 0);
    ASSERT_EQ(simulate.status, 0);
    struct Row {
        std::vector<std::string> args;
        std::string input;
        std::string out;
    } rows[] = {
        {{"reset", "-"}, boardText, reset.out},
        {{"configure", "-"}, boardText, configure.out},
        {{"simulate", "-"}, boardText, simulate.out},
        {{"check", "-"}, boardText, "standard input: no findings\n"},
        {{"status", "Tarvo01.Ingress.Status", "--datapoints", "-"}, datapointsText, "7\n"},
        {{"call", "--datapoints", "-", "oxTarvoExt_init"}, datapointsText, "0\n"},
        {{"simulate", "--sequence", "-"}, reset.out, ""},
        {{"start", "291", "--out", "-"}, "", std::string("\x01\x00\x0F\x00\xE3\x01", 6)},
        {{"reset", "-", "--out", "-"}, boardText, ""},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(hosttest::commandLine(row.args));
        const Result r = runTarvo(row.args, row.input);
        EXPECT_EQ(r.status, 0) << r.err;
        if (row.args[0] == "simulate" && row.args[1] == "--sequence") {
            EXPECT_NE(r.out.find("egress registers"), std::string::npos) << r.out;
            continue;
        }
        if (row.args[0] == "reset" && row.args.size() == 4) {
            EXPECT_EQ(hosttest::hexOf(r.out) + "\n", reset.out);
            continue;
        }
        EXPECT_EQ(r.out, row.out);
    }
    // The position of a fault in a board file on standard input names it.
    const Result bad = runTarvo({"configure", "-"}, "{\n \"mode\": 1}");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err,
              "tarvo: standard input:2:10: expected a string for \"mode\", got the integer 1.\n");
}

// On a terminal, decode and simulate say what they wait for before they read.
TEST(HostConventions, ReadingATerminalSaysWhatItWaitsFor) {
    if (!hosttest::canOpenTerminal())
        GTEST_SKIP() << "no pseudo-terminal can be opened here";
    struct Row {
        std::vector<std::string> args;
        std::string input;
        const char* prompt;
        int status;
    } rows[] = {
        {{"decode"}, "01 00 0F 00 E3 01\n", "hex bytes", 0},
        {{"decode", "--binary"}, "", "raw bytes", 1},
        {{"simulate", "--sequence", "-"}, "01 00 0F 00 E3 01\n", "hex bytes", 0},
        {{"check", "-"}, "{}\n", "a board file (JSON)", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(hosttest::commandLine(row.args));
        const Result r = hosttest::runOnTerminal(TARVO_BINARY, row.args, row.input);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_EQ(r.err.rfind("tarvo: reading " + std::string(row.prompt), 0), 0u) << r.err;
        EXPECT_NE(r.err.find("from the terminal; end with Ctrl-D.\n"), std::string::npos) << r.err;
    }
    // Standard input that is no terminal is read without a word.
    const Result piped = runTarvo({"decode"}, "01 00 0F 00 E3 01\n");
    EXPECT_EQ(piped.err, "");
}

TEST(HostDecode, BrokenSequencesAreFindingsWithTheirOffset) {
    struct Row {
        const char* what;
        const char* hex;
        const char* error;  // the start of the error line
    } rows[] = {
        {"truncated last record", "01 00 0F 00 E3", "error: offset 2: "},
        {"count disagrees with the records", "02 00 0F 00 E3 01", "error: offset 0: "},
        {"non-zero padding byte of a record", "01 00 0F 01 E3 01", "error: offset 3: "},
        {"non-zero padding byte of the header", "01 07 0F 00 E3 01", "error: offset 1: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Result r = runTarvo({"decode", row.hex});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(std::string("\n") + row.error), std::string::npos) << r.out;
    }
}

TEST(HostSimulate, ExampleBoardGridShowsExactlyItsEnabledChannels) {
    const std::string board = kExamples + "/board.json";
    const Result r = runTarvo({"simulate", board});
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    std::set<std::string> expected;
    std::ifstream file(board);
    const nlohmann::json example = nlohmann::json::parse(file);
    for (const auto& row : example.at("enable")) {
        const std::string cell = row.at("element").get<std::string>().substr(1);
        if (row.at("value").get<bool>()) {
            expected.insert(cell);
        } else {
            expected.erase(cell);
        }
    }
    ASSERT_FALSE(expected.empty());

    std::set<std::string> shown;
    std::istringstream out(r.out.substr(r.out.find("ingress channels")));
    const std::regex unitRow(R"(^\s*unit ([0-3])(.*)$)");
    std::string line;
    int units = 0;
    while (std::getline(out, line) && units < 4) {
        std::smatch m;
        if (!std::regex_match(line, m, unitRow))
            continue;
        ++units;
        std::istringstream cells(m[2].str());
        std::string cell;
        for (int ch = 0; ch < 9 && cells >> cell; ++ch) {
            if (cell[0] == 'E')
                shown.insert(m[1].str() + "_" + std::to_string(ch));
        }
    }
    EXPECT_EQ(units, 4);
    EXPECT_EQ(shown, expected);
}

TEST(HostSimulate, SequenceFilesGiveTheSameBoardAsTheBoardFile) {
    TempDir dir;
    const std::string board = kExamples + "/board.json";
    const Result whole = runTarvo({"simulate", board});
    ASSERT_EQ(whole.status, 0) << whole.err;

    const Result reset = runTarvo({"reset", board, "--out", dir.path() + "/reset.bin"});
    const Result configure = runTarvo({"configure", board, "--out", dir.path() + "/configure.bin"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    ASSERT_EQ(configure.status, 0) << configure.err;
    // The start sequence from the egress control word (register 15) that the reset writes.
    const std::string resetBytes = dir.read("reset.bin");
    ASSERT_EQ(resetBytes.size(), 130u);
    const unsigned reg15 = static_cast<unsigned char>(resetBytes[2 + 4 * 15 + 2]) |
                           static_cast<unsigned char>(resetBytes[2 + 4 * 15 + 3]) << 8;
    const Result start =
        runTarvo({"start", std::to_string(reg15), "--out", dir.path() + "/start.bin"});
    ASSERT_EQ(start.status, 0) << start.err;

    const Result binary =
        runTarvo({"simulate", "--binary", "--sequence", dir.path() + "/reset.bin", "--sequence",
                  dir.path() + "/configure.bin", "--sequence", dir.path() + "/start.bin"});
    EXPECT_EQ(binary.status, 0) << binary.err;
    EXPECT_EQ(binary.out, whole.out);

    const Result hex = runTarvo({"simulate", "--sequence", dir.write("reset.hex", reset.out),
                                 "--sequence", dir.write("configure.hex", configure.out),
                                 "--sequence", dir.write("start.hex", start.out)});
    EXPECT_EQ(hex.status, 0) << hex.err;
    EXPECT_EQ(hex.out, whole.out);

    // A broken sequence is a finding of its own file; the others are applied.
    const Result broken =
        runTarvo({"simulate", "--sequence", dir.write("broken.hex", "02 00 0F 00 E3 01"),
                  "--sequence", dir.path() + "/start.hex"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find("\nerror: " + dir.path() + "/broken.hex: offset 0: "),
              std::string::npos)
        << broken.out;
}

TEST(HostCheck, OneFindingPerProblemWithTheRowThatCausesIt) {
    TempDir dir;
    nlohmann::json manyMasks = nlohmann::json::array();
    for (int i = 0; i < 80; ++i)
        manyMasks.push_back("0 0 1 1");
    const nlohmann::json board = {
        {"channel",
         {{{"element", ".Ingress.Settings.Enabel"}, {"value", "TRUE"}},
          {{"element", ".Ingress.Settings.ZeroSuppress"}, {"value", "false"}},
          {{"element", ".Ingress.Settings.SuppressHeaders"}, {"value", "TRUE"}},
          {{"element", ".Ingress.Settings.SuppressHeaders"}, {"value", "FALSE"}}}},
        {"egress",
         {{{"element", ".Egress.MepEventCount"}, {"value", "many"}, {"format", "%hu"}},
          {{"element", ".Egress.GbeStaticPortNumber"}, {"value", 5}}}},
        {"enable", {{{"element", ".4_0"}, {"value", true}}}},
        {"mask",
         {{{"element", ".Masks"}, {"masks", {"0 9 10 1"}}},
          {{"element", ".Masks"}, {"masks", {"1 2 800 1f"}}},
          {{"element", ".Masks"}, {"masks", manyMasks}}}},
        {"prom", std::vector<int>(35, 0)},
    };
    const std::string path = dir.write("problems.json", board.dump(2));
    struct Row {
        const char* where;  // after the file name
        const char* about;  // a part of the message that names what was found
    } rows[] = {
        {"channel row 1", "\".Enabel\""},       // a key that matches nothing
        {"channel row 2", "\"false\""},         // not exactly TRUE or FALSE
        {"channel row 4", "channel row 3"},     // overrides an earlier row
        {"egress row 1", "\"many\""},           // the format cannot read it
        {"egress row 2", "port 5"},             // a port above 3
        {"enable row 1", "\".4_0\""},           // outside the matrix
        {"mask row 1", "\"0 9 10 1\""},         // outside the matrix
        {"mask row 2", "address 0x800"},        // cut to 11 bits
        {"mask row 2", "pattern 0x1F"},         // cut to 4 bits
        {"configure sequence", "272 records"},  // over 255 records
        {"prom", "35 bytes"},                   // not 36 bytes
    };
    const Result r = runTarvo({"check", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::string line;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.where) + ": " + row.about);
        ASSERT_TRUE(std::getline(lines, line));
        // FILE:LINE:COL: ROW: as compilers write it, so that an editor can jump to the row.
        const std::string prefix = path + ":";
        EXPECT_NE(line.find(": " + std::string(row.where) + ": "), std::string::npos) << line;
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_NE(line.find(row.about, prefix.size()), std::string::npos) << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << "more findings than problems: " << line;

    const std::string example = kExamples + "/board.json";
    const Result clean = runTarvo({"check", example});
    EXPECT_EQ(clean.status, 0) << clean.out;
    EXPECT_EQ(clean.out, example + ": no findings\n");
}

TEST(HostHelp, EveryVerbExplainsItselfWithAnExample) {
    const Result top = runTarvo({"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_EQ(top.err, "");
    for (const char* verb : {"call", "start", "stop", "reset", "configure", "status", "decode",
                             "simulate", "check", "diff", "explain", "keys", "map", "import"}) {
        SCOPED_TRACE(verb);
        EXPECT_NE(top.out.find(std::string("\n  ") + verb + " "), std::string::npos);
        const Result r = runTarvo({verb, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("Example"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("tarvo ") + verb), std::string::npos) << r.out;
    }
}

const char* const kVerbs[] = {"call",   "start",    "stop",  "reset", "configure", "status",
                              "decode", "simulate", "check", "diff",  "explain",   "keys",
                              "map",    "import",   "run",   "test"};

bool anyHas(const std::vector<std::string>& lines, const std::string& part, bool atStart) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        const std::size_t at = line.find(part);
        return atStart ? at == 0 : at != std::string::npos;
    });
}

TEST(HostHelp, ExamplesShowEachVerbAtTheTopAndEveryFormOfIt) {
    struct Row {
        const char* verb;
        std::vector<const char*> forms;  // each stands in one of the verb's own examples
    } rows[] = {
        // one call, a datapoints file, a batch on standard input
        {"call", {"tarvo call oxTarvoExt_init", "--datapoints", "| tarvo call --batch"}},
        // REGIN in hex and in decimal, and both ways of output
        {"start", {"tarvo start 0x", "tarvo start 291", "--decode", "--out"}},
        {"stop", {"tarvo stop 0x", "tarvo stop 291", "--decode", "--out"}},
        {"reset", {"--decode", "--out"}},
        {"configure", {"--decode", "--out"}},
        // an element with and without its system part
        {"status", {"status System1:", "status Tarvo01."}},
        // hex arguments, hex text and raw bytes on standard input
        {"decode", {"tarvo decode 01", "| tarvo decode", "tarvo decode --binary <"}},
        // a board file, hex and raw sequence files
        {"simulate",
         {"tarvo simulate examples/board.json", "simulate --sequence", "--binary", "--html"}},
        {"check", {"tarvo check examples/board.json"}},
        // two board files and two sequences
        {"diff", {"tarvo diff examples/board.json", "tarvo diff a.hex"}},
        // a register by name and by number, a mailbox word, JSON
        {"explain", {"tarvo explain egress_ctl", "tarvo explain 15", "channel_ctl_t", "--json"}},
        // the table and JSON
        {"keys", {"tarvo keys", "tarvo keys --json"}},
        // Markdown on standard output, HTML into a file
        {"map", {"tarvo map", "--format html --out"}},
        // hex files made by reset and configure, raw files into a board file
        {"import", {"tarvo import --reset reset.hex", "tarvo import --binary", "--out"}},
        // the example script, and the store saved afterwards
        {"run", {"tarvo run examples/configure-board.ctl", "--datapoints-out"}},
        // the example tests, and their JUnit XML
        {"test", {"tarvo test examples/tests", "--junit"}},
    };
    const std::vector<std::string> top = examplesOf(runTarvo({"--help"}).out);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.verb);
        EXPECT_TRUE(anyHas(top, std::string("tarvo ") + row.verb + " ", true))
            << "no example of it in tarvo --help";
        const std::vector<std::string> own = examplesOf(runTarvo({row.verb, "--help"}).out);
        for (const char* form : row.forms)
            EXPECT_TRUE(anyHas(own, form, false)) << "no example with " << form;
    }
}

// Every example runs, from a directory that holds the examples as the source tree does, with
// tarvo on the PATH; one that says what it prints prints exactly that.
TEST(HostHelp, EveryExampleRunsAsShown) {
    TempDir dir;
    ASSERT_EQ(symlink(kExamples.c_str(), (dir.path() + "/examples").c_str()), 0);
    const std::string bin = std::filesystem::path(TARVO_BINARY).parent_path();
    std::vector<std::string> examples = examplesOf(runTarvo({"--help"}).out);
    for (const char* verb : kVerbs) {
        const std::vector<std::string> own = examplesOf(runTarvo({verb, "--help"}).out);
        examples.insert(examples.end(), own.begin(), own.end());
    }
    ASSERT_GE(examples.size(), std::size(kVerbs) * 2);
    hosttest::expectExamplesRunAsShown(examples, dir.path(), bin);
}

TEST(HostHelp, VersionNamesHostAndLibraryEvenWhenTheLibraryIsAnotherOne) {
    const std::string host = "tarvo " TARVO_VERSION "\n";
    struct Row {
        std::vector<std::string> args;
        std::string out;      // a regular expression
        std::string warning;  // the whole of standard error
    } rows[] = {
        {{"--version"},
         host + "library version string: 308000\\.320\n"
                "library version line: 3\\.8  SP1 linked at [A-Z][a-z]{2} [ 0-9]\\d \\d{4} "
                "\\d\\d:\\d\\d:\\d\\d\n",
         ""},
        {{"-V"},
         host + "library version string: 308000\\.320\nlibrary version line: 3\\.8 .*\n",
         ""},
        {{"--library", FAKE_EXT_VERSION, "-V"},
         host + "library version string: 307000\\.100\nlibrary version line: \\(none\\)\n",
         "tarvo: warning: the library " FAKE_EXT_VERSION
         " is built for version \"307000.100\"; expected \"308000.320\".\n"},
        {{"--library", "/nonexistent/oxTarvoExt.so", "--version"},
         host + "library version string: \\(none\\)\nlibrary version line: \\(none\\)\n",
         "tarvo: warning: the library /nonexistent/oxTarvoExt.so cannot be loaded "
         "(/nonexistent/oxTarvoExt.so: cannot open shared object file: No such file or "
         "directory).\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(hosttest::commandLine(row.args));
        const Result r = runTarvo(row.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(std::regex_match(r.out, std::regex(row.out))) << r.out;
        EXPECT_EQ(r.err, row.warning);
    }
}

// Every line of every help text fits in 80 columns; the Usage: lines name the verb VERB and
// each positional argument in capitals.
TEST(HostHelp, LinesFitEightyColumnsAndUsageNamesArgumentsInCapitals) {
    std::vector<std::vector<std::string>> helps = {{"--help"}};
    for (const char* verb : kVerbs)
        helps.push_back({verb, "--help"});
    for (const auto& args : helps) {
        SCOPED_TRACE(hosttest::commandLine(args));
        const Result r = runTarvo(args);
        ASSERT_EQ(r.status, 0);
        std::istringstream in(r.out);
        int usages = 0;
        for (std::string line; std::getline(in, line);) {
            EXPECT_LE(line.size(), 80u) << line;
            if (line.rfind("Usage:", 0) != 0)
                continue;
            ++usages;
            EXPECT_EQ(line.find("SUBCOMMAND"), std::string::npos) << line;
            // After "Usage: tarvo [VERB]": [OPTIONS], then arguments in capitals.
            std::istringstream words(line.substr(std::string("Usage: tarvo").size()));
            std::string word;
            if (args.size() == 2)
                words >> word;
            while (words >> word) {
                EXPECT_TRUE(
                    std::regex_match(word, std::regex(R"(\[?[A-Z]+\]?(\.\.\.\]?)?|\.\.\.\]?)")))
                    << word << " in " << line;
            }
        }
        EXPECT_GE(usages, 1) << r.out;
    }
    EXPECT_NE(runTarvo({"--help"}).out.find("Usage: tarvo [OPTIONS] VERB\n"), std::string::npos);
}

TEST(HostExamples, RunScriptShowsFourSequencesThenTheSimulationAndWritesThePage) {
    TempDir dir;
    const std::string page = dir.path() + "/board.html";
    const Result r = hosttest::runProgram(kExamples + "/run-examples.sh", {TARVO_BINARY, page});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("wrote " + page), std::string::npos) << r.out;
    EXPECT_EQ(dir.read("board.html").rfind("<!DOCTYPE html>", 0), 0u);
    std::size_t at = 0;
    for (const char* part :
         {"start from 0", "01 00 0F 00 C0 00", "stop from 0", "01 00 0F 00 00 00", "reset",
          "header: count 32", "configure", "header: count", "ingress channels"}) {
        SCOPED_TRACE(part);
        at = r.out.find(part, at);
        EXPECT_NE(at, std::string::npos) << r.out;
        if (at == std::string::npos)
            break;
    }
}

// A mistyped name of any kind gets the nearest names that tarvo knows, on standard error.
TEST(HostFirstUse, MistypedNamesGetTheNearestNames) {
    TempDir dir;
    const std::string board =
        dir.write("keys.json",
                  "{\"channel\": [{\"element\": \".Ingress.Settings.Enabel\", \"value\": "
                  "\"TRUE\"}],\n \"chanel\": []}");
    const std::string settings =
        dir.write("settings.json",
                  "{\"egress\": [{\"element\": \".Egress.Settings.MepEventCont\", \"value\": 4}]}");
    const std::string script =
        dir.write("s.ctl", "main() {\n  dyn_char d = oxTarvoExt_makeStrtSequence(1);\n}\n");
    const std::string datapoints = kExamples + "/datapoints.json";
    struct Row {
        std::vector<std::string> args;
        int status;
        const char* said;  // the suggestion, in the one line on standard error that has it
    } rows[] = {
        // the verb, and an option before the verb
        {{"strat", "0"}, 2, "(did you mean start?)"},
        {{"--quite", "start", "0"}, 2, "did you mean --quiet?"},
        // a key of the board file, and a settings key (a finding of check)
        {{"check", board}, 2, "unknown key \"chanel\" in a board (did you mean channel?)"},
        {{"check", settings}, 1, "(did you mean .MepEventCount?)"},
        {{"simulate", settings}, 0, "(did you mean .MepEventCount?)"},
        // a register name
        {{"explain", "egres_ctl", "1"}, 2, "did you mean egress_ctl?"},
        // a datapoint name, with and without its system
        {{"status", "Tarvo01.Ingress.Statu", "--datapoints", datapoints},
         1,
         "(did you mean Tarvo01.Ingress.Status?)"},
        {{"status", "System1:Tarvo01.Ingress.Statu", "--datapoints", datapoints},
         1,
         "(did you mean System1:Tarvo01.Ingress.Status?)"},
        // a value outside an option's choices
        {{"map", "--format", "htm"},
         2,
         "--format takes markdown, html, json or c-header, not \"htm\"; did you mean html? (see "
         "tarvo map --help)."},
        // a function of the extension in a script
        {{"run", script}, 3, "(did you mean oxTarvoExt_makeStartSequence?)"},
        {{"call", "oxTarvoExt_makeStrtSequence", "1"}, 2, "oxTarvoExt_makeStartSequence"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(hosttest::commandLine(row.args));
        const Result r = runTarvo(row.args);
        EXPECT_EQ(r.status, row.status) << r.err;
        const std::string said = r.out + r.err;
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        EXPECT_EQ(said.find("?."), std::string::npos) << "a stop after a question: " << said;
    }
    // No store at all is said as such, not as a missing name.
    const Result empty = runTarvo({"status", "Tarvo01.Ingress.Status", "-q"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("the store, which is empty: load one with --datapoints FILE."),
              std::string::npos)
        << empty.err;
}

// A text that is no JSON is told in our words: the place, what is wrong, what to write.
TEST(HostFirstUse, JsonSyntaxErrorsSayWhatToWrite) {
    struct Row {
        const char* argument;
        const char* message;  // after "tarvo: argument 1, "
    } rows[] = {
        // hex, which JSON does not have
        {"0x123",
         "column 1: not valid JSON: 0x123 is not a JSON number: JSON numbers are "
         "decimal, so write 291."},
        // commas after the last element or member
        {"[1,2,]",
         "column 5: not valid JSON: a ',' ends the list; JSON allows no comma after "
         "the last element, so remove it."},
        {"{\"a\":1,}",
         "column 7: not valid JSON: a ',' ends the object; JSON allows no comma "
         "after the last member, so remove it."},
        // a key without quotes, a missing comma, a missing colon
        {"{a:1}",
         "column 2: not valid JSON: expected a key in double quotes, found \"a\"; "
         "write \"a\"."},
        {"[1 2]",
         "column 4: not valid JSON: expected ',' or ']' after an element, found the "
         "number 2."},
        {"{\"a\" 1}",
         "column 6: not valid JSON: expected ':' between a key and its value, found "
         "the number 1."},
        // a text cut short, a leading zero, a number without digits after its point
        {"[\"abc",
         "column 2: not valid JSON: the text in double quotes that starts here has no "
         "closing '\"'."},
        {"01",
         "column 1: not valid JSON: a JSON number does not begin with 0 before other "
         "digits; leave the leading zero out."},
        {"1.",
         "column 1: not valid JSON: \"1.\" is not a JSON number: write digits, such as 12, "
         "-3 or 0.5."},
        {"[1,",
         "column 4: not valid JSON: the text ends where a value (a number, a text in "
         "double quotes, true, false, null, [...] or {...}) is expected."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        const Result r = runTarvo({"call", "oxTarvoExt_makeStartSequence", row.argument});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tarvo: argument 1, " + std::string(row.message) + "\n");
    }
    // A board file with a trailing comma points at the comma, by FILE:LINE:COL.
    TempDir dir;
    const std::string board =
        dir.write("comma.json",
                  "{\"channel\": [\n  {\"element\": \".Ingress.Settings.Enable\", \"value\": "
                  "\"TRUE\"},\n]}\n");
    const Result r = runTarvo({"check", board});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tarvo: " + board +
                         ":2:59: not valid JSON: a ',' ends the list; JSON allows no comma after "
                         "the last element, so remove it.\n");
}

// The help as a new user reads it: help VERB, unknown options named, one usage line, and one
// list of exit statuses that the README repeats.
TEST(HostFirstUse, HelpAnswersWhatANewUserTries) {
    EXPECT_EQ(runTarvo({"help", "call"}).out, runTarvo({"call", "--help"}).out);
    EXPECT_EQ(runTarvo({"help"}).out, runTarvo({"--help"}).out);
    const Result missing = runTarvo({"simulate", "--sequence"});
    EXPECT_EQ(missing.err, "tarvo: --sequence needs a value (FILE) (see tarvo simulate --help).\n");
    const Result bogus = runTarvo({"--bogus"});
    EXPECT_EQ(bogus.status, 2);
    EXPECT_EQ(bogus.err, "tarvo: unknown option \"--bogus\" (see tarvo --help).\n");
    const Result call = runTarvo({"call", "--help"});
    EXPECT_NE(call.out.find("Usage: tarvo call [OPTIONS] [FUNCTION] [ARG ...]\n"),
              std::string::npos)
        << call.out;
    EXPECT_EQ(call.out.find("Usage:"), call.out.rfind("Usage:")) << call.out;
    for (const char* verb : {"reset", "diff", "explain", "run", "check"}) {
        SCOPED_TRACE(verb);
        const std::string help = runTarvo({verb, "--help"}).out;
        EXPECT_EQ(help.find("REQUIRED"), std::string::npos) << help;
    }
    // Each exit status of the help is in the README, and the help names each verb that
    // gives a finding.
    const std::string top = runTarvo({"--help"}).out;
    const std::size_t exitAt = top.find("Exit status:\n");
    ASSERT_NE(exitAt, std::string::npos) << top;
    std::ifstream in(std::string(TARVO_SOURCE_DIR) + "/README.md");
    const std::string readme{std::istreambuf_iterator<char>(in), {}};
    for (const char* verb :
         {"check", "decode", "simulate", "diff", "import", "status", "run", "test", "--strict"}) {
        SCOPED_TRACE(verb);
        EXPECT_NE(top.find(verb, exitAt), std::string::npos);
    }
    const std::size_t readmeExit = readme.find("Exit status:");
    ASSERT_NE(readmeExit, std::string::npos);
    for (const char* part : {"`diff` (the boards differ)", "`import`", "`status`",
                             "`test` when a test failed", "3 a script that `run` stopped"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(readme.find(part, readmeExit), std::string::npos);
    }
}

// Every key of a board file may be left out: without "prom" the board is simulated and drawn
// with zero bytes (and says so), while reset, whose bytes would reach the board, refuses it in
// a sentence that does not lean on a library line that -q drops.
TEST(HostFirstUse, BoardWithoutPromIsSimulatedAndRefusedByReset) {
    TempDir dir;
    const std::string board = dir.write(
        "noprom.json",
        "{\"egress\": [{\"element\": \".Egress.Settings.MepEventCount\", \"value\": 4}]}");
    const Result sim = runTarvo({"simulate", board, "--html", dir.path() + "/page.html"});
    EXPECT_EQ(sim.status, 0) << sim.err;
    EXPECT_NE(sim.err.find("tarvo: warning: " + board +
                           ": the board file has no \"prom\"; the reset is simulated with 36 "
                           "zero bytes, so addresses and ports show 0.\n"),
              std::string::npos)
        << sim.err;
    EXPECT_EQ(dir.read("page.html").rfind("<!DOCTYPE html>", 0), 0u);
    const std::string refused = "tarvo: " + board +
                                ": the board file has no \"prom\", which the reset sequence "
                                "needs: give its 36 bytes as \"prom\": [2, 1, ...] or as hex "
                                "text \"02 01 ...\".\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"reset", board}, {"-q", "reset", board}}) {
        SCOPED_TRACE(hosttest::commandLine(args));
        const Result r = runTarvo(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(messages(r), refused);
    }
}

}  // namespace
