// The built-ins of tarvo run, group by group: one row per behaviour, the script's main() body
// and what it prints; and the memory budget and the arguments that change while a built-in
// holds the values of others.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/host/RunTarvo.hxx"

namespace {

using hosttest::messages;
using hosttest::Result;
using hosttest::runTarvo;
using hosttest::TempDir;

// The rows rely on this order and these values. A datapoint is element 1 of itself and its
// elements follow as listed, so Tarvo01.Mode is 2 and Tarvo01.Count is 3, the number the dpGetId
// row prints. An element put ahead of Count would shift it. Free has no value and takes the type
// of the first accepted dpSet, and Ingress is a node that exists only through the element below
// it.
const char* const kStore = R"({"Tarvo01.Mode": "ALICE", "Tarvo01.Count": 5, "Tarvo01.Gain": 2.5,
                               "Tarvo01.List": [1, 2], "Tarvo01.Status": 0,
                               "Tarvo01.Free": null, "Tarvo01.Ingress.Mode": 1})";

// Rows are filled by position, so a new field in the middle would shift every row. The last three
// fields have defaults; a row that needs args must still spell out status and err, as the --dbg
// row does with 0 and "".
struct Row {
    // Only shown in the trace of a failing row, never compared.
    const char* guards;  // what the row guards against
    std::string body;    // the body of main()
    // Compared as a whole, line ends included. A script that stops early still has to match what
    // it printed before, as in the nesting row with [49] and [50].
    std::string out;     // standard output
    // 0 also for a script that only draws a warning; 3 in the rows that an error stops while
    // running, 2 in the row that assigns to a built-in constant.
    int status = 0;
    // The empty default is itself a check: a row that says nothing here fails as soon as its
    // script causes a warning or an error message.
    std::string err = "";  // standard error without the load line; s.ctl stands for the script
    // Put after the script and the --datapoints option on the command line.
    std::vector<std::string> args = {};
};

// Makes messages independent of where the temporary directory lies: with dir "/tmp/x", "tarvo:
// /tmp/x/s.ctl:2:5" becomes "tarvo: s.ctl:2:5". dir must come without a slash at its end, since
// one is added here and is erased along with it.
std::string withoutDir(std::string text, const std::string& dir) {
    // The search starts from the front again after each erasure. It ends because every pass
    // shortens the text by at least the one character of the slash.
    for (std::size_t at; (at = text.find(dir + "/")) != std::string::npos;)
        text.erase(at, dir.size() + 1);
    return text;
}

// Each row as a script of its own, with kStore loaded; helpers holds functions the rows call.
void runRows(const std::vector<Row>& rows, const std::string& helpers = "") {
    const TempDir dir;
    // Written once for all rows, although many of them call dpSet. The rows count on a run leaving
    // this file as it is: the dpConnect row with the lists expects Tarvo01.Status to be 0 again
    // after earlier rows set it to 4 and 2.
    const std::string store = dir.write("dp.json", kStore);
    for (const Row& row : rows) {
        // The trace lasts for one pass of the loop, so a failure names its own row. The checks
        // below are EXPECT and not ASSERT, so one failing row does not keep the later ones from
        // running.
        SCOPED_TRACE(std::string(row.guards) + "\n" + row.body);
        const std::string script = dir.write("s.ctl", helpers + "main() {\n" + row.body + "\n}\n");
        std::vector<std::string> args = {"run", script, "--datapoints", store};
        // Options of the row come last, for example run s.ctl --datapoints dp.json --max-memory
        // 16.
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Result r = runTarvo(args);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.status, row.status);
        // The script's path is cut down to s.ctl before the comparison, as the directory differs
        // from run to run.
        EXPECT_EQ(withoutDir(messages(r), dir.path()), row.err);
    }
}

// Floats follow %g with its six significant digits: 1e6 has an exponent too large for plain digits
// and prints as 1e+06, 0.00001 one too small and prints as 1e-05. Writing t[2][1] also creates
// t[1], which prints as an empty dyn.
TEST(Builtins, Output) {
    // The clock starts at the epoch and moves by delay, so delay(1, 500) gives exactly
    // 00:00:01.500 and the stamps can be compared as text. A flag may be a number: --dbg 3 lets
    // DebugFTN(3, ...) print, while "net", which was not given, stays silent. A line left open by
    // Debug is closed when the script ends.
    runRows({
        {"every argument in brackets, side by side; a string in quotes",
         "DebugN(\"n\", makeDynInt(7), 2);", "[\"n\"][dyn_int 1 items\n     1: 7\n][2]\n"},
        {"a float in printf's %g form", "DebugN(100.0, 3.14, 1e6, 0.00001, 2.5e-7);",
         "[100][3.14][1e+06][1e-05][2.5e-07]\n"},
        {"an empty dyn on one line; a dyn in a dyn five blanks further in",
         "dyn_dyn_int t;\nt[2][1] = 4;\nDebugN(makeDynString(), t);",
         "[dyn_string 0 items][dyn_dyn_int 2 items\n     1: dyn_int 0 items\n     2: dyn_int 1 "
         "items\n          1: 4\n]\n"},
        {"a mapping in insertion order", "DebugN(makeMapping(\"b\", 1, 2, \"x\"));",
         "[mapping 2 items\n     \"b\" : 1\n     2 : \"x\"\n]\n"},
        {"DebugN returns 0", "int r = DebugN(\"x\");\nDebugN(r);", "[\"x\"]\n[0]\n"},
        {"Debug leaves the line open", "Debug(1);\nDebug(\"a\");\nDebugN(2);\nDebug(3);",
         "[1][\"a\"][2]\n[3]\n"},
        {"DebugTN puts the clock in front", "delay(1, 500);\nDebugTN(\"x\");",
         "1970.01.01 00:00:01.500[\"x\"]\n"},
        {"DebugFN and DebugFTN print only for a flag given with --dbg",
         "DebugFN(\"io\", 1);\nDebugFN(\"net\", 2);\nDebugFTN(3, \"t\");",
         "[1]\n1970.01.01 00:00:00.000[\"t\"]\n",
         0,
         "",
         {"--dbg", "io", "--dbg", "3"}},
    });
}

