// tarvo test end to end: passing and failing test files, the decoded difference of
// assertSequence, the JUnit XML read back by a real XML parser, and the refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "tests/host/RunTarvo.hxx"

namespace {

using hosttest::messages;
using hosttest::Result;
using hosttest::runProgram;
using hosttest::runTarvo;
using hosttest::TempDir;

// The program prints paths the way it was given them, so this prefix turns up again in the
// expected output of nearly each test below, not only in the arguments.
const std::string kFiles = std::string(TARVO_SOURCE_DIR) + "/tests/testverb/files";

// Standard output is compared as a whole here, so the order of the three tests and the closing
// count are part of the expectation. Adding a test to the passing folder means changing this text
// and also the totals of the JUnit test, which runs the same folder.
TEST(TarvoTest, PassingTestsEachStartFromTheStoreOfTheirFile) {
    // store_test.json holds MepEventCount 4; the first test sets it to 9 and counts a global,
    // the second finds 4 and 0 again; helper() is no test, and its assertion would fail.
    const std::string file = kFiles + "/passing/store_test.ctl";
    // The argument is the folder, while the report names the file found in it: folder, slash, file
    // name.
    const Result r = runTarvo({"test", kFiles + "/passing"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "PASS " + file + " testReadsTheStore\nPASS " + file +
                         " testStartsAfresh\nPASS " + file + " testTruth\n3 passed, 0 failed\n");
    EXPECT_EQ(messages(r), "");
}

TEST(TarvoTest, FailingTestsSayWhereAndWhyAndTheOthersStillRun) {
    const std::string file = kFiles + "/failing/board_test.ctl";
    const Result r = runTarvo({"test", file});
    // Status 1 means that the run took place and at least one test failed. Refused input gives 2
    // instead, as the refusal test checks.
    EXPECT_EQ(r.status, 1) << r.err;
    // A failed assertion does not end its test: the second one and DebugN still run, and
    // what a failed test printed is shown below its reasons.
    EXPECT_NE(r.out.find("FAIL " + file + " testEqual\n  " + file +
                         ":3:3: assertEqual(): sum: got [2], expected [3]\n  " + file +
                         ":4:3: assertEqual(): got [dyn_string 1 items\n         1: \"a\"\n    ], "
                         "expected [dyn_string 2 items\n         1: \"a\"\n         2: \"b\"\n    "
                         "]\n  output:\n    [\"after the failed assertions\"][dyn_int 1 items\n    "
                         "     1: 7\n    ]\n"),
              std::string::npos)
        << r.out;
    // This test sits in the same file as the four failing ones, so its PASS line shows that a
    // failure or a run-time error ends only the test it happens in.
    EXPECT_NE(r.out.find("PASS " + file + " testPasses\n"), std::string::npos) << r.out;
    // A run-time error fails its test at its place.
    EXPECT_NE(r.out.find("FAIL " + file + " testStops\n  " + file +
                         ":14:16: index 2 of 'list' is beyond its 0 elements\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("FAIL " + file + " testTruth\n  " + file +
                         ":22:3: assertTrue(): zero: got [0], expected TRUE\n  " + file +
                         ":23:3: assertFalse(): got [dyn_int 1 items\n         1: 1\n    ], which "
                         "is no truth value\n"),
              std::string::npos)
        << r.out;
    // Cuts out the last line. The output ends with a line break at size - 1, so the search
    // backwards starts at size - 2 and stops at the break before the summary; adding 1 steps past
    // it. If there were no earlier break, npos + 1 wraps to 0 and the whole output is compared.
    EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), "1 passed, 4 failed\n");
}

