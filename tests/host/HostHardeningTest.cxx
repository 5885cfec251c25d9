// The host's guarantees for the newer verbs (run, diff, import, map, simulate's page) under
// hostile input: inputs read once, one rule for outputs, escaped texts from outside, numeric
// options read by one reader.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/host/RunTarvo.hxx"

namespace {

using hosttest::at;
using hosttest::commandLine;
using hosttest::messages;
using hosttest::Result;
using hosttest::runProgram;
using hosttest::runTarvo;
using hosttest::TempDir;

const std::string kBoard = std::string(TARVO_SOURCE_DIR) + "/examples/board.json";

// A script whose main() holds body, which starts at line 2, column 1.
std::string inMain(const std::string& body) {
    return "main() {\n" + body + "\n}\n";
}

// Runs a shell command line in which the command tarvo is the program and '@' stands for dir.
Result runShell(const std::string& line, const std::string& dir, const std::string& input = "") {
    const std::string shell = "tarvo() { '" TARVO_BINARY "' \"$@\"; }; " + at(line, dir);
    return runProgram("/bin/sh", {"-c", shell}, input);
}

// The names in dir that a write may leave behind: its temporary files.
std::vector<std::string> temporaries(const std::string& dir) {
    std::vector<std::string> found;
    DIR* d = opendir(dir.c_str());
    for (const dirent* e = d ? readdir(d) : nullptr; e; e = readdir(d)) {
        if (std::string(e->d_name).rfind(".tarvo-", 0) == 0)
            found.emplace_back(e->d_name);
    }
    if (d)
        closedir(d);
    return found;
}

// Whether text is valid UTF-8 without control characters other than line breaks.
bool cleanText(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
            ++i;
            continue;
        }
        const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += n;
    }
    return true;
}