// sprintf returns the characters written: " +3.14", "0002.50", "7  " and "FF" are 6 + 7 + 3 + 2,
// with three bars 21. For %d of a long, 2147483647 * 4 is 8589934588, or 2^33 - 4, whose low 32
// bits read as -4. On failure the target keeps its text, which the row shows by printing s after
// three failing calls.
TEST(Builtins, Texts) {
    // String positions count from 0, also when a search starts later: "b" from position 2 of
    // "abcabc" is found at 4. A start beyond the end is just not found, -1, while a negative one
    // is -2. substr cuts a length that is too large down to what is left, but gives "" for a
    // position equal to the length. The second argument of strsplit is a set of delimiters, so ";
    // " splits "a;b c" at both characters.
    runRows({
        {"sprintf writes into its first argument and returns the count",
         "string s;\nint n = sprintf(s, \"%+6.2f|%07.2f|%-3d|%X\", 3.14159, 2.5, 7, "
         "255);\nDebugN(s, n);",
         "[\" +3.14|0002.50|7  |FF\"][21]\n"},
        {"the other conversions and flags; extra arguments are ignored",
         "string s;\nint n = sprintf(s, \"%i|%o|%u|%e|%E|%g|%G|%#x|% d|%c|%%\", 7, 8, 9, 1234.5, "
         "0.5, 0.0001, 1e20, 255, 5, 66, \"extra\");\nDebugN(s, n);",
         "[\"7|10|9|1.234500e+03|5.000000E-01|0.0001|1E+20|0xff| 5|B|%\"][57]\n"},
        {"%ld and %lu take 64 bits; %d of a long its low 32",
         "long l = 2147483647;\nl = l * 4;\nstring s;\nsprintf(s, \"%ld %lu %d\", l, l, "
         "l);\nDebugN(s);",
         "[\"8589934588 8589934588 -4\"]\n"},
        {"arguments are converted to the conversion's type",
         "string s;\nsprintf(s, \"%d %s %5.1f %c\", \"12abc\", 2.50, \"3\", \"A\");\nDebugN(s);",
         "[\"12 2.5   3.0 A\"]\n"},
        {"too few arguments, an unknown conversion, a NUL in a conversion: -1, s unchanged",
         "string s = \"old\";\nDebugN(sprintf(s, \"%d %d\", 1), sprintf(s, \"%k\", 1), "
         "sprintf(s, \"%5\\0.2f\", 1.5), s);",
         "[-1][-1][-1][\"old\"]\n"},
        {"the old form returns the text, with a warning", "DebugN(sprintf(\"%03d\", 7));",
         "[\"007\"]\n", 0,
         "tarvo: s.ctl:2:8: sprintf() without a string variable to write into returns the text "
         "here; the platform refuses it.\n"},
        {"strpos from a start; -2 for a negative start",
         "DebugN(strpos(\"abcabc\", \"b\"), strpos(\"abcabc\", \"b\", 2), strpos(\"abc\", \"x\"), "
         "strpos(\"abc\", \"a\", -1), strpos(\"abc\", \"a\", 9));",
         "[1][4][-1][-2][-1]\n"},
        {"substr: a bad position or length gives \"\"",
         "DebugN(substr(\"abcdef\", 2, 2), substr(\"abc\", 3), substr(\"abc\", -1), "
         "substr(\"abc\", 1, 0), substr(\"abc\", 1, -2), substr(\"abc\", 1, 99));",
         "[\"cd\"][\"\"][\"\"][\"\"][\"\"][\"bc\"]\n"},
        {"strsplit drops the empty piece after a last delimiter, keeps the others",
         "DebugN(strsplit(\"a,b,\", \",\"), strsplit(\"a;b c\", \"; \"), dynlen(strsplit(\",\", "
         "\",\")));",
         "[dyn_string 2 items\n     1: \"a\"\n     2: \"b\"\n][dyn_string 3 items\n     1: \"a\"\n "
         " "
         "   2: \"b\"\n     3: \"c\"\n][1]\n"},
        {"strreplace replaces every match in place and counts them; an empty pattern is -1",
         "string s = \"a-b-c\";\nDebugN(strreplace(s, \"-\", \"--\"), s, strreplace(s, \"\", "
         "\"x\"));",
         "[2][\"a--b--c\"][-1]\n"},
        {"strltrim, strrtrim with the default blanks and with a set",
         "DebugN(strltrim(\"  \\ta \"), strrtrim(\" a \\n\"), strltrim(\"xxa\", \"x\"), "
         "strrtrim(\"a\", \"\"));",
         "[\"a \"][\" a\"][\"a\"][\"a\"]\n"},
        {"patternMatch with *, ? and a set; over a dyn_string",
         "DebugN(patternMatch(\"T*0?\", \"Tarvo01\"), patternMatch(\"[ab]c\", \"bc\"), "
         "patternMatch(\"a*\", \"b\"), patternMatch(\"*1\", makeDynString(\"x1\", \"x2\")));",
         "[TRUE][TRUE][FALSE][dyn_bool 2 items\n     1: TRUE\n     2: FALSE\n]\n"},
        {"a string to a number: leading blanks, the longest number at the start",
         "int i = \" 12abc\";\nfloat f = \"2.5e1x\";\nbool b = \"2\", c = \"true\", d = \"yes\";\n"
         "DebugN(i, f, b, c, d);",
         "[12][25][TRUE][TRUE][FALSE]\n"},
    });
}