TEST(TarvoTest, AssertSequenceShowsBothSequencesDecodedRecordByRecord) {
    // Both sequences here are 6 bytes long: 2 for the count and 4 for the single record, which
    // therefore starts at offset 2. Their headers agree, yet both are printed, since the
    // difference lies in the record.
    const std::string file = kFiles + "/failing/board_test.ctl";
    const Result failing = runTarvo({"test", file});
    EXPECT_NE(failing.out.find(
                  "FAIL " + file + " testSequence\n  " + file +
                  ":18:3: assertSequence(): start: the sequences differ (- got, + expected):\n"
                  "    - header: count 1, 1 records in 6 bytes\n"
                  "    + header: count 1, 1 records in 6 bytes\n"
                  "         # offset  reg  name              value   fields\n"
                  "    -    1      2   15  egress_ctl        0x00C0  tfc_decoder_reset_b "
                  "gbe_poll_enable gbe_port=0\n"
                  "    +    1      2    0  macdst            0x0001  macdst bytes 0-1 01:00\n"),
              std::string::npos)
        << failing.out;

    // Twelve writes of egress_ctl against the same with record 8 changed and a thirteenth
    // record: the equal run before the first difference shrinks to one line, the records
    // within two of a difference are shown once, and the record that only one side has is
    // shown on its side.
    const TempDir dir;
    // The count comes first, low byte first: 0D 00 is 13. The script builds its own side with
    // makeDynChar(12, 0), so the headers differ as well as the records.
    std::string expected = "0D 00";
    // Each record is four bytes, register then value, both low byte first: 0F 00 C0 00 is register
    // 15 with value 0x00C0. The script writes the same record in decimal as 15, 0, 192, 0. Only
    // the eighth gets C1, which changes a single bit.
    for (int i = 1; i <= 12; ++i)
        expected += i == 8 ? " 0F 00 C1 00" : " 0F 00 C0 00";
    // The thirteenth record exists only on the expected side and must come out as a plus row with
    // no minus row beside it.
    expected += " 0F 00 C0 00";
    const std::string script = dir.write("long_test.ctl",
                                         "void testLong() {\n"
                                         "  dyn_char seq = makeDynChar(12, 0);\n"
                                         "  for (int i = 1; i <= 12; i++)\n"
                                         "    dynAppend(seq, makeDynChar(15, 0, 192, 0));\n"
                                         "  assertSequence(seq, \"" +
                                             expected + "\");\n}\n");
    const Result r = runTarvo({"test", script});
    EXPECT_EQ(r.status, 1) << r.err;
    // The part that all rows with value 0x00C0 share, line break included; only number and offset
    // are put before it. The changed record 8 is spelled out in full below because its value and
    // fields differ.
    const std::string row =
        "   15  egress_ctl        0x00C0  tfc_decoder_reset_b gbe_poll_enable "
        "gbe_port=0\n";
    // Record n starts at 2 + 4 * (n - 1), so record 8 is at 30 and record 13 at 50, and the sizes
    // are 2 + 48 = 50 and 2 + 52 = 54 bytes. Of the seven equal records at the start, 6 and 7 lie
    // within two of record 8, which leaves 5 to fold. Records 9 and 10 are near 8, 11 and 12 near
    // 13, so nothing is folded between the differences.
    EXPECT_EQ(r.out, "FAIL " + script + " testLong\n  " + script +
                         ":5:3: assertSequence(): the sequences differ (- got, + expected):\n"
                         "    - header: count 12, 12 records in 50 bytes\n"
                         "    + header: count 13, 13 records in 54 bytes\n"
                         "         # offset  reg  name              value   fields\n"
                         "      ... 5 equal records\n"
                         "         6     22" +
                         row + "         7     26" + row + "    -    8     30" + row +
                         "    +    8     30   15  egress_ctl        0x00C1  mep_static_destination "
                         "tfc_decoder_reset_b gbe_poll_enable gbe_port=0\n"
                         "         9     34" +
                         row + "        10     38" + row + "        11     42" + row +
                         "        12     46" + row + "    +   13     50" + row +
                         "0 passed, 1 failed\n");
}

