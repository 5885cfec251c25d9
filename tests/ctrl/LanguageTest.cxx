// The language of tarvo run end to end: a table of scripts per group, each row with what the
// script prints and how the run ends; the libraries of #uses; chains of any length; --check
// and --trace.
#include <gtest/gtest.h>

#include "tests/host/ScriptRows.hxx"

namespace {

std::string inMain(const std::string& body) {
    // The line break after body keeps the closing brace off its last line, so a body of n lines
    // closes on line n + 2. A body that already ends in a line break only gains an empty line.
    return "main() {\n" + body + "\n}\n";
}

using Row = hosttest::ScriptRow;

// Takes rows in the order: name, script, expected output, exit status, expected messages, then
// optionally further arguments and files to lay out. Across the tables, status 2 goes with a
// script refused before it starts, so its output is empty, while status 3 goes with a run-time
// error, where output printed earlier still counts. The "libs/div.ctl" row shows the difference:
// it expects "start" and then status 3.
void runRows(const std::vector<Row>& rows) {
    hosttest::runScriptRows(rows);
}

// Pins the value, the type and the range of number constants. By octal, 017 is 1 * 8 + 7 = 15 and
// 010 + 1 is 9. The first value refused is one past the largest: 2147483648 for int, 4294967296
// for uint, 9223372036854775808 for long. Hex is judged by its 32 bits instead, so 0x80000000 is
// accepted and reads as 2147483648 - 4294967296 = -2147483648. A bad constant is reported where
// the number begins: in "DebugN(1UU)" that is column 8, not the column of the second U.
TEST(CtrlLanguage, Constants) {
    // A hex escape in a C++ string takes in every hex digit that follows it. The "\xBF" before
    // "main" ends where it should because m is no hex digit; a script starting with a letter from
    // a to f would need its string split after the escape.
    runRows({
        {"a leading 0 makes an octal constant; 0 and 0.5 stay decimal",
         inMain("DebugN(017, 0, 00, 0.5, 010 + 1);"), "[15][0][0][0.5][9]\n", 0, ""},
        {"U, L and UL after decimal, hex and octal constants",
         inMain("DebugN(7U, 5L, 9UL, 0x10u, 0x1FL, 017ul);"), "[7][5][9][16][31][15]\n", 0, ""},
        {"constants beyond 32 bits with L and UL; the type of each suffix",
         inMain("DebugN(2147483648L, 18446744073709551615UL, 4294967295U, getTypeName(0u), "
                "getTypeName(1L), getTypeName(1UL));"),
         "[2147483648][18446744073709551615][4294967295][\"uint\"][\"long\"][\"ulong\"]\n", 0, ""},
        {"a hex constant of 32 bits is that bit pattern as an int",
         inMain("DebugN(0xFFFFFFFF, 0x80000000);"), "[-1][-2147483648]\n", 0, ""},
        {"a decimal constant outside int needs a suffix", inMain("int i = 2147483648;"), "", 2,
         "tarvo: s.ctl:2:9: the number '2147483648' does not fit in an int (write an L after a "
         "long constant).\n"},
        {"a uint constant is at most 32 bits", inMain("DebugN(4294967296U);"), "", 2,
         "tarvo: s.ctl:2:8: the number '4294967296' does not fit in a uint.\n"},
        {"a long constant is at most 64 bits", inMain("DebugN(9223372036854775808L);"), "", 2,
         "tarvo: s.ctl:2:8: the number '9223372036854775808' does not fit in a long.\n"},
        {"an octal constant with a digit 8 or 9", inMain("DebugN(019);"), "", 2,
         "tarvo: s.ctl:2:8: the octal number '019' has a digit 8 or 9.\n"},
        {"a suffix other than U, L or UL", inMain("DebugN(1UU);"), "", 2,
         "tarvo: s.ctl:2:8: unexpected 'U' after a number.\n"},
        {"__LINE__ is the line it is on, __FILE__ the script as given",
         inMain("DebugN(__LINE__);\nDebugN(__LINE__ + 1, strlen(__FILE__) > 0);"),
         "[2]\n[4][TRUE]\n", 0, ""},
        {"__FILE__ is the path of the script as tarvo run was given it",
         inMain("throwError(makeError(\"\", PRIO_INFO, ERR_IMPL, 1, __FILE__));"), "", 0,
         "tarvo: s.ctl:2:1: throwError: \"error 1: s.ctl\"\n"},
        {"a UTF-8 byte-order mark in front of the script is skipped",
         "\xEF\xBB\xBFmain() {\nDebugN(1);\n}\n", "[1]\n", 0, ""},
        {"a byte-order mark elsewhere is no token", inMain("\xEF\xBB\xBF"), "", 2,
         "tarvo: s.ctl:2:1: unexpected character '\\xEF'.\n"},
    });
}

// Follows n through the first row: f(1) calls next(), which makes n 1, and only then builds c as
// "c1", so defaults are evaluated from left to right. f(2, 7) does not call next(), so c is "c1"
// again, and f(4) raises n to 2 and gives "c2". Evaluating defaults once, or calling next() when b
// is given, would change these texts.
TEST(CtrlLanguage, FunctionsAndFileLevel) {
    runRows({
        {"trailing parameters take defaults, evaluated at each call",
         "int n = 0;\nint next() { return ++n; }\n"
         "string f(int a, int b = next(), string c = \"c\" + n) { return a + \",\" + b + \",\" + "
         "c; }\n"
         "main() {\nDebugN(f(1), f(2, 7), f(3, 8, \"x\"), f(4));\n}\n",
         "[\"1,1,c1\"][\"2,7,c1\"][\"3,8,x\"][\"4,2,c2\"]\n", 0, ""},
        {"a reference parameter left out gets a value of its own",
         "void f(dyn_int &d = makeDynInt(1)) { d[2] = 5; DebugN(d); }\n"
         "main() {\ndyn_int x;\nf();\nf(x);\nDebugN(x);\n}\n",
         "[dyn_int 2 items\n     1: 1\n     2: 5\n]\n[dyn_int 2 items\n     1: 0\n     2: 5\n]\n"
         "[dyn_int 2 items\n     1: 0\n     2: 5\n]\n",
         0, ""},
        {"too few arguments for the parameters without default",
         "void f(int a, int b = 1) { }\nmain() { f(); }\n", "", 2,
         "tarvo: s.ctl:2:10: 'f' takes 1 to 2 argument(s), got 0.\n"},
        {"a parameter without default after one with", "void f(int a = 1, int b) { }\nmain() { }\n",
         "", 2, "tarvo: s.ctl:1:23: 'b' needs a default value, as 'a' before it has one.\n"},
        {"a default sees the file-level variables, not the caller's",
         "void f(int a = x) { }\nmain() { int x; f(); }\n", "", 2,
         "tarvo: s.ctl:1:16: 'x' is not declared.\n"},
        {"global declares a file-level variable; synchronized functions run as any other",
         "global int g = 2;\nglobal dyn_string names;\nsynchronized void add(string s) { "
         "dynAppend(names, s); g++; }\n"
         "synchronized int twice(int x) { return 2 * x; }\n"
         "main() {\nadd(\"a\");\nadd(\"b\");\nDebugN(g, names, twice(g));\n}\n",
         "[4][dyn_string 2 items\n     1: \"a\"\n     2: \"b\"\n][8]\n", 0, ""},
        {"global inside a function", inMain("global int g;"), "", 2,
         "tarvo: s.ctl:2:1: 'global' belongs at file level, outside functions.\n"},
        {"synchronized before a variable", "synchronized int x;\nmain() { }\n", "", 2,
         "tarvo: s.ctl:1:18: expected a function after 'synchronized', got 'x'.\n"},
        {"a switch with two default labels",
         inMain("switch (1) {\ndefault: DebugN(1);\ncase 2: break;\ndefault: DebugN(2);\n}"), "", 2,
         "tarvo: s.ctl:5:1: a second 'default' in the same switch.\n"},
        {"a run-time error through a reference to a removed element names the line of the use",
         "dyn_int g;\nvoid f(int &x) {\ndynClear(g);\nint y = 1;\nint z = x;\n}\n"
         "main() {\ng[2] = 1;\nf(g[2]);\n}\n",
         "", 3, "tarvo: s.ctl:5:9: index 2 of 'x' is beyond its 0 elements.\n"},
    });
}

// Each row expects status 2 and empty output, so the construct is found before main() runs; the
// try row would otherwise print [1]. The position is that of the construct itself, which is why
// some bodies are indented: two spaces before "struct" move it to column 3. For a qualified name
// it is the "::" that is reported, so "int x = A::f();" fails at column 10, one past the A.
TEST(CtrlLanguage, RefusedAtTheirPlace) {
    // The rows for #event and #uses differ in kind: the first directive is refused wherever it is
    // supported by no rule of the run, the second is known and only stands in the wrong place,
    // hence its own message.
    runRows({
        {"class", "class Board { };\nmain() { }\n", "", 2,
         "tarvo: s.ctl:1:1: 'class' is not supported by tarvo run.\n"},
        {"struct inside a function", inMain("  struct S s;"), "", 2,
         "tarvo: s.ctl:2:3: 'struct' is not supported by tarvo run.\n"},
        {"enum", "enum Mode { A, B };\nmain() { }\n", "", 2,
         "tarvo: s.ctl:1:1: 'enum' is not supported by tarvo run.\n"},
        {"shape, the panels' graphics objects", inMain("shape s;"), "", 2,
         "tarvo: s.ctl:2:1: 'shape' is not supported by tarvo run.\n"},
        {"a panel's function", inMain("int x;\n  setValue(\"led\", \"backCol\", \"red\");"), "", 2,
         "tarvo: s.ctl:3:3: 'setValue' is not supported by tarvo run.\n"},
        {"try and catch", inMain("try { DebugN(1); }\ncatch { }"), "", 2,
         "tarvo: s.ctl:2:1: 'try' is not supported by tarvo run.\n"},
        {"throw", inMain("throw(makeError(\"\", PRIO_SEVERE, ERR_IMPL, 1));"), "", 2,
         "tarvo: s.ctl:2:1: 'throw' is not supported by tarvo run.\n"},
        {"a template type", inMain("vector<string> v;"), "", 2,
         "tarvo: s.ctl:2:1: 'vector<...>' is not supported by tarvo run.\n"},
        {"a call through a class name", inMain("int x = A::f();"), "", 2,
         "tarvo: s.ctl:2:10: '::' is not supported by tarvo run.\n"},
        {"a member function defined outside its class", "void A::f() { }\nmain() { }\n", "", 2,
         "tarvo: s.ctl:1:7: '::' is not supported by tarvo run.\n"},
        {"a variable argument list", "void f(string s, ...) { }\nmain() { }\n", "", 2,
         "tarvo: s.ctl:1:18: '...' is not supported by tarvo run.\n"},
        {"#event and other directives", "#event x\nmain() { }\n", "", 2,
         "tarvo: s.ctl:1:1: '#event' is not supported by tarvo run.\n"},
        {"#uses inside a function", inMain("#uses \"x\""), "", 2,
         "tarvo: s.ctl:2:1: #uses belongs at file level, outside functions.\n"},
    });
}

// The sixth member of a row holds extra arguments and the seventh the files, as path and content;
// rows without arguments pass {} to reach the files. DIR in an argument stands for the folder
// those files are laid out in. In the --lib-path row, DIR/none has no library and is passed over,
// then DIR/b answers before DIR/a and before the script's own libs/, so "second" is printed. Its
// file has no .ctl, so a name is also looked up as written.
TEST(CtrlLanguage, Libraries) {
    // Shared by three rows. With the default, add(1) is 1 + 5 = 6, and add(2, 2) is 4. In the last
    // row the script defines add with one parameter against two here and is still refused, so
    // differing parameters do not make two functions of one name.
    const std::string helpers = "int counter = 10;\nint add(int a, int b = 5) { return a + b; }\n";
    // The row with a, b and base fixes the order of initialisation: base is 1, then fromA is 1,
    // then fromB is 1 + 1 = 2, and mine is 2 + 1 = 3, though the script names only a and b.
    // Libraries that name each other must still end loading. The "../secret" row lays out
    // secret.ctl, so it is the form of the name that is refused, not a file that cannot be found.
    runRows({
        {"a library beside the script, in libs/, with .ctl added",
         "#uses \"helpers\"\nmain() { DebugN(add(1), counter); }\n",
         "[6][10]\n",
         0,
         "",
         {},
         {{"libs/helpers.ctl", helpers}}},
        {"a name with .ctl and a folder below libs/",
         "#uses \"board/helpers.ctl\"\nmain() { DebugN(add(2, 2)); }\n",
         "[4]\n",
         0,
         "",
         {},
         {{"libs/board/helpers.ctl", helpers}}},
        {"--lib-path folders come first, in order, before the script's folder",
         "#uses \"which\"\nmain() { DebugN(which()); }\n",
         "[\"second\"]\n",
         0,
         "",
         {"--lib-path", "DIR/none", "--lib-path", "DIR/b", "--lib-path", "DIR/a"},
         {{"libs/which.ctl", "string which() { return \"beside\"; }\n"},
          {"a/libs/which.ctl", "string which() { return \"first\"; }\n"},
          {"b/libs/which", "string which() { return \"second\"; }\n"}}},
        {"a library's own libraries; each loaded once; their variables initialised first",
         "#uses \"a\"\n#uses \"b\"\nint mine = fromB + 1;\nmain() { DebugN(fromA, fromB, mine); "
         "}\n",
         "[1][2][3]\n",
         0,
         "",
         {},
         {{"libs/a.ctl", "#uses \"base\"\nint fromA = base;\n"},
          {"libs/b.ctl", "#uses \"base\"\n#uses \"a\"\nint fromB = fromA + base;\n"},
          {"libs/base.ctl", "int base = 1;\n"}}},
        {"libraries that name each other",
         "#uses \"a\"\nmain() { DebugN(f(), g()); }\n",
         "[1][2]\n",
         0,
         "",
         {},
         {{"libs/a.ctl", "#uses \"b\"\nint f() { return 1; }\n"},
          {"libs/b.ctl", "#uses \"a\"\nint g() { return 2; }\n"}}},
        {"a missing library is a check error at its #uses", "int x;\n#uses \"nope\"\nmain() { }\n",
         "", 2,
         "tarvo: s.ctl:2:1: #uses 'nope': no such library in libs/ of a --lib-path folder or "
         "beside the script.\n"},
        {"a library named outside libs/",
         "#uses \"../secret\"\nmain() { }\n",
         "",
         2,
         "tarvo: s.ctl:1:1: #uses '../secret': a library is named by its path below libs/.\n",
         {},
         {{"secret.ctl", "int s;\n"}}},
        {"a syntax error in a library names the library's file and line",
         "#uses \"bad\"\nmain() { }\n",
         "",
         2,
         "tarvo: libs/bad.ctl:3:1: expected ';', got '}'.\n",
         {},
         {{"libs/bad.ctl", "int f() {\n  return 1\n}\n"}}},
        {"a run-time error in a library function names the library",
         "#uses \"div\"\nmain() {\nDebugN(\"start\");\nDebugN(half(0));\n}\n",
         "[\"start\"]\n",
         3,
         "tarvo: libs/div.ctl:2:12: division by zero.\n",
         {},
         {{"libs/div.ctl", "int half(int x) {\n  return 1 / x;\n}\n"}}},
        {"a warning in a library names the library",
         "#uses \"w\"\nmain() { DebugN(f()); }\n",
         "[\"7\"]\n",
         0,
         "tarvo: libs/w.ctl:1:21: sprintf() without a string variable to write into returns the "
         "text here; the platform refuses it.\n",
         {},
         {{"libs/w.ctl", "string f() { return sprintf(\"%d\", 7); }\n"}}},
        {"a function defined in the script and in a library",
         "#uses \"helpers\"\nint add(int a) { return a; }\nmain() { }\n",
         "",
         2,
         "tarvo: s.ctl:2:5: 'add' is defined twice.\n",
         {},
         {{"libs/helpers.ctl", helpers}}},
    });
}

// A sum of n terms "1+1+...", one line.
std::string sum(std::size_t n) {
    // The first term stands before the loop, so the text has no leading operator. It also means
    // that n = 0 gives "1", the same as n = 1.
    std::string s = "1";
    // The finished text has 2 * n - 1 characters, one digit and then n - 1 times "+1", so this
    // room is enough for the whole of it; for a million terms that is 1,999,999 characters.
    s.reserve(2 * n);
    // Counts from 1 because one term is already there: sum(3) adds "+1" twice and gives "1+1+1".
    // Counting from 0 would make the sum one too large.
    for (std::size_t i = 1; i < n; ++i)
        s += "+1";
    // Evaluated as a script expression, the text is worth n, which is why the rows below expect
    // 999 and 1000000.
    return s;
}

// Separates length from depth: chains of operators and of else ifs may grow without limit on
// nesting, while parentheses and prefix operators each add a level. The parentheses in "int i =
// (((" start at column 9, so the error at column 207 falls on the 199th; the '!' signs start at
// column 10, so there it falls on the 198th. The count includes levels around the expression, and
// a change to what counts as a level moves these columns.
TEST(CtrlLanguage, ChainsOfAnyLengthAndNesting) {
    // Stays 1 at any length. Shifts bind loosest here, so the last 1 of a round becomes the first
    // factor of the next: 1 * 2 / 2 + 3 - 3 is 1, shifted left by 1 is 2, shifted right by 1 is 1
    // again.
    std::string mixed = "1";
    // Six operators a round on three precedence levels make a chain of 300,000 operators.
    for (int i = 0; i < 50000; ++i)
        mixed += " * 2 / 2 + 3 - 3 << 1 >> 1";
    // Comes out TRUE through its first group, 1 < 2 && 2 > 1. Each later group between the ||
    // signs begins with 1 == 2 & 1 != 0, which is false, so it adds nothing to the result.
    std::string logic = "1 < 2";
    // Each round crosses five precedence levels: ||, &&, &, equality and comparison.
    for (int i = 0; i < 50000; ++i)
        logic += " && 2 > 1 || 1 == 2 & 1 != 0";
    // n is the number of the last branch, so every condition before it has to be tried and found
    // false before anything prints.
    std::string elseIfs = "int n = 9999;\nif (n == 0) DebugN(0);\n";
    // Starts at 1 because the plain if above covers 0. The bound belongs to the value of n: with a
    // lower one no branch would hold, and the row would print nothing.
    for (int i = 1; i < 10000; ++i)
        elseIfs += "else if (n == " + std::to_string(i) + ") DebugN(" + std::to_string(i) + ");\n";
    // The short terms beside the long chains check grouping from the left: 10 - 2 - 3 is 5 and 100
    // / 10 / 5 is 2, where grouping from the right would give 11 and 50. In the row with the
    // failing '-', 1 + 2 + "a" has already become a string when the operator at column 21 meets
    // the dyn_int, so the message says string, not int.
    runRows({
        {"else if: the first branch whose condition holds, else the else, else nothing",
         inMain("for (int i = 1; i <= 4; i++) {\nif (i == 1) DebugN(\"one\");\nelse if (i == 2) "
                "DebugN(\"two\");\nelse if (i < 4) DebugN(\"three\");\nelse DebugN(\"four\");\n"
                "if (i == 9) DebugN(\"never\"); else if (i == 8) DebugN(\"never\");\n}"),
         "[\"one\"]\n[\"two\"]\n[\"three\"]\n[\"four\"]\n", 0, ""},
        {"a chain of 10,000 else ifs is one level", inMain(elseIfs), "[9999]\n", 0, ""},
        {"an error in the condition of an else if",
         inMain("if (FALSE) DebugN(1);\nelse if (makeDynInt(1)) DebugN(2);"), "", 3,
         "tarvo: s.ctl:3:10: the condition is dyn_int, which has no truth value.\n"},
        {"a flat sum of 999 terms", inMain("DebugN(" + sum(999) + ");"), "[999]\n", 0, ""},
        {"a sum of a million terms is checked and run",
         inMain("int x = " + sum(1000000) + ";\nDebugN(x);"), "[1000000]\n", 0, ""},
        {"long chains that mix the precedence levels",
         inMain("DebugN(" + mixed + ", " + logic +
                ", 10 - 2 - 3, 2 * 3 + 4 * 5, (1 - 2) - (3 - "
                "4), 100 / 10 / 5);"),
         "[1][TRUE][5][26][0][2]\n", 0, ""},
        {"an error in a chain names its operator",
         inMain("int x = 1 + 2 + \"a\" - makeDynInt(1) + 4;"), "", 3,
         "tarvo: s.ctl:2:21: wrong type for '-': string and dyn_int.\n"},
        {"nesting is what counts: 190 parentheses run",
         inMain("DebugN(" + std::string(190, '(') + "1" + std::string(190, ')') + ");"), "[1]\n", 0,
         ""},
        {"deeper nesting is refused with one message",
         inMain("int i = " + std::string(100000, '(') + "1" + std::string(100000, ')') + ";"), "",
         2, "tarvo: s.ctl:2:207: the script nests deeper than 200 levels.\n"},
        {"a chain of prefix operators is nesting",
         inMain("bool b = " + std::string(100000, '!') + "1;"), "", 2,
         "tarvo: s.ctl:2:207: the script nests deeper than 200 levels.\n"},
    });
}

// The short ways of the evaluator (ints without the general operators, appends and counts
// where the variable lives, a dyn element that takes the value itself) give what the general
// ones give.
TEST(CtrlLanguage, ValuesChangedInPlace) {
    // Some results to trace: 1 << 33 shifts by 33 % 32 = 1 and gives 2. twice(a, 1) takes 5 to 11,
    // 12 and 13; twice(g, a) then takes 3 to 19, 32 and 33. Conversion and arithmetic treat
    // overflow differently: 2.5e30 stored in a long stops at its largest value, while i, cut from
    // 2.9 to 2, wraps to -2147483647 when 2147483647 is added. Writing t[4] past the end leaves
    // t[3] as an empty list. A copy taken before a change, such as t = s or any = i, must keep the
    // old value.
    runRows({
        {"int operators wrap at 32 bits, shifts take the count modulo 32",
         inMain("int m = 2147483647, n = 0x80000000;\n"
                "  DebugN(m + 1, m * 2, n / -1, n % -1, 1 << 33, -8 >> 1, 7 % 3, 7 < 8, 7 == 7);\n"
                "  m++;\n  n--;\n  DebugN(m, n);"),
         "[-2147483648][-2][-2147483648][0][2][-4][1][TRUE][TRUE]\n[-2147483648][2147483647]\n", 0,
         ""},
        {"appends to a string and a dyn_string element leave copies alone",
         inMain("string s = \"ab\";\n  s += s;\n  s += 1;\n  string t = s;\n  s += \"z\";\n"
                "  dyn_string d = makeDynString(\"x\");\n  d[1] += \"y\";\n"
                "  DebugN(s, t, d[1]);"),
         "[\"abab1z\"][\"abab1\"][\"xy\"]\n", 0, ""},
        {"an element of a typed dyn takes the value converted, apart from where it came from",
         inMain("dyn_int a = makeDynInt(1, 2);\n  dyn_dyn_int t;\n  t[2] = a;\n  a[1] = 9;\n"
                "  t[1] = makeDynInt(5);\n  dyn_float f;\n  f[1] = 3;\n"
                "  DebugN(dynlen(t), t[2][1], t[1][1], a[1], getTypeName(f[1]));"),
         "[2][1][5][9][\"float\"]\n", 0, ""},
        {"int expressions on plain numbers: references, globals, loop locals declared anew",
         "int g = 3;\nvoid twice(int &x, int y) {\n  x = x * 2 + y;\n  x += y;\n  x++;\n}\n"
         "main() {\n  int a = 5, m = 0x80000000;\n  twice(a, 1);\n  twice(g, a);\n  int b = a;\n"
         "  a = -m;\n  DebugN(a, b, g, ~m, -(m + 1), m - 1);\n"
         "  for (int i = 0; i < 3; i++) {\n    int k;\n    int j = i * 10;\n    k += j;\n"
         "    j++;\n    DebugN(k, j);\n  }\n}\n",
         "[-2147483648][13][33][2147483647][2147483647][2147483647]\n[0][1]\n[10][11]\n[20][21]\n",
         0, ""},
        {"a number or bool variable takes each value converted where it lives; a copy stays",
         inMain("int i = 7;\n  float f = 1;\n  bool b = 3;\n  uint u = 5;\n  long l = 1;\n"
                "  anytype any = i;\n  f = \"2.5\";\n  b = \"\";\n  i = 2.9;\n  u = -1;\n"
                "  l = 2.5e30;\n  i += 2147483647;\n"
                "  DebugN(i, f, b, u, l, any, getTypeName(f), getTypeName(u));\n"
                "  i = \"12abc\";\n  f = i;\n  b = f;\n  DebugN(i, f, b);"),
         "[-2147483647][2.5][FALSE][4294967295][9223372036854775807][7][\"float\"][\"uint\"]\n"
         "[12][12][TRUE]\n",
         0, ""},
        {"a chain of texts appends into its own text and leaves its variables alone",
         inMain("string a = \"x\";\n  string s = a + 1 + 2.5 + TRUE + a + 'c';\n"
                "  string t = s + s + s;\n  DebugN(s, a, t, strlen(t));\n  s = s + a + s;\n"
                "  DebugN(s);"),
         "[\"x12.5TRUExc\"][\"x\"][\"x12.5TRUExcx12.5TRUExcx12.5TRUExc\"][33]\n"
         "[\"x12.5TRUExcxx12.5TRUExc\"]\n",
         0, ""},
        {"an assignment one past the end of a typed dyn appends the value; deeper ones, jumps "
         "and untyped dyns make the elements on the way",
         inMain("dyn_dyn_int t;\n  t[1] = makeDynInt(1);\n  t[2][2] = 5;\n  t[2][3] = 6;\n"
                "  t[4] = 7;\n  dyn_anytype a;\n  a[1] = 3;\n  a[2] = makeDynInt(1);\n"
                "  dyn_string s;\n  s[1] = 2.5;\n"
                "  DebugN(dynlen(t), t[2], dynlen(t[3]), t[4][1], a[2][1], s[1]);"),
         "[4][dyn_int 3 items\n     1: 0\n     2: 5\n     3: 6\n][0][7][1][\"2.5\"]\n", 0, ""},
        {"a division by zero on plain numbers names its operator",
         inMain("int a = 1, z = 0;\n  a = a + 2 / z;"), "", 3,
         "tarvo: s.ctl:3:13: division by zero.\n"},
        {"a compound assignment's division by zero names the assignment",
         inMain("int a = 1, z = 0;\n  a %= z;"), "", 3, "tarvo: s.ctl:3:5: division by zero.\n"},
        {"a loop condition on plain numbers fails at its operator",
         inMain("int a = 4;\n  while (10 / (a - 2) > 0)\n    a--;"), "", 3,
         "tarvo: s.ctl:3:13: division by zero.\n"},
        {"the trace shows an argument as the library took it, before a later one changed it",
         inMain("dyn_int t = makeDynInt(1);\n"
                "  dyn_char r = oxTarvoExt_makeResetSequence(t, t = makeDynInt(2, 3));\n"
                "  DebugN(dynlen(r), t);"),
         "[0][dyn_int 2 items\n     1: 2\n     2: 3\n]\n",
         0,
         "tarvo: trace: s.ctl:3:16: oxTarvoExt_makeResetSequence([1], [2,3]) = null\n",
         {"--trace", "-q"}},
    });
}

// A trace line carries the result, so it follows whatever the library printed during the call:
// "entered. Count = 1" stands before the line for oxTarvoExt_init(). Arguments appear as values,
// not as written, so 0x123 shows as 291. The position is that of the function's name, column 14
// after "dyn_char s = ". In the decoded record, 0x01E3 has bits 0, 1, 5, 6, 7 and 8 set; the first
// five are the named flags, and bit 8 is the low bit of the port field, hence gbe_port=1.
TEST(CtrlLanguage, CheckAndTrace) {
    // The last row pairs with the one before it: with -q the library's own line is gone and the
    // trace lines stay. Its first call shows null for both arguments and an empty result, yet the
    // script goes on to the next call and ends with status 0.
    runRows({
        {"--check runs nothing and loads no extension",
         inMain("DebugN(\"never\");\noxTarvoExt_init();"),
         "",
         0,
         "",
         {"--check"}},
        {"--check finds what a run would refuse",
         inMain("DebugN(x);"),
         "",
         2,
         "tarvo: s.ctl:2:8: 'x' is not declared.\n",
         {"--check"}},
        {"--trace shows each call of the library with its arguments and its result decoded",
         inMain("dyn_char s = oxTarvoExt_makeStartSequence(0x123);\nint n = "
                "oxTarvoExt_init();\noxTarvoExt_makeStopSequence();"),
         "",
         0,
         "tarvo: trace: s.ctl:2:14: oxTarvoExt_makeStartSequence(291) = 6 bytes:\n"
         "  header: count 1, 1 records in 6 bytes\n"
         "     # offset  reg  name              value   fields\n"
         "     1      2   15  egress_ctl        0x01E3  mep_static_destination mep_no_tfc "
         "tfc_throttle_1_polarity tfc_decoder_reset_b gbe_poll_enable gbe_port=1\n"
         "oxTarvoExt_init() entered. Count = 1\n"
         "tarvo: trace: s.ctl:3:9: oxTarvoExt_init() = 0\n"
         "tarvo: trace: s.ctl:4:1: oxTarvoExt_makeStopSequence() = []\n",
         {"--trace"}},
        {"-q silences the library, not the trace; an argument the library did not evaluate is "
         "null",
         inMain("oxTarvoExt_makeStartSequence(1, \"x\");\noxTarvoExt_init();"),
         "",
         0,
         "tarvo: trace: s.ctl:2:1: oxTarvoExt_makeStartSequence(null, null) = []\n"
         "tarvo: trace: s.ctl:3:1: oxTarvoExt_init() = 0\n",
         {"--trace", "-q"}},
    });
}

}  // namespace