// Dyns count from 1. The dynInsertAt row goes from 1, 2 to 1, 8, 9, 2 as b is moved in at position
// 2, then 5 and 6 are appended because 0 and 99 are no positions in it. The dyn b ends up empty.
TEST(Builtins, Dyns) {
    // -1 stands for a wrong argument and is distinct from 0, the length of an empty dyn. Arguments
    // are evaluated from left to right and keep the value they had then: in the dynSort row the
    // first s[1] prints "c" from the descending sort, although the next argument sorts s again.
    // Appending 2.9 to a dyn_int stores 2, as the fraction is dropped.
    runRows({
        {"dynAppend of a dyn moves its elements: the source is empty",
         "dyn_int a = makeDynInt(1), b = makeDynInt(2, 3);\nDebugN(dynAppend(a, b), dynlen(a), "
         "dynlen(b));",
         "[3][3][0]\n"},
        {"dynInsertAt returns the length; a bad position appends",
         "dyn_int a = makeDynInt(1, 2), b = makeDynInt(8, 9);\nDebugN(dynInsertAt(a, b, 2), "
         "dynInsertAt(a, 5, 0), dynInsertAt(a, 6, 99), dynlen(b));\nDebugN(a);",
         "[4][5][6][0]\n[dyn_int 6 items\n     1: 1\n     2: 8\n     3: 9\n     4: 2\n     5: 5\n "
         "    6: 6\n]\n"},
        {"dynRemove of a bad position and dynlen of a non-dyn give -1",
         "dyn_int a = makeDynInt(1);\nint i;\nDebugN(dynRemove(a, 2), dynRemove(a, 1), dynlen(a), "
         "dynlen(i));",
         "[-1][0][0][-1]\n"},
        {"dynlen of a non-dyn notes an error; dynAppend converts to the element type; "
         "dynContains of a non-dyn gives -1",
         "int i;\ndyn_int d;\nDebugN(dynlen(i), dynlen(getLastError()), dynAppend(d, \"7\"), "
         "dynAppend(d, 2.9), d[2], dynContains(i, 1), dynClear(d), dynAppend(i, 1));",
         "[-1][1][1][2][2][-1][0][-1]\n"},
        {"dynContains, dynSort both ways, dynUnique keeps the first",
         "dyn_string s = makeDynString(\"b\", \"a\", \"c\", \"a\");\nDebugN(dynContains(s, \"a\"), "
         "dynUnique(s), dynSort(s, FALSE), s[1], dynSort(s), s[1]);",
         "[2][3][3][\"c\"][3][\"a\"]\n"},
        {"a dyn assigned to a scalar stops the script", "int i = makeDynInt(1);", "", 3,
         "tarvo: s.ctl:2:5: a dyn_int cannot be assigned to a variable of type int.\n"},
        {"a scalar assigned to a dyn gives one element", "dyn_int d = 5;\nDebugN(dynlen(d), d[1]);",
         "[1][5]\n"},
    });
}

// The values sit at the edges of each width. As a uint, -1 is 2^32 - 1 and adding 1 gives 0;
// 2147483647 + 1 is 2^31, its square 2^62 still fits a long, and cast to int it turns negative.
// Integers wrap, whereas a float too large for a long stops at the limit.
TEST(Builtins, WideIntegers) {
    // In the last row the key is stored as a char, yet m[1] with an int finds it: number keys are
    // matched by value, and the type of the stored key is kept.
    runRows({
        {"uint: a negative value wraps; compares unsigned",
         "uint u = -1;\nuint z = 0;\nDebugN(u, u > z, getTypeName(u), u + 1);",
         "[4294967295][TRUE][\"uint\"][0]\n"},
        {"long holds 64 bits",
         "long l = 2147483647;\nl = l + 1;\nlong m = l * l;\nDebugN(l, m, getTypeName(l), (int)l);",
         "[2147483648][4611686018427387904][\"long\"][-2147483648]\n"},
        {"ulong beyond long", "ulong u = 0;\nu = u - 1;\nDebugN(u, u / 2);",
         "[18446744073709551615][9223372036854775807]\n"},
        {"dyn_dyn_ulong, as the other integer widths (it was refused)",
         "dyn_dyn_ulong t;\nt[1][2] = 18446744073709551615UL;\nDebugN(getTypeName(t), t[1][2], "
         "dynlen(t[1]));",
         "[\"dyn_dyn_ulong\"][18446744073709551615][2]\n"},
        {"a float beyond long gives the nearest limit (2^63 and more gave the smallest long)",
         "long a = 1e30, b = -1e30, c = \"1e19\";\nDebugN(a, b, c);",
         "[9223372036854775807][-9223372036854775808][9223372036854775807]\n"},
        {"a uint, a long or a char indexes a dyn, also one that no variable holds (a uint was "
         "refused); a char key of a mapping stays a char",
         "dyn_int d = makeDynInt(5, 6);\nuint u = 2;\nlong l = 1;\nchar c = 1;\nd[u] = 9;\n"
         "mapping m;\nm[c] = 1;\nDebugN(d[u], d[l], d[c], makeDynInt(7, 8)[u], "
         "getTypeName(mappingGetKey(m, 1)), m[1]);",
         "[9][5][5][8][\"char\"][1]\n"},
    });
}