TEST(TarvoTest, JunitXmlIsReadByAnXmlParserWithItsCountsAndFailures) {
    // Found when the build was configured, and still there.
    if (std::string(TARVO_XMLLINT).empty() || access(TARVO_XMLLINT, X_OK) != 0)
        GTEST_SKIP() << "skipped: xmllint (libxml2-utils) is not installed";
    const TempDir dir;
    // Names and notes with XML's special characters, a control character and bytes that are
    // no UTF-8 must still give a well-formed document.
    const std::string odd = dir.write("odd_test.ctl",
                                      "void testOdd() {\n"
                                      "  DebugN(\"<b> & \\\"c\\\" \\x01 \\xff\");\n"
                                      "  assertTrue(FALSE, \"a<b & 'c' \\x07 \\xfe]]>\");\n"
                                      "}\n");
    // The report goes into the temporary folder, apart from the three inputs of the run.
    const std::string xml = dir.path() + "/results.xml";
    const Result r =
        runTarvo({"test", kFiles + "/passing", kFiles + "/failing", odd, "--junit", xml});
    // An ASSERT, not an EXPECT: everything after it reads the report, so there is no point in
    // going on when the run did not end as planned.
    ASSERT_EQ(r.status, 1) << r.err;
    // The schema check comes before the queries and covers the structure of the whole document;
    // the queries then look at single values. With --noout, xmllint does not echo the document.
    const Result valid = runProgram(
        TARVO_XMLLINT,
        {"--noout", "--schema", std::string(TARVO_SOURCE_DIR) + "/tests/testverb/junit.xsd", xml});
    EXPECT_EQ(valid.status, 0) << valid.err;
    // Evaluates one expression per xmllint process and returns the answer as text. It uses EXPECT
    // because ASSERT needs a function returning void. Exactly one line break is removed, so a
    // value that itself ends in one, such as the system-out of testEqual, keeps it.
    const auto xpath = [&xml](const std::string& expr) {
        const Result q = runProgram(TARVO_XMLLINT, {"--xpath", expr, xml});
        EXPECT_EQ(q.status, 0) << expr << ": " << q.err;
        // xmllint ends its answer with a line break.
        return q.out.empty() ? q.out : q.out.substr(0, q.out.size() - 1);
    };
    // The path without ".ctl", slashes as dots (the leading one too).
    std::string className = kFiles + "/failing/board_test";
    // Only slashes change, so /a/b_test becomes .a.b_test.
    for (char& c : className) {
        if (c == '/')
            c = '.';
    }
    // The values are strings, counts included, because xmllint answers in text. An empty guards
    // means that the row belongs to the one above it.
    struct Query {
        const char* guards;
        std::string expr;
        std::string value;
    };
    // The totals add up over the three inputs: 3 + 5 + 1 = 9 tests and 0 + 4 + 1 = 5 failures. The
    // printed text of testEqual stands here without the four spaces of indentation that the
    // console report puts before each line. In the odd test the script's \xfe becomes one raw
    // byte, which the report writes out as the four characters \xFE, in upper case.
    const Query queries[] = {
        {"the run's counts", "string(/testsuites/@tests)", "9"},
        {"", "string(/testsuites/@failures)", "5"},
        {"one suite per file, in the order named", "count(/testsuites/testsuite)", "3"},
        {"", "string(/testsuites/testsuite[1]/@name)", kFiles + "/passing/store_test.ctl"},
        {"a suite's counts", "string(/testsuites/testsuite[2]/@tests)", "5"},
        {"", "string(/testsuites/testsuite[2]/@failures)", "4"},
        {"the counts agree with the failures", "count(//testcase[failure])", "5"},
        {"a passing test has no failure", "count(//testcase[@name='testPasses']/*)", "0"},
        {"the classname is the file's path", "string(//testcase[@name='testPasses']/@classname)",
         className},
        {"a run-time error is told apart", "string(//testcase[@name='testStops']/failure/@type)",
         "run-time error"},
        {"the failure's message is its first line",
         "string(//testcase[@name='testSequence']/failure/@message)",
         kFiles + "/failing/board_test.ctl:18:3: assertSequence(): start: the sequences differ "
                  "(- got, + expected):"},
        {"what a test printed", "string(//testcase[@name='testEqual']/system-out)",
         "[\"after the failed assertions\"][dyn_int 1 items\n     1: 7\n]\n"},
        {"special characters come back as written, other bytes as \\xNN",
         "string(//testcase[@name='testOdd']/failure/@message)",
         odd + ":3:3: assertTrue(): a<b & 'c' \\x07 \\xFE]]>: got [FALSE], expected TRUE"},
        {"", "string(//testcase[@name='testOdd']/system-out)", "[\"<b> & \"c\" \\x01 \\xFF\"]\n"},
    };
    // The trace names the expression, which also identifies rows whose guards text is empty.
    for (const Query& q : queries) {
        SCOPED_TRACE(q.expr);
        EXPECT_EQ(xpath(q.expr), q.value) << q.guards;
    }
}

