// tarvo run end to end: a table of small scripts with what they print and how they end, the
// example board script against the configure and reset verbs, and the datapoints round trip.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/host/RunTarvo.hxx"
#include "tests/host/ScriptRows.hxx"

namespace {

using hosttest::messages;
using hosttest::Result;
using hosttest::runTarvo;
using hosttest::TempDir;

// The directory comes in as a macro from the build, so the example files are read where they lie
// in the source tree. It is wrapped in std::string first because two C strings cannot be joined
// with +.
const std::string kExamples = std::string(TARVO_SOURCE_DIR) + "/examples";

// A script whose main() holds body, which starts at line 2, column 1.
std::string inMain(const std::string& body) {
    return "main() {\n" + body + "\n}\n";
}

// A datapoints file for the rows that read and write the store.
const char* const kStore = R"({"D.A": 5, "D.B": "x", "D.S": 2.5, "D.Empty": null})";

using Row = hosttest::ScriptRow;

// Gives a whole table the same store, written as dp.json and passed with --datapoints. No row asks
// for --datapoints-out, so a dpSet in one row is not seen by another: one row sets D.A to 9, and a
// later one still reads 5. The values in a row are its title, the script, the expected output, the
// exit status, the expected messages and, where needed, further options.
void runRows(const std::vector<Row>& rows) {
    hosttest::runScriptRows(rows, {{"dp.json", kStore}}, {"--datapoints", "DIR/dp.json"});
}

// Two layers of escapes meet in these strings. "\xC3\xA4" puts two raw bytes into the script,
// while "\\xC3\\xA4" leaves the escape for the script's own reader to decode. Some expected texts
// are split after such a byte, as in "\xC3\xA4" "B": a C++ hex escape takes in every hex digit
// that follows, so B or b would become part of the number without the split.
TEST(RunScript, TypesAndConversions) {
    // Some results to trace by hand: 0x7fffffff * 2 is 4294967294, which wraps to -2 in 32 bits. 1
    // << 33 gives 2, because only the count modulo 32 is used, which is 1. DebugN shows a char as
    // two hex digits, so 65 in a char prints as 41, yet 'A' + 1 is an int and prints as 66.
    // Joining goes from the left: 1 + 2 + "a" adds first and gives "3a", while "a" + 1 + 2 gives
    // "a12".
    runRows({
        {"assignment converts to the declared type",
         inMain("int i = \"42\"; float f = \"2.5\"; bool b = \"FALSE\"; string s = 7; char c = "
                "65;\nDebugN(i, f, b, s, c);"),
         "[42][2.5][FALSE][\"7\"][41]\n", 0, ""},
        {"floats are truncated toward zero; a text that is no number gives 0",
         inMain("int i = 3.9, j = -3.9, k = \"x1\";\nDebugN(i, j, k);"), "[3][-3][0]\n", 0, ""},
        {"integers are 32 bits and wrap; hex literals up to 0xFFFFFFFF",
         inMain("int i = 2147483647;\ni++;\nDebugN(i, 0xFFFFFFFF, 0x7fffffff * 2);"),
         "[-2147483648][-1][-2]\n", 0, ""},
        {"+ joins texts from the left as soon as one side is a text",
         inMain("DebugN(\"a\" + 1 + 2, 1 + 2 + \"a\", \"x\" + 1.5 + TRUE);"),
         "[\"a12\"][\"3a\"][\"x1.5TRUE\"]\n", 0, ""},
        {"integer division truncates; a float on either side makes it a float",
         inMain("DebugN(7 / 2, -7 / 2, 7 % 3, -7 % 3, 7.0 / 2, 1 / 4.0);"),
         "[3][-3][1][-1][3.5][0.25]\n", 0, ""},
        {"bit operators on 32 bits, >> keeps the sign",
         inMain("DebugN(0xF0 | 0x0F, 0xFF & 0x0F, 5 ^ 1, ~0, 1 << 31, -16 >> 2, 1 << 33);"),
         "[255][15][4][-1][-2147483648][-4][2]\n", 0, ""},
        {"comparisons of numbers, of texts, and of a text with a number",
         inMain("DebugN(1 < 2, \"a\" < \"b\", 2 == 2.0, \"5\" == 5, 3 >= 4, \"ab\" != \"ab\");"),
         "[TRUE][TRUE][TRUE][TRUE][FALSE][FALSE]\n", 0, ""},
        {"! && || ?: and their short circuit",
         inMain("int n = 0;\nbool b = FALSE && (n++ > 0);\nb = TRUE || (n++ > 0);\n"
                "DebugN(n, !TRUE, TRUE && FALSE || TRUE, n ? \"y\" : \"n\", \"TRUE\" && 1);"),
         "[0][FALSE][TRUE][\"n\"][TRUE]\n", 0, ""},
        {"casts",
         inMain("DebugN((int)\"12\" + 1, (float)3 / 2, (string)5 + 5, (bool)0, (int)2.9, "
                "(bool)\"TRUE\");"),
         "[13][1.5][\"55\"][FALSE][2][TRUE]\n", 0, ""},
        {"getTypeName: declared types; an anytype or a value by what it holds",
         inMain("anytype a = 5; mixed m = \"x\"; dyn_dyn_string d; uint u;\n"
                "DebugN(getTypeName(a), getTypeName(m), getTypeName(d), getTypeName(u),\n"
                "       getTypeName(1.5), getTypeName(makeDynInt(1)), getTypeName('c'));"),
         "[\"int\"][\"string\"][\"dyn_dyn_string\"][\"uint\"][\"float\"][\"dyn_int\"][\"char\"]\n",
         0, ""},
        {"escapes in strings and chars, adjacent literals joined, comments skipped",
         inMain("/* a\n comment */ DebugN(strlen(\"a\\tb\\n\"), makeDynString(\"q\\\"x\" \"y\"), "
                "'\\x41', '\\n'); // end"),
         "[4][dyn_string 1 items\n     1: \"q\"xy\"\n][41][0A]\n", 0, ""},
        {"TRUE and FALSE, also in lower case, are 1 and 0 as numbers; a char is a number",
         inMain("DebugN(true, false, TRUE + 1, (int)TRUE, FALSE * 3, 'A' + 1, (int)'A', "
                "getTypeName('A' + 1));"),
         "[TRUE][FALSE][2][1][0][66][65][\"int\"]\n", 0, ""},
        {"a float beyond int gives the nearest limit; the string functions count bytes",
         inMain("int a = 1e20, b = -1e20;\nDebugN(a, b, strlen(\"\xC3\xA4\"), "
                "strlen(substr(\"\xC3\xA4x\", 1)));"),
         "[2147483647][-2147483648][2][2]\n", 0, ""},
        {"float is 64 bits; strtoupper and strtolower change ASCII letters, other bytes stay",
         inMain("DebugN(1.79769e+308, 1e-300 * 1e-8, 2.0 / 3, strtoupper(\"\\xC3\\xA4b\"), "
                "strtolower(\"\\xC3\\x84B\"));"),
         "[1.79769e+308][1e-308][0.666667][\"\xC3\xA4"
         "B\"][\"\xC3\x84"
         "b\"]\n",
         0, ""},
        {"an unassigned variable is its type's empty value",
         inMain("int i; float f; bool b; string s; dyn_int d; mapping m; time t; uint u; long l;\n"
                "DebugN(i, f, b, s, dynlen(d), mappinglen(m), t, u, l);"),
         "[0][0][FALSE][\"\"][0][0][1970.01.01 00:00:00.000][0][0]\n", 0, ""},
        {"a number, a bool and a char become text as DebugN shows them, a char as itself",
         inMain("string a = 100.0, b = 1234567.0, c = 0.00001, d = TRUE, e = 'A', f = -7;\n"
                "DebugN(a, b, c, d, e, f);"),
         "[\"100\"][\"1.23457e+06\"][\"1e-05\"][\"TRUE\"][\"A\"][\"-7\"]\n", 0, ""},
        {"an anytype changes its type with what is assigned to it",
         inMain("anytype a = 1;\na = \"text\";\nDebugN(a, getTypeName(a));\na = makeDynInt(3);\n"
                "DebugN(a, getTypeName(a), dynlen(a), a[1]);"),
         "[\"text\"][\"string\"]\n[dyn_int 1 items\n     1: 3\n][\"dyn_int\"][1][3]\n", 0, ""},
    });
}

// The expected texts pin the print layout as well as the values. A dyn prints its type and length,
// then one line per element, indented by five spaces for each level of nesting, so inner elements
// stand ten spaces in. An empty dyn has no line break before the closing bracket, and a nested dyn
// adds no blank line at its end. A change to the layout breaks rows in several of these tables at
// once.
TEST(RunScript, DynIndexingAndGrowth) {
    // In the copy row, t[1] takes the value of a while it is still 1, so the later a[1] = 4 shows
    // in neither t nor b. In the compound row, the second element goes from 2 to 7 with += 5 and
    // to 14 with <<= 1, while the first goes up to 2 and back to 1. In the nested row, writing
    // t[2][2] also creates t[1], but as an empty dyn of length 0.
    runRows({
        {"assigning past the end grows the dyn with empty elements of its type",
         inMain("dyn_int d;\nd[3] = 5;\ndyn_string s;\ns[2] = \"b\";\ndyn_bool b;\nb[2] = TRUE;\n"
                "DebugN(d, dynlen(d), s, b);"),
         "[dyn_int 3 items\n     1: 0\n     2: 0\n     3: 5\n][3][dyn_string 2 items\n     1: "
         "\"\"\n     2: \"b\"\n][dyn_bool 2 items\n     1: FALSE\n     2: TRUE\n]\n",
         0, ""},
        {"nested indexes grow both levels",
         inMain(
             "dyn_dyn_string t;\nt[2][2] = \"x\";\nDebugN(t, dynlen(t), dynlen(t[1]), t[2][2]);"),
         "[dyn_dyn_string 2 items\n     1: dyn_string 0 items\n     2: dyn_string 2 items\n        "
         "  1: \"\"\n          2: \"x\"\n][2][0][\"x\"]\n",
         0, ""},
        {"an element of a dyn_anytype is an anytype that keeps the value's class",
         inMain("dyn_anytype r;\nr[1] = 5;\nr[2] = \"x\";\nr[3] = makeDynInt(1, 2);\n"
                "DebugN(r, getTypeName(r[1]), getTypeName(r[3]), r[3][2]);"),
         "[dyn_anytype 3 items\n     1: 5\n     2: \"x\"\n     3: dyn_int 2 items\n          1: "
         "1\n          2: 2\n][\"int\"][\"dyn_int\"][2]\n",
         0, ""},
        {"elements are converted to the element type on assignment",
         inMain("dyn_string s = makeDynInt(1, 2);\ndyn_int i;\ni[1] = \"7\";\ni[2] = 2.5;\n"
                "DebugN(s, getTypeName(s), i);"),
         "[dyn_string 2 items\n     1: \"1\"\n     2: \"2\"\n][\"dyn_string\"][dyn_int 2 items\n   "
         "  1: 7\n     2: 2\n]\n",
         0, ""},
        {"a dyn is copied on assignment, not shared",
         inMain("dyn_int a = makeDynInt(1);\ndyn_int b = a;\nb[1] = 9;\ndyn_dyn_anytype t;\n"
                "t[1] = a;\na[1] = 4;\nDebugN(a, b, t);"),
         "[dyn_int 1 items\n     1: 4\n][dyn_int 1 items\n     1: 9\n][dyn_dyn_anytype 1 items\n   "
         "  1: dyn_anytype 1 items\n          1: 1\n]\n",
         0, ""},
        {"compound assignment and ++ on elements",
         inMain("dyn_int d = makeDynInt(1, 2);\nd[2] += 5;\nd[1]++;\n--d[1];\nd[2] <<= 1;\n"
                "DebugN(d);"),
         "[dyn_int 2 items\n     1: 1\n     2: 14\n]\n", 0, ""},
        {"a table row from makeDynAnytype, and a row built element by element, look alike",
         inMain("dyn_dyn_anytype t;\nt[1] = makeDynAnytype(dpId(\"D.A\"), \"v\");\n"
                "t[2][1] = dpId(\"D.A\");\nt[2][2] = \"v\";\n"
                "DebugN(t, getTypeName(t[1][1]), t[1] == t[2]);"),
         "[dyn_dyn_anytype 2 items\n     1: dyn_anytype 2 items\n          1: D.A\n          2: "
         "\"v\"\n     2: dyn_anytype 2 items\n          1: D.A\n          2: "
         "\"v\"\n][\"dpid\"][TRUE]\n",
         0, ""},
    });
}

// The first row depends on continue still running the i++ of the for loop, since the loop would
// hang at i = 1 otherwise. Odd values are skipped and 2 + 4 + 6 + 8 gives 20; 10 is the first even
// value above 8 and leaves the loop. Then k counts up to 3, and the do-while body runs once before
// its condition fails, which leaves 2.
TEST(RunScript, ControlFlow) {
    // In the switch on texts, "NAND" prints "n" and goes on to "after" 1. "ALICE" prints "a", and
    // its continue skips the rest of the turn, so there is no "after" 2. "x" matches no case and
    // there is no default, so only "after" 3 is printed. A continue that left just the switch
    // would add the missing line.
    runRows({
        {"for, while and do-while, with break and continue",
         inMain("int s = 0;\nfor (int i = 1; i <= 10; i++) {\nif (i % 2) continue;\nif (i > 8) "
                "break;\ns += i;\n}\nint k = 0;\nwhile (k < 3) k++;\ndo { k--; } while (k > "
                "10);\nDebugN(s, k);"),
         "[20][2]\n", 0, ""},
        {"switch: case lists fall through, break leaves, default takes the rest",
         inMain("for (int i = 1; i <= 4; i++) {\nswitch (i) {\ncase 1: DebugN(\"one\"); "
                "break;\ncase 2:\ncase 3: DebugN(\"two or three\", i); break;\ndefault: "
                "DebugN(\"other\", i);\n}\n}"),
         "[\"one\"]\n[\"two or three\"][2]\n[\"two or three\"][3]\n[\"other\"][4]\n", 0, ""},
        {"switch on texts; continue inside a switch goes to the loop",
         inMain("dyn_string m = makeDynString(\"NAND\", \"ALICE\", \"x\");\n"
                "for (int i = 1; i <= dynlen(m); i++) {\nswitch (m[i]) {\ncase \"ALICE\": "
                "DebugN(\"a\"); continue;\ncase \"NAND\": DebugN(\"n\");\n}\nDebugN(\"after\", "
                "i);\n}"),
         "[\"n\"]\n[\"after\"][1]\n[\"a\"]\n[\"after\"][3]\n", 0, ""},
        {"a block's variable hides an outer one only inside the block",
         inMain("int x = 1;\n{\nint x = 2;\nDebugN(x);\n}\nDebugN(x);"), "[2]\n[1]\n", 0, ""},
        {"a declaration in a loop starts afresh every turn",
         inMain("for (int i = 0; i < 2; i++) {\ndyn_int d;\nd[i + 1] = i;\nDebugN(d);\n}"),
         "[dyn_int 1 items\n     1: 0\n]\n[dyn_int 2 items\n     1: 0\n     2: 1\n]\n", 0, ""},
    });
}

// A reference stands for a variable and an index, not for an address in memory. It can therefore
// name an element that does not exist yet: b(d[2]) on an empty dyn passes through two functions,
// and only the assignment in the inner one makes d two elements long, with 0 as the first.
// Parameters without & get a copy, so keep() leaves d[1] at 0.
TEST(RunScript, FunctionsAndReferences) {
    // In the last row, dynClear empties g while x still names g[2]; writing 7 through x then grows
    // g again to 0 and 7. In the globals row, h is worked out while g is 2 and stays 6 after f()
    // raises g to 3. The returned 12 becomes the text "12", so adding 1 gives "121" and not 13. A
    // main that returns 4 ends the program with status 1, not with 4.
    runRows({
        {"recursion and a return value",
         "int fact(int n) { return n <= 1 ? 1 : n * fact(n - 1); }\nmain() { DebugN(fact(10)); }\n",
         "[3628800]\n", 0, ""},
        {"& parameters write the caller's variable and element; others get copies",
         "void inc(int &x) { x++; }\nvoid fill(dyn_int &d) { d[2] = 7; }\n"
         "void keep(dyn_int d) { d[1] = 5; }\n"
         "main() {\nint a = 1;\ninc(a);\ndyn_int d;\nfill(d);\ninc(d[2]);\nkeep(d);\nDebugN(a, "
         "d);\n}\n",
         "[2][dyn_int 2 items\n     1: 0\n     2: 8\n]\n", 0, ""},
        {"a reference passed on to another function still names the caller's element",
         "void a(int &x) { x = 5; }\nvoid b(int &y) { a(y); }\n"
         "main() {\ndyn_int d;\nb(d[2]);\nDebugN(d);\n}\n",
         "[dyn_int 2 items\n     1: 0\n     2: 5\n]\n", 0, ""},
        {"globals are initialised in order before main; results convert to the return type",
         "int g = 2;\nint h = g * 3;\nstring f() { g++; return 12; }\n"
         "main() {\nstring s = f();\nDebugN(s + 1, g, h);\n}\n",
         "[\"121\"][3][6]\n", 0, ""},
        {"main returning another value than 0 is a finding",
         "int main() { DebugN(\"x\"); return 4; }\n", "[\"x\"]\n", 1, ""},
        {"a function without return gives the empty value of its type",
         "int f() { }\nmain() { DebugN(f()); }\n", "[0]\n", 0, ""},
        {"a reference whose element was removed writes it again, as an assignment does, and "
         "never freed memory",
         "dyn_int g;\nvoid f(int &x) { dynClear(g); x = 7; }\nmain() {\ng[2] = 1;\nf(g[2]);\n"
         "DebugN(g);\n}\n",
         "[dyn_int 2 items\n     1: 0\n     2: 7\n]\n", 0, ""},
    });
}

// The clock starts at the epoch and moves only with delay, so the stamps are fixed: delay(1, 250)
// adds 1.250 seconds and delay(2) brings it to 3.250. Rows that call oxTarvoExt_init begin again
// at Count = 1, so no library state carries over between them. In the row on status answers, the
// "Got" line stands before the next init line, which shows that the answer came between the two
// statements.
TEST(RunScript, EachBuiltIn) {
    // In the dynAppend row, 1 to 6 with 0 inserted at position 1 and the third element removed
    // leaves 0, 1, 3, 4, 5, 6. dynContains returns a position, here 5, or 0 for no match.
    // Appending d to itself gives 12 elements, so the source must not grow while it is read. The
    // sprintf result 33 is the length of the text. In the extension row, n is taken first because
    // the extension call clears the last errors. 291 is 0x123 and comes out low byte first, as E3
    // 01.
    runRows({
        {"DebugN with nothing, numbers, texts and nested dyns",
         inMain("DebugN();\nDebugN(1, \"two\", 3.25, makeDynAnytype(1, \"a\", makeDynInt(2)));"),
         "\n[1][\"two\"][3.25][dyn_anytype 3 items\n     1: 1\n     2: \"a\"\n     3: dyn_int 1 "
         "items\n          1: 2\n]\n",
         0, ""},
        {"DebugTN stamps the virtual clock that delay advances",
         inMain("DebugTN(\"a\");\ndelay(1, 250);\nDebugTN(\"b\");\ndelay(2);\nDebugTN(\"c\");"),
         "1970.01.01 00:00:00.000[\"a\"]\n1970.01.01 00:00:01.250[\"b\"]\n1970.01.01 "
         "00:00:03.250[\"c\"]\n",
         0, ""},
        {"dynAppend of a value and of a dyn, dynInsertAt, dynRemove, dynContains, dynClear",
         inMain("dyn_int d = makeDynInt(1, 2, 3);\ndynAppend(d, 4);\ndynAppend(d, makeDynInt(5, "
                "6));\ndynInsertAt(d, 0, 1);\ndynRemove(d, 3);\nDebugN(d, dynlen(d), "
                "dynContains(d, 5), dynContains(d, 9));\ndynAppend(d, d);\nDebugN(dynlen(d));\n"
                "dynClear(d);\nDebugN(d);"),
         "[dyn_int 6 items\n     1: 0\n     2: 1\n     3: 3\n     4: 4\n     5: 5\n     6: "
         "6\n][6][5][0]\n[12]\n[dyn_int 0 items]\n",
         0, ""},
        {"dynAppend to a table appends a row as one element",
         inMain("dyn_dyn_anytype t;\ndynAppend(t, makeDynAnytype(1, 2));\ndynAppend(t, "
                "makeDynAnytype(3));\nDebugN(dynlen(t), t);"),
         "[2][dyn_dyn_anytype 2 items\n     1: dyn_anytype 2 items\n          1: 1\n          2: "
         "2\n     2: dyn_anytype 1 items\n          1: 3\n]\n",
         0, ""},
        {"makeDynString, makeDynInt, makeDynChar convert each value",
         inMain("DebugN(makeDynString(1, \"a\"), makeDynInt(\"3\", 4.7), makeDynChar(65, \"B\"), "
                "getTypeName(makeDynChar()));"),
         "[dyn_string 2 items\n     1: \"1\"\n     2: \"a\"\n][dyn_int 2 items\n     1: 3\n     2: "
         "4\n][dyn_char 2 items\n     1: 41\n     2: 42\n][\"dyn_char\"]\n",
         0, ""},
        {"strlen, substr (from 0), strpos (-1 when not found), strtoupper, strtolower",
         inMain("DebugN(strlen(\"abc\"), substr(\"abcdef\", 2), substr(\"abcdef\", 1, 3), "
                "strlen(substr(\"ab\", 5)), strpos(\"abcabc\", \"ca\"), strpos(\"abc\", \"x\"), "
                "strtoupper(\"aB1\"), strtolower(\"AbC\"));"),
         "[3][\"cdef\"][\"bcd\"][0][2][-1][\"AB1\"][\"abc\"]\n", 0, ""},
        {"strsplit: each character of the delimiter ends a piece, empty pieces are kept; an "
         "empty text gives no piece",
         inMain("DebugN(strsplit(\"a,,b\", \",\"), strsplit(\"\", \",\"), strsplit(\"a--b\", "
                "\"--\"));"),
         "[dyn_string 3 items\n     1: \"a\"\n     2: \"\"\n     3: \"b\"\n][dyn_string 0 "
         "items][dyn_string 3 items\n     1: \"a\"\n     2: \"\"\n     3: \"b\"\n]\n",
         0, ""},
        {"sprintf with flags, width and precision",
         inMain("string s;\nint n = sprintf(s, \"%d|%5.2f|%-4s|%04x|%c|%%|%s|%3s|%.1s\", 42, "
                "3.14159, \"ab\", 255, 65, TRUE, \"x\", \"yz\");\nDebugN(s, n);"),
         "[\"42| 3.14|ab  |00ff|A|%|TRUE|  x|y\"][33]\n", 0, ""},
        {"dpExists, dpGet of several pairs, dpSet, and a failure on the last-error list",
         inMain("DebugN(dpExists(\"System1:D.A\"), dpExists(\"D.A\"), dpExists(\"D.Nope\"));\n"
                "int a;\nstring b = \"old\", e = \"old\";\nDebugN(dpGet(\"D.A\", a, \"D.B\", b, "
                "\"D.Empty\", e), a, b, strlen(e));\nDebugN(dpSet(\"D.A\", 9), dpGet(\"D.A\", a), "
                "a);\nDebugN(dpGet(\"D.Nope\", a), getLastError());"),
         "[TRUE][TRUE][FALSE]\n[0][5][\"x\"][0]\n[0][0][9]\n[-1][dyn_errClass 1 items\n     1: "
         "errClass 7 \"dpGet(): 'D.Nope' is no datapoint element\"\n]\n",
         0, ""},
        {"dpId gives an identifier of the store",
         inMain(
             "DebugN(dpId(\"D.A\"), getTypeName(dpId(\"D.A\")), dpId(\"D.A\") == dpId(\"D.B\"));"),
         "[D.A][\"dpid\"][FALSE]\n", 0, ""},
        {"the extension's functions by the names in its table; a call clears the last errors",
         inMain("int a;\ndpGet(\"D.Nope\", a);\nint n = dynlen(getLastError());\n"
                "DebugN(oxTarvoExt_makeStartSequence(291), oxTarvoExt_makeStopSequence(0x1C3), "
                "oxTarvoExt_init());\nDebugN(n, dynlen(getLastError()));"),
         "[dyn_char 6 items\n     1: 01\n     2: 00\n     3: 0F\n     4: 00\n     5: E3\n     6: "
         "01\n][dyn_char 6 items\n     1: 01\n     2: 00\n     3: 0F\n     4: 00\n     5: 03\n     "
         "6: 01\n][0]\n[1][0]\n",
         0, "oxTarvoExt_init() entered. Count = 1\n"},
        {"a wrong argument count reaches the extension, which answers with an empty dyn",
         inMain("DebugN(oxTarvoExt_makeStartSequence(), oxTarvoExt_makeStartSequence(1, 2));"),
         "[dyn_anytype 0 items][dyn_anytype 0 items]\n", 0, ""},
        {"status answers are dispatched right after the statement that asked",
         inMain("oxTarvoExt_unpackIngressStatus(\"D.S\");\noxTarvoExt_init();\n"
                "oxTarvoExt_unpackIngressStatus(\"D.A\");\noxTarvoExt_init();"),
         "", 0,
         "oxTarvoExt_unpackIngressStatus(): Unpack D.S\ndpGet() called\n"
         "OXTarvo_WaitForAnswer::callback() entered\nGot 2.500000\n"
         "oxTarvoExt_init() entered. Count = 1\n"
         "oxTarvoExt_unpackIngressStatus(): Unpack D.A\ndpGet() called\n"
         "OXTarvo_WaitForAnswer::callback() entered\nGot 5.000000\n"
         "oxTarvoExt_init() entered. Count = 2\n"},
        {"-q drops the library's lines",
         inMain("oxTarvoExt_init(); DebugN(\"ran\");"),
         "[\"ran\"]\n",
         0,
         "",
         {"-q"}},
    });
}

// Scripts that fail before main starts end with status 2 and print nothing, even when the bad line
// comes after a good DebugN. That needs the whole script to be parsed and checked before anything
// is run. Wrong argument counts for built-ins and script functions are found here. An unknown
// function name is not: it is a run-time error with status 3 in the next table.
TEST(RunScript, RefusedBeforeTheScriptStarts) {
    runRows({
        {"a type outside the subset", inMain("blob m;"), "", 2,
         "tarvo: s.ctl:2:1: 'blob' is not supported by tarvo run.\n"},
        {"a type outside the subset as a parameter", "void f(blob t) { }\nmain() { }\n", "", 2,
         "tarvo: s.ctl:1:8: 'blob' is not supported by tarvo run.\n"},
        {"a cast to a type outside the subset", inMain("int i = (blob)1;"), "", 2,
         "tarvo: s.ctl:2:10: 'blob' is not supported by tarvo run.\n"},
        {"struct", "struct S { int a; };\nmain() { }\n", "", 2,
         "tarvo: s.ctl:1:1: 'struct' is not supported by tarvo run.\n"},
        {"try and catch", inMain("try { } catch { }"), "", 2,
         "tarvo: s.ctl:2:1: 'try' is not supported by tarvo run.\n"},
        {"member access", inMain("int i;\ni.x = 1;"), "", 2,
         "tarvo: s.ctl:3:2: '.' is not supported by tarvo run.\n"},
        {"a directive other than #uses", "#define X 1\nmain() { }\n", "", 2,
         "tarvo: s.ctl:1:1: '#define' is not supported by tarvo run.\n"},
        {"C arrays", inMain("int a[3];"), "", 2,
         "tarvo: s.ctl:2:6: '[] in a declaration' is not supported by tarvo run.\n"},
        {"nothing of the script runs when a later line is refused",
         inMain("DebugN(\"never\");\nblob m;"), "", 2,
         "tarvo: s.ctl:3:1: 'blob' is not supported by tarvo run.\n"},
        {"a missing expression", inMain("int a = ;"), "", 2,
         "tarvo: s.ctl:2:9: expected an expression, got ';'.\n"},
        {"a missing ';'", inMain("int a = 1\nDebugN(a);"), "", 2,
         "tarvo: s.ctl:3:1: expected ';', got 'DebugN'.\n"},
        {"a missing '}'", "main() {\nDebugN(1);\n", "", 2,
         "tarvo: s.ctl:3:1: expected '}', got the end of the script.\n"},
        {"an undeclared variable", inMain("x = 1;"), "", 2,
         "tarvo: s.ctl:2:1: 'x' is not declared.\n"},
        {"a variable used outside its block", inMain("{ int x; }\nx = 1;"), "", 2,
         "tarvo: s.ctl:3:1: 'x' is not declared.\n"},
        {"a write to a const", inMain("const int c = 1;\nc++;"), "", 2,
         "tarvo: s.ctl:3:1: 'c' is const and cannot be changed.\n"},
        {"break outside a loop", inMain("break;"), "", 2,
         "tarvo: s.ctl:2:1: 'break' outside a loop or switch.\n"},
        {"no main", "int f() { return 1; }\n", "", 2,
         "tarvo: s.ctl:1:1: the script has no main() function.\n"},
        {"a built-in with the wrong number of arguments", inMain("dynlen();"), "", 2,
         "tarvo: s.ctl:2:1: 'dynlen' takes 1 argument(s), got 0.\n"},
        {"a script function with the wrong number of arguments",
         "void f(int a) { }\nmain() { f(); }\n", "", 2,
         "tarvo: s.ctl:2:10: 'f' takes 1 argument(s), got 0.\n"},
        {"a value where a reference is needed", inMain("dynAppend(makeDynInt(1), 2);"), "", 2,
         "tarvo: s.ctl:2:11: expected a variable or an element for a reference argument.\n"},
        {"an unclosed string", inMain("string s = \"abc;"), "", 2,
         "tarvo: s.ctl:2:12: the literal is not closed; expected \".\n"},
        {"an unclosed comment", inMain("/* never closed"), "", 2,
         "tarvo: s.ctl:2:1: the comment is not closed; expected '*/'.\n"},
        {"an unknown escape", inMain("string s = \"\\q\";"), "", 2,
         "tarvo: s.ctl:2:13: unknown escape '\\\\q'.\n"},
        {"a hex number beyond 32 bits", inMain("int i = 0x100000000;"), "", 2,
         "tarvo: s.ctl:2:9: the number '0x100000000' does not fit in 32 bits.\n"},
        {"a control character in the script is shown escaped", inMain("int i = 1 \x01;"), "", 2,
         "tarvo: s.ctl:2:11: unexpected character '\\x01'.\n"},
        {"a long name is shown short", inMain(std::string(60, 'a') + " x;"), "", 2,
         "tarvo: s.ctl:2:1: '" + std::string(40, 'a') + "...' is not supported by tarvo run.\n"},
        {"nesting deeper than the parser allows",
         inMain("int i = " + std::string(300, '(') + "1" + std::string(300, ')') + ";"), "", 2,
         "tarvo: s.ctl:2:207: the script nests deeper than 200 levels.\n"},
    });
}

// Errors in a running script end with status 3, and what was printed before must still come out,
// so output may not be lost when the run stops. The rows on memory, nesting, steps and recursion
// check that a script without end stops with a message and a position instead of taking the
// program down.
TEST(RunScript, RunTimeErrorsStopAfterWhatWasPrinted) {
    // Index errors point at the index expression, so d[0] inside DebugN is column 10; operator
    // errors point at the operator. The growing text starts at 16 bytes and doubles: after 20
    // rounds it has exactly 16777216 bytes, which is still allowed, and the next round is refused.
    // A single write to element 2000000 is refused outright because it exceeds the limit of
    // 1048576 elements. A failure inside an argument that the extension evaluates stops the script
    // too, so the DebugN after it does not run.
    runRows({
        {"index 0", inMain("dyn_int d = makeDynInt(1);\nDebugN(\"before\");\nDebugN(d[0]);"),
         "[\"before\"]\n", 3, "tarvo: s.ctl:4:10: index 0 of 'd'; dyn indexes count from 1.\n"},
        {"a read past the end does not grow the dyn", inMain("dyn_int d;\nint i = d[2];"), "", 3,
         "tarvo: s.ctl:3:11: index 2 of 'd' is beyond its 0 elements.\n"},
        {"an operator on a dyn", inMain("DebugN(makeDynInt(1) + 1);"), "", 3,
         "tarvo: s.ctl:2:22: wrong type for '+': dyn_int and int.\n"},
        {"a condition without a truth value", inMain("if (makeDynInt(1)) DebugN(1);"), "", 3,
         "tarvo: s.ctl:2:5: the condition is dyn_int, which has no truth value.\n"},
        {"an undefined function", inMain("DebugN(1);\nnope(1);"), "[1]\n", 3,
         "tarvo: s.ctl:3:1: undefined function 'nope'.\n"},
        {"integer division by zero", inMain("DebugN(1 % 0);"), "", 3,
         "tarvo: s.ctl:2:10: division by zero.\n"},
        {"float division by zero", inMain("DebugN(1.0 / 0);"), "", 3,
         "tarvo: s.ctl:2:12: division by zero.\n"},
        {"an error in an argument that the extension evaluates",
         inMain("dyn_char s = oxTarvoExt_makeStartSequence(1 / 0);\nDebugN(\"never\");"), "", 3,
         "tarvo: s.ctl:2:45: division by zero.\n"},
        {"an unknown datapoint for dpId", inMain("anytype a = dpId(\"D.Nope\");"), "", 3,
         "tarvo: s.ctl:2:18: dpId(): 'D.Nope' is no datapoint element of the store.\n"},
        {"an index into a value that is no dyn", inMain("int i;\ni[1] = 2;"), "", 3,
         "tarvo: s.ctl:3:3: 'i' is int, not a dyn.\n"},
        {"a dyn that would take all memory", inMain("dyn_int d;\nd[2000000] = 1;"), "", 3,
         "tarvo: s.ctl:3:3: index 2000000 of 'd' is beyond the longest dyn, 1048576.\n"},
        {"a text that would take all memory",
         inMain("string s = \"0123456789abcdef\";\nwhile (TRUE) s += s;"), "", 3,
         "tarvo: s.ctl:3:16: the string grows beyond 16777216 bytes.\n"},
        {"a value nested again and again, which copying and freeing could not go through",
         inMain("anytype a;\nwhile (TRUE)\na = makeDynAnytype(a);"), "", 3,
         "tarvo: s.ctl:4:5: the value would nest dyns and anytypes deeper than 100 levels.\n"},
        {"the same through elements", inMain("dyn_anytype a;\nwhile (TRUE)\na[1] = a;"), "", 3,
         "tarvo: s.ctl:4:6: the value would nest dyns and anytypes deeper than 100 levels.\n"},
        {"a loop that never ends is stopped by --max-steps",
         inMain("DebugN(\"start\");\nwhile (TRUE) { }"),
         "[\"start\"]\n",
         3,
         "tarvo: s.ctl:3:1: the script ran more than 1000 steps (--max-steps); stopped.\n",
         {"--max-steps", "1000"}},
        {"recursion without end is stopped before the stack runs out",
         "int f(int n) { return f(n + 1); }\nmain() { f(0); }\n", "", 3,
         "tarvo: s.ctl:1:23: the script nests calls and expressions deeper than 1000 levels.\n"},
    });
}

// The hex of the DebugN line ["NAME .."] of out.
std::string sequenceOf(const std::string& out, const std::string& name) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // The space after the name keeps a longer name that begins the same way from matching.
        const std::string head = "[\"" + name + " ";
        // rfind with position 0 tests only the start of the line. The length check requires at
        // least one character between the head and the closing "], and it keeps the unsigned
        // subtraction below from wrapping round. For the line ["reset 01 02"] the head has 8 of
        // the 15 characters, so 15 - 8 - 2 = 5 characters are returned: 01 02.
        if (line.rfind(head, 0) == 0 && line.size() > head.size() + 2)
            return line.substr(head.size(), line.size() - head.size() - 2);
    }
    // A missing line gives this text instead of an empty string, so the comparison in the caller
    // fails and its output says which line was absent.
    return "no line " + name;
}