// Pair numbers follow insertion order and close up after a removal. From a, b, c, d, e without b
// and d, pair 2 is "c" and pair 3 has the value 5; with "f" added and "a" removed, the order is c,
// e, f, in the copy as well.
TEST(Builtins, Mappings) {
    // The random row has a fixed seed, so each run takes the same steps. Of op, 0 to 4 add a key,
    // 5 to 7 remove one and 8 and 9 read one by number; an empty model always adds. Key "k17" has
    // the value 17, so substr(key, 1) tells the expected value. The final check for more than 100
    // keys makes sure that the mapping really grew. In the row of key types, eight assignments
    // give seven pairs, as m[5] replaces the value under the uint 5 in its old place.
    runRows({
        {"m[k] adds or replaces; reading a missing key adds nothing",
         "mapping m;\nm[\"a\"] = 1;\nm[\"a\"] = 2;\nm[3] = \"x\";\nDebugN(m[\"a\"], m[3], "
         "m[\"zz\"], "
         "mappinglen(m));",
         "[2][\"x\"][<empty>][2]\n"},
        {"two missing keys read in one call are two empty values",
         "mapping m;\nDebugN(m[\"x\"], m[\"y\"], mappinglen(m));", "[<empty>][<empty>][0]\n"},
        {"mappingHasKey, mappingGetKey, mappingGetValue, mappingKeys",
         "mapping m = makeMapping(\"a\", 1, \"b\", 2);\nDebugN(mappingHasKey(m, \"b\"), "
         "mappingHasKey(m, \"c\"), mappingGetKey(m, 2), mappingGetValue(m, 1), mappingKeys(m));",
         "[TRUE][FALSE][\"b\"][1][dyn_anytype 2 items\n     1: \"a\"\n     2: \"b\"\n]\n"},
        {"mappingRemove gives 0, -1 for a missing key; mappingClear empties",
         "mapping m = makeMapping(\"a\", 1, \"b\", 2);\nDebugN(mappingRemove(m, \"a\"), "
         "mappingRemove(m, \"a\"), mappingGetKey(m, 1));\nmappingClear(m);\nDebugN(mappinglen(m));",
         "[0][-1][\"b\"]\n[0]\n"},
        {"pairs after removals in the middle keep their order, by number and in copies",
         "mapping m = makeMapping(\"a\", 1, \"b\", 2, \"c\", 3, \"d\", 4, \"e\", 5);\n"
         "mappingRemove(m, \"b\");\nmappingRemove(m, \"d\");\nDebugN(mappinglen(m), "
         "mappingGetKey(m, 2), mappingGetValue(m, 3));\nm[\"f\"] = 6;\nmappingRemove(m, \"a\");\n"
         "mapping c = m;\nDebugN(mappingKeys(m), c == m, mappingGetKey(c, 3), m[\"e\"]);",
         "[3][\"c\"][5]\n[dyn_anytype 3 items\n     1: \"c\"\n     2: \"e\"\n     3: "
         "\"f\"\n][TRUE][\"f\"][5]\n"},
        {"adds, removals and reads by number in a random order agree with a dyn of the keys",
         "mapping m;\ndyn_string model;\nint seed = 12345, bad = 0, next = 0;\n"
         "for (int step = 1; step <= 3000; step++) {\n"
         "  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF;\n  int op = seed % 10;\n"
         "  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF;\n"
         "  int at = dynlen(model) > 0 ? seed % dynlen(model) + 1 : 0;\n"
         "  if (op < 5 || at == 0) {\n    next++;\n    m[\"k\" + next] = next;\n"
         "    dynAppend(model, \"k\" + next);\n  } else if (op < 8) {\n"
         "    if (mappingRemove(m, model[at]) != 0) bad++;\n    dynRemove(model, at);\n"
         "  } else if (mappingGetKey(m, at) != model[at] || mappingGetValue(m, at) != "
         "(int)substr(model[at], 1)) {\n    bad++;\n  }\n"
         "  if (mappinglen(m) != dynlen(model)) bad++;\n}\n"
         "dyn_anytype keys = mappingKeys(m);\nmapping c = m;\n"
         "for (int i = 1; i <= dynlen(model); i++) if (keys[i] != model[i] || "
         "mappingGetKey(c, i) != model[i]) bad++;\nDebugN(bad, dynlen(model) > 100, c == m);",
         "[0][TRUE][TRUE]\n"},
        {"a mapping of board settings, a dyn as a value",
         "mapping boards;\nboards[\"Tarvo01\"] = makeDynInt(1, 2);\nDebugN(boards[\"Tarvo01\"][2], "
         "dynlen(boards[\"Tarvo01\"]));",
         "[2][2]\n"},
        {"assignment copies",
         "mapping a = makeMapping(1, 1);\nmapping b = a;\nb[1] = 2;\nDebugN(a[1], b[1]);",
         "[1][2]\n"},
        {"keys of every key type; an int and a uint of one number are one key",
         "mapping m;\nuint u = 5;\nlong l = 6;\nulong ul = 7;\ntime t;\nsetPeriod(t, 10);\n"
         "m[\"s\"] = 1;\nm['x'] = 2;\nm[u] = 3;\nm[l] = 4;\nm[ul] = 5;\nm[1.5] = 6;\nm[t] = 7;\n"
         "m[5] = 8;\nDebugN(m);",
         "[mapping 7 items\n     \"s\" : 1\n     78 : 2\n     5 : 8\n     6 : 4\n     7 : 5\n"
         "     1.5 : 6\n     1970.01.01 00:00:10.000 : 7\n]\n"},
        {"a dyn is no key", "mapping m;\nm[makeDynInt(1)] = 1;", "", 3,
         "tarvo: s.ctl:3:3: a key of 'm' cannot be dyn_int.\n"},
        {"a bool is no key", "mapping m;\nm[TRUE] = 1;", "", 3,
         "tarvo: s.ctl:3:3: a key of 'm' cannot be bool.\n"},
    });
}

