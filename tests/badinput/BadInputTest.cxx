// The tarvo program on bad input of every kind: binary, huge and truncated files, wrong shapes
// and types, bad hex, usage faults, broken batch lines. Each must give exit status 2 and one
// short sentence, and leave standard output without a partial result.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/RunTarvo.hxx"

namespace {

using hosttest::at;
using hosttest::commandLine;
using hosttest::messages;
using hosttest::Result;
using hosttest::runTarvo;
using hosttest::TempDir;

// The exit status for input that cannot be used at all. In batch mode it is also the status of a
// run whose other calls succeeded, since one broken line is enough to set it.
constexpr int kBadInput = 2;
// The exit status when the input could be read but the sequence in it is faulty. Such a fault is a
// result, so the tests look for it in the output and expect no messages.
constexpr int kFinding = 1;
// A sentence may name a file of the test directory; beyond that it stays this short, so that
// no message echoes a large part of its input.
constexpr std::size_t kSentenceLength = 300;

// Splits on '\n' only and drops it. A final newline adds no empty line, so "a\n" gives one line,
// "a\n\nb" gives three and an empty text gives none. The tests rely on this when they compare the
// number of lines with 1 or 2. A last line without a newline still counts.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// What makes a message one short sentence: one line that ends with '.', no control character,
// no more than kSentenceLength characters beyond the names of the test directory.
void expectSentence(const std::string& sentence, const std::string& dir) {
    // The check for an empty sentence must come first, because back() on an empty string is
    // undefined. The checks here are EXPECT, so one bad sentence reports every rule it breaks.
    EXPECT_TRUE(!sentence.empty() && sentence.back() == '.') << "not a sentence";
    EXPECT_EQ(sentence.find('\n'), std::string::npos) << "more than one line";
    bool control = false;
    std::size_t dirs = 0;
    // The loop variable is unsigned so that bytes from 0x80 up stay large. With a signed char they
    // would be negative, fall below 0x20, and a file name in valid UTF-8 would count as control
    // characters.
    for (unsigned char c : sentence)
        control = control || c < 0x20 || c == 0x7F;
    // Counts how often the directory name occurs, because a sentence may name two files, as the
    // one about dp-twice.json does. With an empty dir the search matches at each position and once
    // at the end, then stops; the count is large but is multiplied by a size of 0 below.
    for (std::size_t p = sentence.find(dir); p != std::string::npos; p = sentence.find(dir, p + 1))
        ++dirs;
    EXPECT_FALSE(control) << "a control character in the sentence";
    // The limit grows with the length of the temporary path, so the result does not depend on
    // where the directory lies. With a path of 20 characters named twice, the limit is 300 + 2 *
    // 20 = 340.
    EXPECT_LE(sentence.size(), kSentenceLength + dirs * dir.size())
        << "a sentence of " << sentence.size() << " characters";
}

// Files of every kind of bad content, named by what is wrong with them.
void writeBadFiles(const TempDir& dir) {
    // The explicit length is needed because the text starts with a NUL: built from the bare
    // literal, the string would be empty and the file would test something else.
    dir.write("binary.json", std::string("\0\xff\x10\x02 binary", 10));
    // The object takes 17 characters, so the NUL stands at column 18, where the row expects the
    // complaint. The length 25 is 17 for the object, 1 for the NUL, 2 for the bytes FF FE and 5
    // for " tail". Change the object and both numbers change.
    dir.write("nul-tail.json", std::string("{\"mode\": \"ALICE\"}\0\xff\xfe tail", 25));
    // The wrong letter follows 5,000,000 blanks, hence column 5000001 in the expected sentence.
    dir.write("huge-blank.json", std::string(5'000'000, ' ') + "x");
    dir.write("huge-string.json", "{\"mode\": \"" + std::string(2'000'000, 'A'));
    // The expected place is column 129: 128 open brackets are accepted and the next one is
    // refused, long before the end of the file.
    dir.write("huge-nesting.json", std::string(3'000'000, '['));
    // The byte C3 opens a two-byte UTF-8 character, but 28 cannot continue one. C3 is at column
    // 11, and the error is expected at the byte that breaks the character, column 12.
    dir.write("bad-utf8.json", "{\"mode\": \"\xc3\x28\"}");
    dir.write("trailing.json", "{} x");
    dir.write("mode-number.json", "{\"mode\": 1}");
    // The JSON itself is valid here; only the name is refused. The expected column 12 is the
    // opening quote of the value, not the colon inside it. The other rows about a wrong value also
    // expect the place where that value starts.
    dir.write("system-colon.json", "{\"system\": \"System:1\"}");
    dir.write("row-string.json", "{\"egress\": [\"x\"]}");
    dir.write("format-number.json",
              "{\"channel\": [{\"element\": \".E\", \"value\": \"x\", \"format\": 5}]}");
    dir.write("prom-text.json", "{\"prom\": \"01 02 zz\"}");
    dir.write("prom-negative.json", "{\"prom\": [0, -1]}");
    dir.write("prom-fraction.json", "{\"prom\": [1.5]}");
    // Nothing stands where the value should be, so the expected place is the opening brace of the
    // row, column 13.
    dir.write("enable-no-value.json", "{\"enable\": [{\"element\": \".0_1\"}]}");
    dir.write("mask-number.json",
              "{\"mask\": [{\"element\": \".M\", \"masks\": [\"0 0 1 1\", 7]}]}");
    // The text before the brackets takes 12 characters and its '{' is already one level. The 128th
    // '[' is therefore level 129 and stands at column 12 + 128 = 140. This shows that the
    // enclosing object counts towards the same limit as in huge-nesting.json. The brackets are
    // balanced, so depth is the only fault.
    dir.write("deep-rows.json",
              "{\"channel\": " + std::string(200, '[') + std::string(200, ']') + "}");
    dir.write("datapoints-binary.json", std::string("\x01\x02\x03", 3));
    dir.write("odd.hex", "01 00 0F 00 E3 0");
    // A well-formed object, so that the rows that use it as both input and --out can fail only
    // because the two are the same file.
    dir.write("board.json", "{}");
    // The second key stands on its own line, after one blank, so that the two places in the
    // expected sentence differ in line as well: 1:2 and 2:2.
    dir.write("dp-twice.json", "{\"System1:T.S\": 1,\n \"T.S\": 2}");
    // The file holds the six characters of a JSON escape, not a raw ESC byte. The control
    // character appears only once the JSON is decoded, so the name check has to catch it and not
    // the JSON parser.
    dir.write("dp-control.json", "{\"System1:T\\u001b.S\": 1}");
    // JSON forbids raw characters below 0x20 in a string, so these are written as JSON escapes;
    // raw ones would make the file invalid JSON and never reach the name check. DEL is the
    // exception: its single backslash makes the C++ compiler put the character itself into the
    // file, which JSON allows.
    const std::pair<const char*, const char*> controls[] = {{"nul", "\\u0000"}, {"tab", "\\t"},
                                                            {"newline", "\\n"}, {"esc", "\\u001b"},
                                                            {"del", "\u007f"},  {"cr", "\\r"}};
    // Each pair gives two files, such as system-tab.json and board-tab.json. The rows of the test
    // spell these names out, so a renamed entry here must be renamed there too.
    for (const auto& [name, escape] : controls) {
        dir.write(std::string("system-") + name + ".json",
                  std::string("{\"system\": \"Sys") + escape + "tem1\"}");
        dir.write(std::string("board-") + name + ".json",
                  std::string("{\"board\": \"Tarvo") + escape + "01\"}");
    }
    // Copies the real library byte by byte, hence the binary mode. The row that gives one library
    // as both --library and --out works on this copy, so a run that did write the result would
    // spoil only the copy. TARVO_LIBRARY must be defined as a path when this is compiled.
    std::ifstream lib(TARVO_LIBRARY, std::ios::binary);
    dir.write("ext.so", std::string(std::istreambuf_iterator<char>(lib), {}));
}

// Table test: each row is one run of the program, and all rows share one directory that is filled
// once. A row must therefore leave the files as they were, or later rows would test other content.
TEST(BadInput, ExitTwoWithOneShortSentenceAndNothingOnStandardOutput) {
    // One row reaches board.json by a second name and cuts the first five characters off this
    // path. For /tmp/abc it builds /tmp/abc/../abc/./board.json, which is the same file. That
    // works only while the directory lies directly in a parent whose path, with its slash, has
    // five characters, like /tmp/.
    TempDir dir;
    writeBadFiles(dir);
    // The rows are filled by position, so the order of the fields matters. The text in says may be
    // any part of the sentence: some rows give the exact line and column, others only the words
    // that tell the fault from its neighbours.
    struct Row {
        const char* kind;               // the kind of bad input the row guards against
        std::vector<std::string> args;  // '@' stands for the test directory
        std::string input;              // standard input
        const char* says;               // what the sentence holds; '@' as in args
    } rows[] = {
        {"a binary file that begins with a NUL",
         {"configure", "@/binary.json"},
         "",
         "@/binary.json:1:1: not valid JSON"},
        {"valid JSON followed by a NUL and binary bytes, which must not be cut off unseen",
         {"configure", "@/nul-tail.json"},
         "",
         "@/nul-tail.json:1:18: "},
        {"a huge file of blanks and one wrong letter: the place, not an echo of the input",
         {"reset", "@/huge-blank.json"},
         "",
         "@/huge-blank.json:1:5000001: not valid JSON"},
        {"a huge string that never ends",
         {"configure", "@/huge-string.json"},
         "",
         "@/huge-string.json:1:"},
        {"a huge file of '[' that would exhaust the stack",
         {"check", "@/huge-nesting.json"},
         "",
         "@/huge-nesting.json:1:129: nested deeper"},
        {"nesting too deep inside a board's rows",
         {"configure", "@/deep-rows.json"},
         "",
         "@/deep-rows.json:1:140: nested deeper"},
        {"a string that is not UTF-8",
         {"configure", "@/bad-utf8.json"},
         "",
         "@/bad-utf8.json:1:12: not valid JSON"},
        {"text after the board object",
         {"check", "@/trailing.json"},
         "",
         "@/trailing.json:1:4: not valid JSON"},
        {"a mode that is a number",
         {"simulate", "@/mode-number.json"},
         "",
         "@/mode-number.json:1:10: expected a string"},
        {"a system name with ':'",
         {"configure", "@/system-colon.json"},
         "",
         "@/system-colon.json:1:12: expected a name"},
        {"a settings row that is a string",
         {"reset", "@/row-string.json"},
         "",
         "@/row-string.json:1:13: expected a row"},
        {"a format that is a number",
         {"configure", "@/format-number.json"},
         "",
         "@/format-number.json:1:56: expected a string"},
        {"a PROM text that is not hex bytes",
         {"reset", "@/prom-text.json"},
         "",
         "@/prom-text.json:1:10: expected a list of PROM bytes or a hex text"},
        {"an enable row without its value",
         {"configure", "@/enable-no-value.json"},
         "",
         "@/enable-no-value.json:1:13: this enable row has no \"value\""},
        {"a mask text that is a number",
         {"configure", "@/mask-number.json"},
         "",
         "@/mask-number.json:1:50: expected a string"},
        {"a negative PROM byte",
         {"reset", "@/prom-negative.json"},
         "",
         "@/prom-negative.json:1:14: expected a PROM byte"},
        {"a PROM byte with a fraction",
         {"reset", "@/prom-fraction.json"},
         "",
         "@/prom-fraction.json:1:11: expected a PROM byte"},
        {"a REGIN with a leading blank",
         {"start", " 1"},
         "",
         "REGIN \" 1\": expected a 16-bit register value"},
        {"an empty REGIN", {"stop", ""}, "", "REGIN \"\": expected a 16-bit register value"},
        {"a datapoints file that is missing",
         {"status", "X", "--datapoints", "@/missing.json"},
         "",
         "@/missing.json: cannot be opened"},
        {"a datapoints file of binary bytes",
         {"status", "X", "--datapoints", "@/datapoints-binary.json"},
         "",
         "@/datapoints-binary.json:1:1: not valid JSON"},
        {"a sequence file that is missing",
         {"simulate", "--sequence", "@/missing.hex"},
         "",
         "@/missing.hex: cannot be opened"},
        {"hex on standard input with a letter that is no digit",
         {"decode"},
         "01 00 zz",
         "hex text: 'z' is not a hex digit at offset 6 (standard input)"},
        {"a 0x without digits",
         {"decode", "0x"},
         "",
         "hex text: 0x without digits at offset 0 (argument 1)"},
        {"a hex sequence file with an odd number of digits",
         {"simulate", "--sequence", "@/odd.hex"},
         "",
         "hex text: odd number of digits"},
        {"an unknown option", {"start", "0", "--frob"}, "", "--frob"},
        {"an option without its value", {"start", "0", "--out"}, "", "--out needs a value (FILE)"},
        {"a device that never ends, which must not take all memory",
         {"check", "/dev/zero"},
         "",
         "/dev/zero: is larger than 64 MiB"},
        {"a library that is a JSON file",
         {"--library", "@/mode-number.json", "start", "0"},
         "",
         "the library @/mode-number.json cannot be loaded"},
        {"a library that is a directory",
         {"--library", "@", "start", "0"},
         "",
         "the library @ cannot be loaded"},
        {"a result file that cannot be written: the result is not printed either",
         {"start", "0", "--out", "@"},
         "",
         "@: cannot be written"},
        {"a result file that is the board file read",
         {"configure", "@/board.json", "--out", "@/board.json"},
         "",
         "@/board.json: is an input of this run"},
        {"a result file that is the board file under another name",
         {"configure", "@/board.json", "--out", "@/../" + dir.path().substr(5) + "/./board.json"},
         "",
         "/./board.json: is an input of this run"},
        {"a result file that is the library loaded",
         {"--library", "@/ext.so", "start", "0", "--out", "@/ext.so"},
         "",
         "@/ext.so: is an input of this run"},
        {"a result file without a name", {"start", "0", "--out", ""}, "", "--out: "},
        {"a library named without a slash is a file of the working directory, not a system "
         "library",
         {"--library", "libc.so.6", "start", "0"},
         "",
         "the library ./libc.so.6 cannot be loaded"},
        {"the name of the real library without a slash, from another directory",
         {"--library", "oxTarvoExt.so", "start", "0"},
         "",
         "the library ./oxTarvoExt.so cannot be loaded"},
        {"a file name with a line break and an escape sequence",
         {"check", "@/a\n\x1b[2Jb.json"},
         "",
         "@/a\\n\\e[2Jb.json: cannot be opened"},
        {"a file name of bytes that are no UTF-8 and control characters",
         {"configure", "@/\xff\xc3\x28\t\x7f\xc2\x85.json"},
         "",
         "@/\\xFF\\xC3(\\x09\\x7F\\xC2\\x85.json: cannot be opened"},
        {"a file name of valid UTF-8 is shown as it is",
         {"check", "@/\xc3\xa9t\xc3\xa9.json"},
         "",
         "@/\xc3\xa9t\xc3\xa9.json: cannot be opened"},
        {"a file name of a thousand letters is cut short",
         {"simulate", "--sequence", "@/" + std::string(1000, 'n')},
         "",
         "nnn...: cannot be opened"},
        {"a library name with an escape sequence",
         {"--library", "@/\x1b]0;x\x07.so", "start", "0"},
         "",
         "the library @/\\e]0;x\\x07.so cannot be loaded"},
        {"one element under two spellings of its system in a datapoints file",
         {"status", "T.S", "--datapoints", "@/dp-twice.json"},
         "",
         "@/dp-twice.json:2:2: \"T.S\" names the same element as \"System1:T.S\" at "
         "@/dp-twice.json:1:2"},
        {"a datapoint element name with an escape character",
         {"status", "T.S", "--datapoints", "@/dp-control.json"},
         "",
         "@/dp-control.json:1:2: \"System1:T\\e.S\" is not a datapoint element name"},
        {"a dpe argument with a tab",
         {"call", "oxTarvoExt_unpackIngressStatus", "{\"dpe\": \"System1:T\\t.S\"}"},
         "",
         "argument 1, column 9: \"System1:T\\x09.S\" is not a datapoint element name"},
        {"a system name with a NUL",
         {"configure", "@/system-nul.json"},
         "",
         "@/system-nul.json:1:12: expected a name without"},
        {"a system name with a tab", {"reset", "@/system-tab.json"}, "", "expected a name"},
        {"a system name with a line break",
         {"check", "@/system-newline.json"},
         "",
         "expected a name"},
        {"a system name with ESC", {"simulate", "@/system-esc.json"}, "", "expected a name"},
        {"a system name with DEL", {"configure", "@/system-del.json"}, "", "expected a name"},
        {"a system name with a carriage return",
         {"configure", "@/system-cr.json"},
         "",
         "expected a name"},
        {"a board name with a NUL",
         {"configure", "@/board-nul.json"},
         "",
         "@/board-nul.json:1:11: expected a name without"},
        {"a board name with a tab", {"check", "@/board-tab.json"}, "", "expected a name"},
        {"a board name with a line break",
         {"configure", "@/board-newline.json"},
         "",
         "expected a name"},
        {"a board name with ESC", {"configure", "@/board-esc.json"}, "", "expected a name"},
        {"a board name with DEL", {"configure", "@/board-del.json"}, "", "expected a name"},
        {"words after '--' for a verb other than call",
         {"start", "0", "--", "5"},
         "",
         "unexpected argument \"5\""},
    };
    for (const Row& row : rows) {
        // Adds the kind and the command line to each failure below, since all rows fail at the
        // same source lines.
        SCOPED_TRACE(std::string(row.kind) + ": " + commandLine(row.args));
        const Result r = runTarvo(at(row.args, dir.path()), row.input);
        EXPECT_EQ(r.status, kBadInput);
        // Also covers the rows where --out cannot be used: the result must not fall back to
        // standard output.
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> said = linesOf(messages(r));
        EXPECT_EQ(said.size(), 1u) << messages(r).substr(0, 400);
        // Leaves this row but not the test, so the remaining rows still run. It also guards
        // said[0] below, which does not exist when nothing was said.
        if (said.size() != 1)
            continue;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. It tells a message of the program from a line that a library or the runtime
        // printed.
        EXPECT_EQ(said[0].rfind("tarvo: ", 0), 0u) << "not a message of the host";
        expectSentence(said[0], dir.path());
        EXPECT_NE(said[0].find(at(row.says, dir.path())), std::string::npos)
            << said[0].substr(0, 400);
    }
}

// Each row sends a broken line followed by a good call in one run. Two lines must come back in the
// same order: an error object for the first and the plain result for the second.
TEST(BadInput, BatchLineOfAnyKindGetsOneErrorLineAndTheBatchGoesOn) {
    // A line must not contain a newline, or the batch would see more than two lines and the count
    // of answers would be off. Lines with a NUL need a std::string with an explicit length: 20 is
    // the NUL plus the 19 characters of the call.
    struct Row {
        const char* kind;  // the kind of broken line the row guards against
        std::string line;
        const char* says;  // how the error sentence begins
    } rows[] = {
        {"text after the call", "[\"oxTarvoExt_init\"] x", "line 1, column 21: not valid JSON"},
        {"null instead of a call", "null", "line 1: expected a call"},
        {"control bytes", "\x01\x02", "line 1, column 1: not valid JSON"},
        {"a NUL before the call", std::string("\0[\"oxTarvoExt_init\"]", 20),
         "line 1, column 1: not valid JSON"},
        {"a NUL and more bytes after a call, which must not be cut off unseen",
         "[\"oxTarvoExt_init\"]" + std::string("\0 tail", 6), "line 1"},
        {"nesting that would exhaust the stack", std::string(140, '['),
         "line 1, column 129: nested deeper"},
        {"a huge string that never ends: the place, not an echo of the line",
         "[\"oxTarvoExt_init\", \"" + std::string(100'000, 'A'),
         "line 1, column 21: not valid JSON: the text in double quotes that starts here has no "
         "closing"},
        {"a huge run of blanks before a wrong letter", std::string(200'000, ' ') + "x",
         "line 1, column 200001: not valid JSON"},
        {"a string that is not UTF-8", "[\"oxTarvoExt_init\", \"\xc3\x28\"]",
         "line 1, column 23: not valid JSON"},
        {"an argument object with two keys",
         "[\"oxTarvoExt_makeStartSequence\", {\"any\": 1, \"char\": 2}]",
         "line 1, column 34: expected {\"char\": N}"},
        {"a call cut short", "[\"oxTarvoExt_init\"", "line 1, column 19: not valid JSON"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const Result r = runTarvo({"call", "--batch"}, row.line + "\n[\"oxTarvoExt_init\"]\n");
        // The status stays 2 although the last call succeeds, so a good line does not hide an
        // earlier broken one.
        EXPECT_EQ(r.status, kBadInput);
        const std::vector<std::string> out = linesOf(r.out);
        EXPECT_EQ(out.size(), 2u) << r.out.substr(0, 400);
        if (out.size() != 2)
            continue;
        // The last argument turns exceptions off: text that is no JSON gives a discarded value,
        // for which is_object() is false. The row then fails with its text shown instead of ending
        // the whole test with an exception.
        const nlohmann::json error = nlohmann::json::parse(out[0], nullptr, false);
        // The order matters: operator[] on a const object requires that the key exists, so
        // contains() must be asked first. The size check rejects an error line that carries
        // further keys.
        const bool errorLine = error.is_object() && error.size() == 1 && error.contains("error") &&
                               error["error"].is_string();
        EXPECT_TRUE(errorLine) << out[0].substr(0, 400);
        if (!errorLine)
            continue;
        const std::string sentence = error["error"].get<std::string>();
        // No directory is involved, so the name is empty and the limit is a flat 300 characters.
        // The sentence is checked after JSON decoding, so an escaped line break or control
        // character inside it is found as well.
        expectSentence(sentence, "");
        // Here the text must stand at the start, which is stricter than in the file rows: each
        // sentence has to open with the number of the batch line.
        EXPECT_EQ(sentence.rfind(row.says, 0), 0u) << sentence.substr(0, 400);
        EXPECT_EQ(out[1], "0");  // the next call still runs
        // A count of 1 shows that the broken line called nothing. Several rows begin with a
        // complete call to the same function; had it run before the rest of the line was refused,
        // there would be a second entry. The exact comparison also rules out a message from the
        // program itself.
        EXPECT_EQ(messages(r), "oxTarvoExt_init() entered. Count = 1\n");
    }
}

// These inputs can be read, so the fault is part of the result: the status is 1, the text is in
// the output and there are no messages. That is the opposite of the first test, where the output
// stays empty.
TEST(BadInput, BrokenSequencesAreFindingsThatNameTheirOffset) {
    TempDir dir;
    // Byte 0 is the count, byte 1 the padding, and the first record starts at offset 2. Only three
    // bytes of it are here, so the fault is reported at offset 2. The explicit length keeps the
    // bytes after the first 00.
    dir.write("truncated.bin", std::string("\x01\x00\x0F\x00\xE3", 5));
    // The record 0F 00 E3 01 is complete, but the count says 2. The fault is reported at offset 0,
    // where the count stands, and not at the end of the data.
    dir.write("count.bin", std::string("\x02\x00\x0F\x00\xE3\x01", 6));
    struct Row {
        const char* kind;  // the fault of the sequence
        std::vector<std::string> args;
        std::string input;
        const char* error;  // the line that reports the fault
    } rows[] = {
        {"a truncated record on standard input",
         {"decode", "--binary"},
         std::string("\x01\x00\x0F\x00\xE3", 5),
         "error: offset 2: record 1 is truncated"},
        {"a non-zero header padding byte on standard input",
         {"decode", "--binary"},
         std::string("\x01\x07", 2),
         "error: offset 1: "},
        {"a count that disagrees with the records, in a file",
         {"simulate", "--binary", "--sequence", "@/count.bin"},
         "",
         "offset 0: "},
        {"a truncated record, in a file",
         {"simulate", "--binary", "--sequence", "@/truncated.bin"},
         "",
         "offset 2: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const Result r = runTarvo(at(row.args, dir.path()), row.input);
        EXPECT_EQ(r.status, kFinding);
        // Searches anywhere in the output, because the report may hold more than the line with the
        // fault.
        EXPECT_NE(r.out.find(row.error), std::string::npos) << r.out;
        EXPECT_EQ(messages(r), "");
    }
}

// Unlike the broken lines above, an overlong line ends the batch. The good call before it must
// still be answered, and the one after it must not run.
TEST(BadInput, BatchLineWithoutEndStopsTheBatchWithOneErrorLine) {
    // Longer than any call can be: where the next call starts cannot be known, so the batch
    // ends there instead of reading on without bound.
    const std::string endless(std::size_t{17} << 20, ' ');
    // The middle line has 17 * 1,048,576 = 17,825,792 blanks, more than the 16 MiB (16,777,216)
    // named in the expected error. The same call stands before and after it, so the answers show
    // how far the batch came.
    const Result r = runTarvo({"call", "--batch"},
                              "[\"oxTarvoExt_init\"]\n" + endless + "\n[\"oxTarvoExt_init\"]\n");
    EXPECT_EQ(r.status, kBadInput);
    const std::vector<std::string> out = linesOf(r.out);
    // ASSERT may end the test here, since there are no further rows to run, and it protects the
    // two index accesses below.
    ASSERT_EQ(out.size(), 2u) << r.out.substr(0, 400);
    EXPECT_EQ(out[0], "0");
    EXPECT_EQ(out[1], "{\"error\":\"line 2: longer than 16 MiB; the batch stops here.\"}");
    // A single entry with count 1 shows that the third line was not run.
    EXPECT_EQ(messages(r), "oxTarvoExt_init() entered. Count = 1\n");
}

}  // namespace