// A board or a sequence from a pipe, a FIFO or standard input is read once: the same content
// on both sides agrees, and nothing hangs.
TEST(HostHardening, EachInputIsReadOnce) {
    TempDir dir;
    ASSERT_EQ(runShell("tarvo configure " + kBoard + " > @/c.hex", dir.path()).status, 0);
    dir.write("s.ctl", inMain("dpSet(\"D.A\", 9);\nDebugN(\"ran\");"));
    struct Row {
        const char* what;
        std::string shell;
        std::string input;  // standard input
        int status;
        std::string out;
    } rows[] = {
        {"a board on standard input, first", "tarvo diff - " + kBoard, "@board", 0, ""},
        {"a board on standard input, second", "tarvo diff " + kBoard + " -", "@board", 0, ""},
        {"a sequence from a pipe", "tarvo configure " + kBoard + " | tarvo diff - @/c.hex", "", 0,
         ""},
        {"a board from a FIFO",
         "mkfifo @/f && (cat " + kBoard + " > @/f &) && tarvo diff @/f " + kBoard, "", 0, ""},
        {"one FIFO named twice", "mkfifo @/g && (cat @/c.hex > @/g &) && tarvo diff @/g @/g", "", 0,
         ""},
        {"one FIFO given to simulate twice",
         "mkfifo @/k && (cat @/c.hex > @/k &) && tarvo simulate --sequence @/k --sequence @/k "
         "> /dev/null",
         "", 0, ""},
        {"standard input by two names", "tarvo diff - /dev/stdin", "@board", 0, ""},
        {"datapoints from standard input, saved",
         "tarvo run @/s.ctl --datapoints - --datapoints-out @/out1.json && cat @/out1.json",
         R"({"D.A": 5, "D.B": "x"})", 0, "[\"ran\"]\n{\n  \"D.A\": 9,\n  \"D.B\": \"x\"\n}\n"},
        {"datapoints from a FIFO, saved",
         "mkfifo @/h && (echo '{\"D.A\": 1}' > @/h &) && "
         "tarvo run @/s.ctl --datapoints @/h --datapoints-out @/out2.json && cat @/out2.json",
         "", 0, "[\"ran\"]\n{\n  \"D.A\": 9\n}\n"},
    };
    std::ifstream in(kBoard, std::ios::binary);
    const std::string board(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(board.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Result r = runShell(row.shell, dir.path(), row.input == "@board" ? board : row.input);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_EQ(r.out, row.out);
    }
}

// Every output of every verb is checked by one rule: refused with one sentence and exit 2,
// before any work, and what it names is left as it was.
TEST(HostHardening, OutputsAreRefusedByOneRule) {
    TempDir dir;
    const std::string library = dir.write("lib.so", "not a library");
    const std::string script = dir.write("s.ctl", inMain("DebugN(\"ran\");"));
    const std::string store = dir.write("dp.json", R"({"D.A": 5})");
    ASSERT_EQ(symlink("loop", (dir.path() + "/loop").c_str()), 0);
    mkdir((dir.path() + "/folder").c_str(), 0755);
    struct Row {
        std::vector<std::string> args;  // '@' stands for the test directory
        const char* message;            // after "tarvo: "
    } rows[] = {
        {{"map", "--library", "@/lib.so", "--out", "@/lib.so"},
         "@/lib.so: is an input of this run; the result is not written over it.\n"},
        {{"start", "0", "--out", ""},
         "--out: the file name is empty; expected a file name (see tarvo start --help).\n"},
        {{"map", "--out", ""},
         "--out: the file name is empty; expected a file name (see tarvo map --help).\n"},
        {{"import", "--reset", "x", "--configure", "y", "--out", ""},
         "--out: the file name is empty; expected a file name (see tarvo import --help).\n"},
        {{"simulate", kBoard, "--html", ""},
         "--html: the file name is empty; expected a file name (see tarvo simulate --help).\n"},
        {{"run", "@/s.ctl", "--datapoints-out", ""},
         "--datapoints-out: the file name is empty; expected a file name (see tarvo run "
         "--help).\n"},
        // refused before the script runs: it prints nothing
        {{"run", "@/s.ctl", "--datapoints-out", "@/s.ctl"},
         "@/s.ctl: is an input of this run; the result is not written over it.\n"},
        {{"run", "@/s.ctl", "--datapoints", "@/dp.json", "--datapoints-out", "@/dp.json"},
         "@/dp.json: is an input of this run; the result is not written over it.\n"},
        {{"run", "@/s.ctl", "--datapoints-out", "@/folder"},
         "@/folder: cannot be written (Is a directory).\n"},
        // a link that loops is refused, as cp refuses it
        {{"start", "0", "--out", "@/loop"},
         "@/loop: cannot be written (Too many levels of symbolic links).\n"},
        {{"map", "--out", "@/loop"},
         "@/loop: cannot be written (Too many levels of symbolic links).\n"},
        {{"run", "@/s.ctl", "--datapoints-out", "@/loop"},
         "@/loop: cannot be written (Too many levels of symbolic links).\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(commandLine(row.args));
        const Result r = runTarvo(at(row.args, dir.path()));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(messages(r), "tarvo: " + at(row.message, dir.path()));
    }
    EXPECT_EQ(dir.read("lib.so"), "not a library");
    EXPECT_EQ(dir.read("s.ctl"), inMain("DebugN(\"ran\");"));
    EXPECT_EQ(dir.read("dp.json"), R"({"D.A": 5})");
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
}

// --datapoints-out - writes the store to standard output, after what the script printed.
TEST(HostHardening, DatapointsOutDashIsStandardOutput) {
    TempDir dir;
    dir.write("s.ctl", inMain("DebugN(\"ran\");"));
    dir.write("dp.json", R"({"D.A": 5})");
    // In the test's folder, where a file named - would be written.
    const Result r =
        runShell("cd @ && tarvo run s.ctl --datapoints dp.json --datapoints-out -", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[\"ran\"]\n{\n  \"D.A\": 5\n}\n");
    EXPECT_FALSE(std::ifstream(dir.path() + "/-").good());
}

// A signal during a save (here the file size limit's) leaves no temporary file; the failure is
// one sentence.
TEST(HostHardening, ASignalDuringASaveLeavesNoTemporaryFile) {
    TempDir dir;
    dir.write("s.ctl", inMain("dpSet(\"D.A\", 9);"));
    dir.write("dp.json", R"({"D.A": 5})");
    const char* const lines[] = {
        "ulimit -f 0; tarvo start 0 --out @/x.bin",
        "ulimit -f 0; tarvo map --out @/x.md",
        "ulimit -f 0; tarvo run @/s.ctl --datapoints @/dp.json --datapoints-out @/x.json",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const Result r = runShell(line, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(messages(r).find("cannot be written (File too large).\n"), std::string::npos)
            << r.err;
        EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
    }
}

// A value nested as deep as the runner allows is saved in a form that reads back.
TEST(HostHardening, TheDeepestValueThatAScriptBuildsIsSavedAndReadBack) {
    TempDir dir;
    // Each turn adds a dyn and an anytype: 50 turns are the 100 levels that the runner allows.
    const auto build = [](int turns) {
        return inMain("anytype a = 1;\nfor (int i = 1; i < " + std::to_string(turns) +
                      "; i++)\na = makeDynAnytype(a);\ndpSet(\"D.A\", a);");
    };
    const std::string store = dir.write("dp.json", R"({"D.A": 0})");
    const Result deeper = runTarvo({"run", dir.write("deeper.ctl", build(51)), "--datapoints",
                                    store, "--datapoints-out", dir.path() + "/none.json"});
    ASSERT_EQ(deeper.status, 3) << deeper.err;
    const Result saved = runTarvo({"run", dir.write("build.ctl", build(50)), "--datapoints", store,
                                   "--datapoints-out", dir.path() + "/deep.json"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const Result read =
        runTarvo({"run", dir.write("read.ctl", inMain("anytype a;\ndpGet(\"D.A\", a);")),
                  "--datapoints", dir.path() + "/deep.json"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(messages(read), "");
}

// File names and texts from outside reach messages, report lines and the page escaped and cut:
// no control character, no invalid UTF-8, no name of hundreds of bytes.
TEST(HostHardening, TextsFromOutsideAreEscapedAndCut) {
    TempDir dir;
    const std::string odd = "a\x1b[31mb\x01\xff";  // an escape code, a control byte, no UTF-8
    dir.write(odd + ".ctl", "main() {\nint x = ;\n}\n");
    dir.write(odd + "-uses.ctl", "main() {\n  sprintf(\"%d\", 1);\n}\n");
    dir.write(odd + ".hex", "02 00 0F 00 E3 01");
    dir.write("good.hex", "01 00 0F 00 E3 01");
    std::string deep = dir.path();
    for (int i = 0; i < 3; ++i) {
        deep += "/" + std::string(200, 'd');
        mkdir(deep.c_str(), 0755);
    }
    const std::string longScript = deep + "/s.ctl";
    dir.write(longScript.substr(dir.path().size() + 1), "main() {\nint x = ;\n}\n");
    struct Row {
        const char* what;
        std::vector<std::string> args;
        std::string shows;  // a part of standard error that must be there
        int status = 2;
    } rows[] = {
        {"a script's name in its error",
         {"run", "@/" + odd + ".ctl"},
         "@/a\\e[31mb\\x01\\xFF.ctl:2:"},
        {"a script's name in its warning",
         {"run", "@/" + odd + "-uses.ctl"},
         "@/a\\e[31mb\\x01\\xFF-uses.ctl:2:3: sprintf() without",
         0},
        {"a long script name is cut", {"run", longScript}, "dddd...:2:"},
        {"an option value that the command line refuses", {"map", "--format", odd}, "a\\e[31mb"},
        {"diff's names in its refusal", {"diff", "@/" + odd + ".hex", kBoard}, "a\\e[31mb"},
        {"diff's report lines",
         {"diff", "@/good.hex", "@/" + odd + ".hex"},
         "error: @/a\\e[31mb\\x01\\xFF.hex: offset 0: ",
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Result r = runTarvo(at(row.args, dir.path()));
        EXPECT_EQ(r.status, row.status);
        const std::string all = r.out + r.err;
        EXPECT_TRUE(cleanText(all)) << all;
        EXPECT_NE(all.find(at(row.shows, dir.path())), std::string::npos) << all;
        EXPECT_LT(all.size(), 600u) << all;
    }

    // The page declares UTF-8 and holds only it, whatever the board file is called.
    const std::string board = dir.path() + "/" + odd + ".json";
    ASSERT_EQ(runShell("cp " + kBoard + " '" + board + "'", dir.path()).status, 0);
    const Result page = runTarvo({"simulate", board, "--html", "-"});
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.out.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_TRUE(cleanText(page.out));
    EXPECT_NE(page.out.find("a\\e[31mb\\x01\\xFF.json"), std::string::npos);
}

// A foreign library's version texts are shown escaped: its bytes cannot drive the terminal.
TEST(HostHardening, AForeignLibrarysVersionIsShownEscaped) {
    const Result r = runTarvo({"--library", FAKE_EXT_ESCAPES, "--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(cleanText(r.out + r.err)) << r.out << r.err;
    EXPECT_NE(r.out.find("library version string: \\e[31m307000.100\\nred\n"), std::string::npos)
        << r.out;
}

// Numeric options are read by one reader: a whole number in range, or our own sentence.
TEST(HostHardening, NumericOptionsAreReadByOneReader) {
    TempDir dir;
    const std::string loop = dir.write("loop.ctl", inMain("while (TRUE) {}"));
    const std::string range = "expected a whole number from 1 to 18446744073709551615";
    const char* const refused[] = {
        "0",  "-1",  "abc", "",   "18446744073709551616", "99999999999999999999999",
        "0x", "1e3", " 5",  "5 ",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        const Result r = runTarvo({"run", loop, "--max-steps", text});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(messages(r), "tarvo: --max-steps \"" + std::string(text) + "\": " + range +
                                   " (see tarvo run --help).\n");
    }
    // The largest value is taken and so is hex; a small limit stops the loop.
    const std::string done = dir.write("done.ctl", inMain("DebugN(1);"));
    EXPECT_EQ(runTarvo({"run", done, "--max-steps", "18446744073709551615"}).status, 0);
    EXPECT_EQ(runTarvo({"run", done, "--max-steps", "0x10"}).status, 0);
    const Result stopped = runTarvo({"run", loop, "--max-steps", "5"});
    EXPECT_EQ(stopped.status, 3);
}

}  // namespace