// 86400 * 365 + 3600 * 5 is 31554000 seconds, and as 1970 has 365 days that is five o'clock on the
// first day of 1971, a Friday. Likewise 90061 is one day, one hour, one minute and one second.
TEST(Builtins, ErrorsAndTime) {
    // A failed dpGet leaves its variable alone, so x still prints 4, and the next successful dp
    // call empties the error list; it has to be read in between. The difference of the two times
    // is 90061.005 - 60.25 = 90000.755, printed as 90000.8 with six significant digits.
    runRows({
        {"makeError, getErrorText, getErrorCode",
         "errClass e = makeError(\"\", PRIO_SEVERE, ERR_PARAM, 54, "
         "\"Tarvo01\");\nDebugN(getErrorCode(e), "
         "getErrorText(e), getTypeName(e));",
         "[54][\"error 54: Tarvo01\"][\"errClass\"]\n"},
        {"a built-in constant cannot be changed (found by the fuzzer)", "PRIO_INFO = 1;", "", 2,
         "tarvo: s.ctl:2:1: 'PRIO_INFO' is a constant and cannot be changed.\n"},
        {"getLastError: the errors of the last dp call, empty after one that succeeded",
         "int x = 4;\ndpGet(\"Tarvo01.Nope\", x);\ndyn_errClass e = getLastError();\n"
         "DebugN(dynlen(e), getErrorCode(e), getErrorText(e), x);\ndpGet(\"Tarvo01.Count\", x);\n"
         "DebugN(dynlen(getLastError()));",
         "[1][7][\"dpGet(): 'Tarvo01.Nope' is no datapoint element\"][4]\n[0]\n"},
        {"throwError writes the error to standard error",
         "DebugN(throwError(makeError(\"\", PRIO_INFO, ERR_IMPL, 3, \"note\")));", "[0]\n", 0,
         "tarvo: s.ctl:2:8: throwError: \"error 3: note\"\n"},
        {"getErrorText and getErrorCode of a dyn take its last element; throwError of no "
         "error gives -1",
         "dyn_errClass d;\nd[1] = makeError(\"\", PRIO_INFO, ERR_IMPL, 1, \"x\");\n"
         "d[2] = makeError(\"\", PRIO_INFO, ERR_IMPL, 2, \"y\");\n"
         "DebugN(getErrorText(d), getErrorCode(d), throwError(5));",
         "[\"error 2: y\"][2][-1]\n"},
        {"formatTime: day of the year and names of days and months; \"\" for a bad "
         "milliseconds format",
         "time t;\nsetPeriod(t, 86400 * 365 + 3600 * 5, 42);\n"
         "DebugN(formatTime(\"%j %a %b %A %B %y %%\", t), formatTime(\"%H\", t, \"%d%d\"), "
         "period(t));",
         "[\"001 Fri Jan Friday January 71 %\"][\"\"][31554000]\n"},
        {"the virtual clock: getCurrentTime, period, setPeriod, formatTime",
         "delay(90061, 5);\ntime t = getCurrentTime();\ntime u;\nsetPeriod(u, 60, 250);\n"
         "DebugN(period(t), t, formatTime(\"%Y-%m-%d %H:%M:%S\", t, \".%03d\"), u > t, t - u);",
         "[90061][1970.01.02 01:01:01.005][\"1970-01-02 01:01:01.005\"][FALSE][90000.8]\n"},
    });
}