TEST(TarvoTest, RefusalsExitWithStatus2BeforeAnyTestRuns) {
    const TempDir dir;
    // testOne is a valid test and comes first, so the empty output expected below shows that a
    // fault in a later function keeps it from running too.
    const std::string params =
        dir.write("params_test.ctl", "void testOne() {}\nvoid testTwo(int n) {}\n");
    const std::string none = dir.write("none.ctl", "void helper() {}\n");
    const std::string pass = kFiles + "/passing/store_test.ctl";
    struct Row {
        const char* guards;
        std::vector<std::string> args;
        std::string err;
    };
    // The first row names a good folder before the broken one: no PASS line may appear, so all the
    // files have to be checked before the first test starts. The last row gives the same path as
    // input and as report.
    const Row rows[] = {
        {"a syntax error names its place",
         {"test", kFiles + "/passing", kFiles + "/broken"},
         "tarvo: " + kFiles + "/broken/syntax.ctl:2:11: expected an expression, got ';'.\n"},
        {"a test function takes no parameters",
         {"test", params},
         "tarvo: " + params + ":2:6: 'testTwo' takes parameters; a test function takes none.\n"},
        {"a place that does not exist",
         {"test", dir.path() + "/missing"},
         "tarvo: " + dir.path() + "/missing: no such test file or folder.\n"},
        {"nothing to run is no success",
         {"test", none},
         "tarvo: no test*() function in the test files named.\n"},
        {"the results never overwrite an input",
         {"test", pass, "--junit", pass},
         "tarvo: " + pass + ": is an input of this run; the result is not written over it.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.guards);
        const Result r = runTarvo(row.args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(messages(r), row.err);
    }
}

// The line break at the start of the searched text keeps a count such as 17 from matching. The
// number is fixed, so adding or removing an example test means changing it here.
TEST(TarvoTest, TheExampleTestsPass) {
    const std::string examples = std::string(TARVO_SOURCE_DIR) + "/examples";
    const Result r = runTarvo({"test", examples + "/tests", "--lib-path", examples});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\n7 passed, 0 failed\n"), std::string::npos) << r.out;
}

TEST(TarvoTest, TestsAreTheTestFilesOwnAndDatapointsReplaceTheFileBesideIt) {
    const TempDir dir;
    // A library's test* function is something the tests use, not a test.
    std::filesystem::create_directory(dir.path() + "/libs");
    // Either function would show if it were taken for a test: testPattern has a parameter, which
    // is refused with status 2, and testNever would fail with status 1.
    dir.write("libs/helpers.ctl",
              "bool testPattern(string s) { return s == \"x\"; }\n"
              "void testNever() { assertTrue(FALSE, \"a library's\"); }\n");
    // The library is named without folder or ending and no --lib-path is given, so it has to be
    // found in the libs folder next to the test file.
    const std::string file = dir.write("uses_test.ctl",
                                       "#uses \"helpers\"\n"
                                       "void testUses() {\n"
                                       "  assertTrue(testPattern(\"x\"));\n"
                                       "}\n");
    const Result uses = runTarvo({"test", file});
    EXPECT_EQ(uses.status, 0) << uses.err;
    EXPECT_EQ(uses.out, "PASS " + file + " testUses\n1 passed, 0 failed\n");

    // The store beside the test file holds 4 for this datapoint. A 5 in the failure message can
    // therefore come only from the file given with --datapoints.
    const std::string store =
        dir.write("store.json", R"({"Tarvo01.Egress.Settings.MepEventCount": 5})");
    const std::string pass = kFiles + "/passing/store_test.ctl";
    const Result r = runTarvo({"test", pass, "--datapoints", store});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find(pass + ":7:3: assertEqual(): the event count of store_test.json: got [5], "
                                "expected [4]\n"),
              std::string::npos)
        << r.out;
}

// The assertions belong to the test command. Under run the call stops the script with status 3 at
// its own place, 2:3, although main would have returned 0.
TEST(TarvoTest, AssertionsAreUnknownToTarvoRun) {
    const TempDir dir;
    const std::string script =
        dir.write("s.ctl", "int main() {\n  assertEqual(1, 1);\n  return 0;\n}\n");
    const Result r = runTarvo({"run", script});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(messages(r), "tarvo: " + script + ":2:3: undefined function 'assertEqual'.\n");
}

}  // namespace