// Two independent routes to the same bytes are compared: the script works from datapoints.json,
// the reset and configure verbs from board.json. The two example files must therefore describe the
// same board, and an edit to one needs the matching edit in the other.
TEST(RunScript, ExampleBoardScriptGivesTheSequencesOfTheBoardFile) {
    const Result run = runTarvo({"run", kExamples + "/configure-board.ctl", "--datapoints",
                                 kExamples + "/datapoints.json"});
    // A failed run has no sequences to compare, so the test stops here and shows both streams.
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(messages(run), "");
    const Result reset = runTarvo({"reset", kExamples + "/board.json"});
    const Result configure = runTarvo({"configure", kExamples + "/board.json"});
    ASSERT_EQ(reset.status, 0);
    ASSERT_EQ(configure.status, 0);
    // sequenceOf returns the text without its line break, while the verb's output ends in one, so
    // it is added back. The comparison is exact: the verb may print nothing but this one line.
    EXPECT_EQ(sequenceOf(run.out, "reset") + "\n", reset.out);
    EXPECT_EQ(sequenceOf(run.out, "configure") + "\n", configure.out);
    // The line breaks on both sides make this a whole line of the output and not part of a longer
    // one. The counts depend on the contents of the example store and change with it.
    EXPECT_NE(run.out.find("\n[\"OK 8 channel settings, 5 enabled channels, 3 mask texts, 10 "
                           "egress settings\"]\n"),
              std::string::npos)
        << run.out;
}