TEST(Builtins, Datapoints) {
    // Work functions are found by name in the script, hence the helpers at the end of this call. A
    // change does not call them inside dpSet but once the statement is done: two dpSet calls in
    // one expression give two calls afterwards, with 1 and then 2, not twice the last value. A
    // delay also runs those that are due.
    runRows(
        {
            {"attribute suffixes address the element's value",
             "string m;\nint r = dpGet(\"Tarvo01.Mode:_online.._value\", m);\n"
             "dpSet(\"System1:Tarvo01.Mode:_original.._value\", \"NAND\");\nstring n;\n"
             "dpGet(\"Tarvo01.Mode\", n);\nDebugN(r, m, n, "
             "dpGet(\"Tarvo01.Mode:_alert_hdl.._act_state\", n));",
             "[0][\"ALICE\"][\"NAND\"][-1]\n"},
            {"dpExists of an element, its datapoint or its system",
             "DebugN(dpExists(\"Tarvo01.Mode\"), dpExists(\"Tarvo01\"), "
             "dpExists(\"System1:Tarvo01\"), "
             "dpExists(\"System1:\"), dpExists(\"Tarvo02\"), dpExists(\"Tarvo01.Nope\"));",
             "[TRUE][TRUE][TRUE][TRUE][FALSE][FALSE]\n"},
            {"a node above elements exists and has numbers; a part of a node's name does not",
             "uint dp;\nint el;\nDebugN(dpExists(\"Tarvo01.Ingress\"), "
             "dpExists(\"Tarvo01.Ingr\"), dpExists(\"Tarvo01.Ingress.\"), "
             "dpGetId(\"System1:Tarvo01.Ingress\", dp, el), dpGetName(dp, el), "
             "dpGetName(dp, el + 1), dpSubStr(\"Tarvo01.Ingress\", DPSUB_DP_EL));",
             "[TRUE][FALSE][FALSE][TRUE][\"System1:Tarvo01.Ingress\"]"
             "[\"System1:Tarvo01.Ingress.Mode\"][\"Tarvo01.Ingress\"]\n"},
            {"dpSet keeps the element's type",
             "dpSet(\"Tarvo01.Count\", \"7\", \"Tarvo01.Gain\", 3);\nanytype a, b;\n"
             "dpGet(\"Tarvo01.Count\", a, \"Tarvo01.Gain\", b);\nDebugN(a, getTypeName(a), "
             "getTypeName(b));",
             "[7][\"int\"][\"float\"]\n"},
            {"an element without a value takes the value in the store's classes; no mapping",
             "uint u = -1;\nDebugN(dpSet(\"Tarvo01.Free\", makeMapping(1, 1)), "
             "dpSet(\"Tarvo01.Free\", u));\n"
             "anytype a;\ndpGet(\"Tarvo01.Free\", a);\nDebugN(a, getTypeName(a));",
             "[-1][0]\n[4.29497e+09][\"float\"]\n"},
            {"the dyn forms of dpSet and dpGet; dpSetWait as dpSet",
             "dpSet(makeDynString(\"Tarvo01.Count\", \"Tarvo01.Mode\"), makeDynAnytype(1, "
             "\"x\"));\n"
             "dpSetWait(\"Tarvo01.Gain\", 4);\ndyn_anytype v;\n"
             "dpGet(makeDynString(\"Tarvo01.Count\", \"Tarvo01.Mode\", \"Tarvo01.Gain\"), "
             "v);\nDebugN(v);",
             "[dyn_anytype 3 items\n     1: 1\n     2: \"x\"\n     3: 4\n]\n"},
            {"dpSubStr keeps the parts asked for; \"\" for no such datapoint",
             "string n = \"Tarvo01.Mode\";\nDebugN(dpSubStr(n, DPSUB_SYS), dpSubStr(n, DPSUB_DP), "
             "dpSubStr(n, DPSUB_DP_EL), dpSubStr(n, DPSUB_SYS_DP_EL), dpSubStr(n, DPSUB_ALL), "
             "dpSubStr(\"Nope.X\", DPSUB_DP));",
             "[\"System1:\"][\"Tarvo01\"][\"Tarvo01.Mode\"][\"System1:Tarvo01.Mode\"]"
             "[\"System1:Tarvo01.Mode:_online.._value\"][\"\"]\n"},
            {"dpConnect: the work function right away, then after each dpSet of the element",
             "dpConnect(\"work\", \"Tarvo01.Status\");\nDebugN(\"connected\");\n"
             "dpSet(\"Tarvo01.Status\", 3);\nDebugN(\"set\");\ndpDisconnect(\"work\", "
             "\"Tarvo01.Status\");\n"
             "dpSet(\"Tarvo01.Status\", 4);",
             "[\"work\"][\"Tarvo01.Status\"][0]\n[\"connected\"]\n[\"work\"][\"Tarvo01.Status\"][3]"
             "\n"
             "[\"set\"]\n"},
            {"dpConnect without the first answer; each change with its own value, after the "
             "statement",
             "dpConnect(\"work\", FALSE, \"Tarvo01.Status\");\nint i = dpSet(\"Tarvo01.Status\", "
             "1) + "
             "dpSet(\"Tarvo01.Status\", 2);\nDebugN(\"after\");",
             "[\"work\"][\"Tarvo01.Status\"][1]\n[\"work\"][\"Tarvo01.Status\"][2]\n[\"after\"]\n"},
            {"a dyn_string connect gives the work function the lists; delay runs what is due",
             "dpConnect(\"works\", FALSE, makeDynString(\"Tarvo01.Status\", \"Tarvo01.Count\"));\n"
             "int r = dpSet(\"Tarvo01.Count\", 6);\ndelay(0);\nDebugN(\"after\");",
             "[\"works\"][2][dyn_anytype 2 items\n     1: 0\n     2: 6\n]\n[\"after\"]\n"},
            {"dpGetId numbers the datapoint and its elements in the order the store learned "
             "them; dpGetName gives the full name back",
             "uint dp = 9;\nint el = 9;\nDebugN(dpGetId(\"Tarvo01.Count:_online.._value\", dp, "
             "el), dp, el, dpGetName(dp, el));\ndpGetId(\"Tarvo01\", dp, el);\n"
             "DebugN(el, dpGetName(dp, el), getTypeName(dp));",
             "[TRUE][1][3][\"System1:Tarvo01.Count\"]\n[1][\"System1:Tarvo01\"][\"uint\"]\n"},
            {"dpGetId of an unknown name: FALSE, the variables unchanged; dpGetName of unknown "
             "numbers: \"\"; each with an error",
             "uint dp = 9;\nint el = 8;\nDebugN(dpGetId(\"Tarvo01.Nope\", dp, el), dp, el, "
             "getErrorText(getLastError()));\nDebugN(dpGetName(1, 99), dpGetName(0, 1), "
             "getErrorText(getLastError()));",
             "[FALSE][9][8][\"dpGetId(): 'Tarvo01.Nope' is no datapoint element\"]\n"
             "[\"\"][\"\"][\"dpGetName(): no datapoint element has the numbers 0 and 1\"]\n"},
            {"dpDisconnect of no such connection: -1 and an error",
             "DebugN(dpDisconnect(\"work\", \"Tarvo01.Status\"), getErrorText(getLastError()));",
             "[-1][\"dpDisconnect(): no such connection of 'work'\"]\n"},
            {"a work function that is no function of the script: -1",
             "DebugN(dpConnect(\"nope\", \"Tarvo01.Status\"), dynlen(getLastError()));",
             "[-1][1]\n"},
        },
        "void work(string dpe, int v) { DebugN(\"work\", dpe, v); }\n"
        "void works(dyn_string dpes, dyn_anytype vs) { DebugN(\"works\", dynlen(dpes), vs); }\n");
}

