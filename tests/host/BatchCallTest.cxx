// The batch line reader that goes straight to platform values, against the JSON tree reader.
#include "host/input/BatchCall.hxx"

#include <gtest/gtest.h>

#include <string>

#include "host/input/ValueJson.hxx"
#include "tests/host/BatchReference.hxx"

namespace {

TEST(BatchCall, GoodLinesReadAsTheTreeReaderReadsThemAndOthersAreLeftToIt) {
    struct Row {
        std::string line;
        bool taken;  // the direct reader takes it; otherwise it leaves the line to the tree reader
    } rows[] = {
        {R"(["f"])", true},
        {R"(["oxTarvoExt_makeStartSequence", 291])", true},
        {R"(["f", -2147483648, 2147483647, 0, -7])", true},  // int32 ends
        {R"(["f", -0])", false},                             // minus zero
        {R"(["f", -01])", false},                            // a leading zero
        {R"(["f", -])", false},
        {R"(["f", 1,])", false},          // a comma before the end
        {R"(["f", 2147483648])", false},  // beyond 32 bits
        {R"(["f", -2147483649])", false},
        {R"(["f", 18446744073709551615])", false},                 // 64 bits unsigned
        {R"(["f", 99999999999999999999999])", false},              // beyond 64 bits
        {R"(["f", 2.5, -0.0, 1e300, 1E-7, 5e-324, 1.0])", false},  // floats: the tree reader
        {R"(["f", 1e999])", false},                                // overflows a double
        {"[\"f\", \"TRUE\", \"\", \"~ \x7f\"]", true},             // printable ASCII and DEL
        {R"(["f", "a\"b\\c\n\t", "\u00e9\ud83d\ude00"])", false},  // escapes: the tree reader
        {"[\"f\", \"caf\xc3\xa9\"]", false},                       // beyond ASCII: the same
        {"[\"f\", \"a\tb\"]", false},                              // a control character
        {R"(["f", "\udc00"])", false},                             // a lone surrogate
        {R"(["f", true, false, null])", true},                     // no value as argument
        {R"(["f", [null]])", false},                               // null in an array
        {R"(["f", [], [1, 2], [1, "a"], [[1], [2]], [{"char": 1}, {"char": 255}]])", true},
        {R"(["f", {"char": 256}])", false},
        {R"(["f", {"char": -1}])", false},
        {R"(["f", {"char": 1.0}])", false},
        {R"(["f", {"char": 1, "any": 2}])", false},   // two keys
        {R"(["f", {"char": 1, "char": 2}])", false},  // a key twice
        {R"(["f", {}])", false},
        {R"(["f", {"other": 1}])", false},
        {R"(["f", {"any": null}, {"any": [1]}, {"any": {"any": "x"}}])", true},
        {R"(["f", {"\u0063har": 7}])", false},  // an escaped key
        {R"(["f", {"char": 255}, {"char": 0}, { "char" : 7 }])", true},
        {R"(["f", {"char": "1"}])", false},
        {R"(["f", {"char"}])", false},
        {R"(["f", {"any": 1])", false},  // an object not closed
        {R"(["f", tru])", false},
        {R"(["f", nul])", false},
        {"\r\n[\t\"f\"\r,\n1 ]\t", true},  // every blank
        {R"(["f", {"dpe": "System1:Tarvo01.Ingress.Status"}, {"dpe": "Sys2:Dp.A.B"}])", true},
        {R"(["f", [{"dpe": "System1:Tarvo01.X"}, {"dpe": "A:B:C.D"}]])", false},  // bad name
        {R"(["f", {"dpe": 5}])", false},
        // the same name again, on a later line and twice in one: kept names give the same
        {R"(["f", [{"dpe": "Sys2:Dp.A.B"}, {"dpe": "Sys2:Dp.A.B"}]])", true},
        // names kept by their place in the line before: one that differs there, names in
        // another order, and a bad name in the place of a good one
        {R"(["f", {"dpe": "Sys2:Dp.A.B"}, {"dpe": "Sys2:Dp.A.C"}, {"dpe": "Sys2:Dp.A.B"}])", true},
        {R"(["f", {"dpe": "Sys2:Dp.A.C"}, {"dpe": "Sys2:Dp.A.B"}])", true},
        {R"(["f", {"dpe": "Sys2:Dp.A.C"}, {"dpe": "A:B:C.D"}])", false},
        {R"(["f", {"dpe": "Sys2:Dp.A.C"}, {"dpe": "Sys2:Dp.A.B"}, {"dpe": "Sys2:Dp.A.D"}])", true},
        {R"([1, 2])", false},  // no name
        {R"([])", false},
        {R"({"f": 1})", false},
        {R"(["f", 1] 2)", false},  // junk after the call
        {R"(["f", 1)", false},
        {R"(["f", 01])", false},
        {std::string("[\"f\", \"a\0b\"]", 12), false},  // a NUL
        {R"(  ["f",   1  ]  )", true},
        {std::string(70, '[') + std::string(70, ']'), false},  // beyond the depth limit
        {"[\"f\", " + std::string(30, '[') + "1" + std::string(30, ']') + "]", true},
    };
    host::BatchCallReader reader;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::string line = row.line;
        host::Call call;
        const bool taken = reader.read(line, call);
        const std::string byTree = hosttest::readByTree(row.line);
        EXPECT_EQ(taken, row.taken) << byTree;
        if (!taken)
            continue;
        EXPECT_EQ(hosttest::signature(call), byTree);
    }
}

// One Call serves every line: each read leaves only its own line's name and arguments.
TEST(BatchCall, ACallReadAgainHoldsOnlyTheNewLine) {
    host::BatchCallReader reader;
    host::Call call;
    ASSERT_TRUE(reader.read(R"(["first", 1, "two", [3]])", call));
    EXPECT_EQ(call.args.size(), 3u);
    EXPECT_FALSE(reader.read(R"(["second", 1, 2.5])", call));
    EXPECT_TRUE(call.args.empty());
    ASSERT_TRUE(reader.read(R"(["g", true])", call));
    EXPECT_EQ(call.function, "g");
    ASSERT_EQ(call.args.size(), 1u);
    EXPECT_EQ(host::printValue(call.args[0].get()), "true");
}

}  // namespace