TEST(RunScript, ExampleBoardScriptFindsAWrongSequence) {
    // A board whose PROM is one byte short: the library refuses it, and the script says so.
    const TempDir dir;
    std::ifstream in(kExamples + "/datapoints.json");
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function. The empty braces stand for the end-of-stream iterator, so the whole file is
    // read.
    std::string store((std::istreambuf_iterator<char>(in)), {});
    const std::string prom = ", 16, 1]";
    // The text to replace is tied to the spacing and the last values of an array in the example
    // file. If that file is laid out differently, the test stops here with a clear failure;
    // replace() would throw at a position that was not found.
    ASSERT_NE(store.find(prom), std::string::npos);
    // Dropping the last element turns ", 16, 1]" into ", 16]", so the file stays valid JSON and
    // only the length is wrong. The change is made in memory and written to the temporary
    // directory, which leaves the example itself as it was.
    store.replace(store.find(prom), prom.size(), ", 16]");
    const Result r = runTarvo(
        {"run", kExamples + "/configure-board.ctl", "--datapoints", dir.write("dp.json", store)});
    // Status 1 means that the script ran to its end and returned a finding. A refused script would
    // give 2 and a run-time error 3, so this also shows that the short PROM did not stop the run.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("[\"FAILED: reset has 0 bytes; expected 32 records\"]\n"),
              std::string::npos)
        << r.out;
}