// Each of these took memory without bound and ended with std::bad_alloc after 2 GiB.
TEST(Builtins, OneMemoryBudgetForAllValues) {
    // The budget covers all values together, so no single one has to be large. In the string row s
    // doubles from 16 to 8388608 characters, and 64 MiB have room for at most eight of that size,
    // far fewer than the 1000 asked for. In the strsplit row 4194305 pieces would have less than 4
    // bytes each in 16 MiB, so the call itself fails. The position in a message is that of the
    // expression that asked for the memory.
    runRows({
        {"many long dyn rows",
         "dyn_dyn_int t;\nfor (int i = 1; i <= 2000; i++) {\nt[i][1000000] = 1;\n}",
         "",
         3,
         "tarvo: s.ctl:4:1: the script's values need more than the 16 MiB of --max-memory.\n",
         {"--max-memory", "16"}},
        {"many long strings",
         "dyn_string all;\nstring s = \"0123456789abcdef\";\nwhile (strlen(s) < 8000000) s += s;\n"
         "for (int i = 1; i <= 1000; i++) all[i] = s;",
         "",
         3,
         "tarvo: s.ctl:5:33: the script's values need more than the 64 MiB of --max-memory.\n",
         {"--max-memory", "64"}},
        {"sprintf in a loop",
         "string s = \"ab\";\ndyn_string keep;\nwhile (TRUE) { sprintf(s, \"%s%s\", s, s); "
         "keep[dynlen(keep) + 1] = s; }",
         "",
         3,
         "tarvo: s.ctl:4:16: the script's values need more than the 16 MiB of --max-memory.\n",
         {"--max-memory", "16"}},
        {"strsplit",
         "string s = \",\";\nwhile (strlen(s) < 4000000) s += s;\ndyn_dyn_string keep;\n"
         "for (int i = 1; i <= 100; i++) keep[i] = strsplit(\"x\" + s + \"x\", \",\");",
         "",
         3,
         "tarvo: s.ctl:5:42: the script's values need more than the 16 MiB of --max-memory.\n",
         {"--max-memory", "16"}},
    });
}