// Three runs share one directory. The first reads in.json and writes out.json, the second reads
// that result, and the third starts again from in.json, which the first run has not changed
// because it saves to another file.
TEST(RunScript, DatapointsOutSavesTheStoreForTheNextRun) {
    const TempDir dir;
    const std::string in = dir.write("in.json", R"({"D.A": 5, "D.B": "x", "D.L": [1, 2]})");
    const std::string out = dir.path() + "/out.json";
    const Result first = runTarvo(
        {"run", dir.write("set.ctl", inMain("dpSet(\"D.A\", 9, \"D.L\", makeDynString(\"7\"));")),
         "--datapoints", in, "--datapoints-out", out});
    ASSERT_EQ(first.status, 0) << first.err;
    // The script sets D.L to the text "7", but the file holds the number 7: the list held whole
    // numbers, and the new value is converted to that type. D.B was not touched and is still
    // written, so the saved file is the complete store and not just the changes.
    EXPECT_EQ(dir.read("out.json"), "{\n  \"D.A\": 9,\n  \"D.B\": \"x\",\n  \"D.L\": [7]\n}\n");
    const Result second = runTarvo(
        {"run",
         dir.write("get.ctl",
                   inMain("int a; dyn_string l;\ndpGet(\"D.A\", a, \"D.L\", l);\nDebugN(a, l);")),
         "--datapoints", out});
    EXPECT_EQ(second.status, 0) << second.err;
    // The quotes show the conversion on the way back: the stored number 7 is read into a
    // dyn_string and becomes a text again.
    EXPECT_EQ(second.out, "[9][dyn_string 1 items\n     1: \"7\"\n]\n");

    // A script that stops saves nothing: the store may be half written.
    const Result stopped =
        runTarvo({"run", dir.write("stop.ctl", inMain("dpSet(\"D.A\", 1);\nint x = 1 / 0;")),
                  "--datapoints", in, "--datapoints-out", dir.path() + "/none.json"});
    // The dpSet before the division has already succeeded, so there is a changed store that could
    // have been saved when the script stops.
    EXPECT_EQ(stopped.status, 3);
    // A stream on a file that cannot be opened is not good(), so this checks that none.json was
    // never created.
    EXPECT_FALSE(std::ifstream(dir.path() + "/none.json").good());
}

TEST(RunScript, OutputThatCannotBeWrittenIsNoSuccess) {
    const TempDir dir;
    // 100000 lines are far more than an output buffer usually holds, so writes go out while the
    // script is still running and not only at its end.
    const std::string script =
        dir.write("s.ctl", inMain("for (int i = 0; i < 100000; i++)\nDebugN(i);"));
    // A shell is needed for the redirection. /dev/full is a Linux device that refuses every write
    // as if the disk were full. The single quotes keep paths with spaces in one piece; a path that
    // itself contains a single quote would break the command.
    const Result r = hosttest::runProgram(
        "/bin/sh", {"-c", std::string("'") + TARVO_BINARY + "' run '" + script + "' >/dev/full"});
    // The script has no error of its own, so the status can come only from the failed output.
    // Without that check, a caller who saves the output to a full disk would take a cut-off file
    // for a complete one.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("standard output cannot be written"), std::string::npos) << r.err;
}

}  // namespace