// An allocator that fails under a budget not reached is a run-time error that says so; the
// message itself once found no memory left and ended as an internal error, exit 2.
TEST(Builtins, AnAllocatorThatFailsIsARunTimeError) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // GTEST_SKIP returns from the test, so nothing below runs in such a build, though it is still
    // compiled.
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // The same for compilers that report sanitizers through __has_feature. The check is nested
    // because a preprocessor without __has_feature could not parse its call in the same condition
    // as the defined() test.
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
#endif
    const TempDir dir;
    // 2000 rows of a million elements are 2000 million elements, more than the address space
    // allowed below could hold even at one byte each. The loop therefore cannot finish.
    const std::string script = dir.write(
        "s.ctl",
        "main() {\ndyn_dyn_int t;\nfor (int i = 1; i <= 2000; i++)\n  t[i][1000000] = 1;\n}\n");
    // ulimit -v counts in KiB, so the process gets about 1 GB, far below the 100000 MiB of the
    // budget, and the allocator gives out first. The limit is set in a shell so that it does not
    // bind the test program, and exec hands the exit status of tarvo on directly. The single
    // quotes keep paths with blanks in one piece; a path with a single quote in it would break the
    // command.
    const Result r = hosttest::runProgram(
        "/bin/sh", {"-c", std::string("ulimit -v 1000000 && exec '") + TARVO_BINARY +
                              "' run -q --max-memory 100000 '" + script + "'"});
    EXPECT_EQ(r.status, 3);
    // Compared with all of standard error, without messages(), since -q leaves out the load line.
    // The text must name the allocator: the message about --max-memory would mean that the budget
    // was reached instead.
    EXPECT_EQ(withoutDir(r.err, dir.path()),
              "tarvo: s.ctl:4:3: the allocator has no more memory for the script's values.\n");
}

// getPath finds files of the project, whose scripts/ folder holds the script.
TEST(Builtins, GetPathBelowTheProjectFolder) {
    const TempDir dir;
    // Both folders must exist before the files are written into them. ASSERT ends the test here,
    // as without them every later check would fail for an unrelated reason.
    for (const char* sub : {"/config", "/scripts"})
        ASSERT_EQ(mkdir((dir.path() + sub).c_str(), 0700), 0);
    // The file may be empty: getPath only has to find it, and "none" in the same folder shows the
    // other case, "".
    dir.write("config/config", "");
    // The paths are compared inside the script, because their absolute form differs with each
    // temporary directory. The last comparison also settles that getPath without a file name
    // returns the folder with a slash at its end, so that a file name can be added directly.
    const std::string script = dir.write(
        "scripts/s.ctl",
        "main() {\nDebugN(getPath(CONFIG_REL_PATH, \"config\") != \"\", getPath(CONFIG_REL_PATH, "
        "\"none\"), getPath(SCRIPTS_REL_PATH, \"s.ctl\") == getPath(SCRIPTS_REL_PATH) + "
        "\"s.ctl\");\n}\n");
    const Result r = runTarvo({"run", "-q", script});
    // The script's messages are added to a failure, since a wrong path alone would not show why.
    EXPECT_EQ(r.out, "[TRUE][\"\"][TRUE]\n") << r.err;
    EXPECT_EQ(r.status, 0);
}

// An argument that the extension evaluates is the script's, under the same budget.
TEST(Builtins, TheBudgetHoldsInsideArgumentsOfTheExtension) {
    runRows({{"a script function as an argument of a library call",
              "dyn_char s = oxTarvoExt_makeStartSequence(big());",
              "",
              3,
              "tarvo: s.ctl:2:47: the script's values need more than the 1 MiB of --max-memory.\n",
              {"--max-memory", "1"}}},
            "dyn_string keep;\nint big() { for (int i = 1; i <= 100000; i++) keep[i] = \"0123456789"
            "012345678901234567890123456789\"; return 1; }\n");
}

// A built-in's values stay valid while it evaluates its other arguments.
TEST(Builtins, ArgumentsChangedByLaterArguments) {
    // fmt() clears s and returns "%s", so its place in the argument list decides what is seen: in
    // makeDynString(s, fmt(), s) the first s is still "x" and the last is "". dpGet reads the
    // value before setMode() changes it, hence "ALICE". In the nesting row each round wraps a in a
    // dyn and an anytype, two levels, so round 50 passes 100; [50] is printed because mark(50)
    // runs before the list is refused.
    runRows(
        {
            {"sprintf whose format is a call that clears a later argument",
             "s = \"x\";\nstring out;\nsprintf(out, fmt(), s);\nDebugN(out);", "[\"\"]\n"},
            {"the old form, whose format was evaluated last",
             "s = \"x\";\nDebugN(sprintf(fmt(), s));", "[\"\"]\n", 0,
             "tarvo: s.ctl:7:8: sprintf() without a string variable to write into returns the text "
             "here; the platform refuses it.\n"},
            {"dpGet into an element whose index sets the same datapoint",
             "dyn_string d;\ndpGet(\"Tarvo01.Mode\", d[setMode()]);\nDebugN(d);",
             "[dyn_string 1 items\n     1: \"ALICE\"\n]\n"},
            {"makeDynString whose later argument clears an earlier one's variable",
             "s = \"x\";\nDebugN(makeDynString(s, fmt(), s));",
             "[dyn_string 3 items\n     1: \"x\"\n     2: \"%s\"\n     3: \"\"\n]\n"},
            {"a list nesting too deep fails after its later arguments ran",
             "anytype a = 1;\nfor (int i = 1; i <= 1000; i++) a = makeDynAnytype(a, mark(i));",
             "[49]\n[50]\n", 3,
             "tarvo: s.ctl:7:37: the value would nest dyns and anytypes deeper than 100 levels.\n"},
        },
        "string s;\nstring fmt() { s = \"\"; return \"%s\"; }\n"
        "int mark(int i) { if (i > 48) DebugN(i); return i; }\n"
        "int setMode() { dpSet(\"Tarvo01.Mode\", \"changed-and-longer-than-before\"); return 1; "
        "}\n");
}

}  // namespace
