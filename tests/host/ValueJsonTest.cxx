// The value JSON reader and printer, and the positions that the JSON reader gives to messages.
#include <gtest/gtest.h>
#include <AnyTypeVar.hxx>
#include <CharVar.hxx>
#include <DpIdentifierVar.hxx>
#include <DpStore.hxx>
#include <DynVar.hxx>
#include <FloatVar.hxx>
#include <TextVar.hxx>

#include <cmath>

#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/ValueJson.hxx"

namespace {

using host::JsonDocument;
using host::JsonSource;

std::unique_ptr<Variable> read(const std::string& text) {
    return host::readValue(JsonDocument(text, JsonSource{"argument 1", false}));
}

TEST(ValueJson, EachKindReadsToItsClassAndPrintsBackOnOneLine) {
    struct Row {
        const char* text;
        VariableType type;  // NO_VAR for no value
        const char* printed;
    } rows[] = {
        {"5", INTEGER_VAR, "5"},
        {"-2147483648", INTEGER_VAR, "-2147483648"},  // the 32-bit limits themselves
        {"2147483647", INTEGER_VAR, "2147483647"},
        {"2.5", FLOAT_VAR, "2.5"},
        {"2.0", FLOAT_VAR, "2.0"},     // a fraction makes a float even when it is whole
        {"1e3", FLOAT_VAR, "1000.0"},  // so does an exponent
        {"\"TRUE\"", TEXT_VAR, "\"TRUE\""},
        {"\"a \\\"b\\\"\\n\"", TEXT_VAR, "\"a \\\"b\\\"\\n\""},  // escapes survive
        {"true", BIT_VAR, "true"},
        {"false", BIT_VAR, "false"},
        {"{\"char\": 0}", CHAR_VAR, "{\"char\":0}"},
        {"{\"char\": 255}", CHAR_VAR, "{\"char\":255}"},
        {"{\"any\": 5}", ANYTYPE_VAR, "{\"any\":5}"},
        {"{\"any\": null}", ANYTYPE_VAR, "{\"any\":null}"},  // an empty anytype
        {"{\"any\": {\"any\": [\"x\"]}}", ANYTYPE_VAR, "{\"any\":{\"any\":[\"x\"]}}"},
        {"[]", DYNNOTYPE_VAR, "[]"},
        {"[1, 2]", DYNINTEGER_VAR, "[1,2]"},  // one element type: an array of it
        {"[{\"char\": 1}, {\"char\": 2}]", DYNCHAR_VAR, "[{\"char\":1},{\"char\":2}]"},
        {"[1, \"a\"]", DYNNOTYPE_VAR, "[1,\"a\"]"},  // mixed: no element type
        // chars after, between and before other items, and chars in a list inside a list
        {"[1, {\"char\": 7}, {\"char\": 200}, \"x\", {\"char\": 0}]", DYNNOTYPE_VAR,
         "[1,{\"char\":7},{\"char\":200},\"x\",{\"char\":0}]"},
        {"[{\"char\": 9}, [{\"char\": 10}, {\"char\": 99}], {\"any\": {\"char\": 3}}, {\"char\": "
         "4}]",
         DYNNOTYPE_VAR,
         "[{\"char\":9},[{\"char\":10},{\"char\":99}],{\"any\":{\"char\":3}},{\"char\":4}]"},
        {"[[1], [2]]", DYNNOTYPE_VAR, "[[1],[2]]"},  // arrays of arrays stay arrays the walk reads
        {"null", NO_VAR, "null"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::unique_ptr<Variable> v = read(row.text);
        EXPECT_EQ(v ? v->isA() : NO_VAR, row.type);
        EXPECT_EQ(host::printValue(v.get()), row.printed);
    }
}

TEST(ValueJson, DpeIsKnownToTheStoreWithNonZeroNumbersAndPrintsByName) {
    const std::unique_ptr<Variable> full =
        read("{\"dpe\": \"System1:Tarvo01.Ingress.Settings.Enable\"}");
    ASSERT_EQ(full->isA(), DPIDENTIFIER_VAR);
    const DpIdentifier& id = static_cast<const DpIdentifierVar*>(full.get())->getValue();
    EXPECT_NE(id.getSystem(), 0u);
    EXPECT_NE(id.getDp(), 0u);
    EXPECT_EQ(id.getElement(), ".Ingress.Settings.Enable");
    DpIdentifier stored;
    EXPECT_TRUE(DpStore::instance().lookup("System1:Tarvo01.Ingress.Settings.Enable", stored));
    EXPECT_EQ(stored, id);
    EXPECT_EQ(host::printValue(full.get()),
              "{\"dpe\":\"System1:Tarvo01.Ingress.Settings.Enable\"}");

    // Without the system part the name is the same element of the default system.
    const std::unique_ptr<Variable> bare = read("{\"dpe\": \"Tarvo01.Ingress.Settings.Enable\"}");
    EXPECT_EQ(static_cast<const DpIdentifierVar*>(bare.get())->getValue(), id);

    // Another datapoint gets another number.
    const std::unique_ptr<Variable> other =
        read("{\"dpe\": \"System1:Tarvo02.Ingress.Settings.Enable\"}");
    EXPECT_NE(static_cast<const DpIdentifierVar*>(other.get())->getValue().getDp(), id.getDp());
}

// Every char alone and all of them in one list, the longest texts side by side, as the JSON
// library writes them.
TEST(ValueJson, EveryCharPrintsAsTheJsonLibraryWritesIt) {
    DynVar all(CHAR_VAR);
    host::Json expected = host::Json::array();
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const CharVar one(static_cast<std::uint8_t>(c));
        const host::Json text = {{"char", c}};
        EXPECT_EQ(host::printValue(&one), text.dump());
        all.append(new CharVar(static_cast<std::uint8_t>(255 - c)));
        expected.push_back(host::Json{{"char", 255 - c}});
    }
    EXPECT_EQ(host::printValue(&all), expected.dump());
}

// Lists of chars print alike on both ways of the printer, short lists and long ones, with the
// longest char text throughout and with another item first, in the middle or last.
TEST(ValueJson, ListsOfCharsAndOtherItemsPrintAsTheJsonLibraryWritesThem) {
    const struct {
        std::size_t chars;
        long other;  // the place of a text item among them, -1 for none
    } rows[] = {
        {1, -1}, {63, -1}, {64, -1}, {65, -1},  // the longest list gathered at once and one more
        {6, 0},  {6, 3},   {6, 6},   {64, 63}, {65, 30},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.chars) + " chars, other item at " +
                     std::to_string(row.other));
        DynVar list(NOTYPE_VAR);
        host::Json expected = host::Json::array();
        for (std::size_t i = 0; i <= row.chars; ++i) {
            if (static_cast<long>(i) == row.other) {
                list.append(new TextVar(std::string("x")));
                expected.push_back("x");
            }
            if (i == row.chars)
                break;
            const int c = i % 2 == 0 ? 255 : static_cast<int>(i);
            list.append(new CharVar(static_cast<std::uint8_t>(c)));
            expected.push_back(host::Json{{"char", c}});
        }
        EXPECT_EQ(host::printValue(&list), expected.dump());
    }
}

TEST(ValueJson, PrinterWritesValuesTheLibraryMakes) {
    struct Row {
        const char* what;
        std::unique_ptr<Variable> value;
        const char* printed;
    };
    auto sequence = std::make_unique<DynVar>(CHAR_VAR);
    sequence->append(new CharVar(1));
    sequence->append(new CharVar(0xE3));
    auto empty = std::make_unique<DynVar>(NOTYPE_VAR);
    Row rows[] = {
        {"a sequence of chars", std::move(sequence), "[{\"char\":1},{\"char\":227}]"},
        {"an empty array", std::move(empty), "[]"},
        {"no value", nullptr, "null"},
        {"NaN has no JSON text", std::make_unique<FloatVar>(std::nan("")), "null"},
        {"a text of bytes that are no UTF-8", std::make_unique<TextVar>(std::string("a\xff")),
         "\"a\xEF\xBF\xBD\""},
        {"an anytype around an identifier no name was given for",
         std::make_unique<AnyTypeVar>(new DpIdentifierVar(DpIdentifier(0, 0, ".Lone"))),
         "{\"any\":{\"dpe\":\".Lone\"}}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(host::printValue(row.value.get()), row.printed);
    }
}

TEST(JsonDocument, PositionsNameLineAndColumnOfEachValue) {
    const std::string text =
        "{\n"
        "  \"channel\": [\n"
        "    {\"element\": \".A\", \"value\": \"TRUE\"},\n"
        "    {\"element\": \".B\",\n"
        "     \"value\" :   7}\n"
        "  ],\n"
        "  \"prom\": [1,2, 3]\n"
        "}\n";
    const JsonDocument file(text, JsonSource{"board.json", true});
    const JsonDocument arg("[1, [2,  {\"char\": 3}]]", JsonSource{"argument 2", false});
    struct Row {
        const JsonDocument& doc;
        const char* pointer;
        const char* where;
    } rows[] = {
        {file, "", "board.json"},                       // the whole text: its name alone
        {file, "/channel", "board.json:2:14"},          // an array
        {file, "/channel/0", "board.json:3:5"},         // an object in it
        {file, "/channel/0/value", "board.json:3:32"},  // a string after a key
        {file, "/channel/1/value", "board.json:5:18"},  // blanks around the colon
        {file, "/prom/1", "board.json:7:14"},           // after a number without a blank
        {file, "/prom/2", "board.json:7:17"},
        {file, "/nothing", "board.json"},  // a pointer that names nothing
        {arg, "/1/1/char", "argument 2, column 19"},
        {arg, "/1/0", "argument 2, column 6"},
        {arg, "/1/1", "argument 2, column 10"},  // two blanks before it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pointer);
        EXPECT_EQ(row.doc.where(row.pointer), row.where);
    }
}

// The places of a document are noted in one walk of the text at the first question: the first
// answer of a fresh document and the later answers of one asked many times agree.
TEST(JsonDocument, OnePlaceAndAllPlacesAgree) {
    const std::string text =
        "{\"a/b\": {\"~x\": [0, {\"k\": 1}]},\n"
        " \"a\": [[], {\"b\": 2}],\n"
        " \"ab\": 3, \"list\": [4, 5, 6, 7, 8, 9, 10, 11, 12],\n"
        " \"e\": {}, \"q\": \"x\\\"}\", /* \"no\": [ */ \"s\" // ]\n"
        "  : \"\\\\\",\n"
        " \"s2\": [{}, \"\\u00e9\", true],\n"
        " \"n\": [4/*c*/, 5], \"m\": 6/*c*/, \"k\": 7 }";
    const JsonDocument mapped(text, JsonSource{"d.json", true, true});
    struct Row {
        const char* pointer;
        const char* where;     // of the value
        const char* whereKey;  // of the member's key
    } rows[] = {
        {"/a~1b", "d.json:1:9", "d.json:1:2"},            // '/' in a key
        {"/a~1b/~0x/1/k", "d.json:1:26", "d.json:1:21"},  // '~' in a key, below an array
        {"/a", "d.json:2:7", "d.json:2:2"},               // a prefix of an earlier key
        {"/a/1/b", "d.json:2:18", "d.json:2:13"},         // after an empty array
        {"/ab", "d.json:3:8", "d.json:3:2"},              // "/a" is a prefix of it
        {"/list/8", "d.json:3:46", "d.json:3:46"},        // an element has no key
        {"/a/b", "d.json", "d.json"},                     // an array has no member b
        {"/list/9", "d.json", "d.json"},                  // past the end
        {"/s", "d.json:5:5", "d.json:4:38"},              // after comments, a quote in a text
        {"/s2/2", "d.json:6:23", "d.json:6:23"},          // after an empty object and an escape
        {"/n/1", "d.json:7:16", "d.json:7:16"},           // after a number and a comment
        {"/k", "d.json:7:38", "d.json:7:33"},             // a key after the same
    };
    for (int round = 0; round < 2; ++round) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.pointer) + (round ? " (all places)" : " (one place)"));
            const JsonDocument fresh(text, JsonSource{"d.json", true, true});
            EXPECT_EQ(fresh.where(row.pointer), row.where);
            EXPECT_EQ(fresh.whereKey(row.pointer), row.whereKey);
            EXPECT_EQ(mapped.where(row.pointer), row.where);
            EXPECT_EQ(mapped.whereKey(row.pointer), row.whereKey);
        }
    }
}

// One long line of many values, and the same values a line each: every place is found from the
// line starts and the slots of its container, far from the start of the text too.
TEST(JsonDocument, PlacesOfManyValuesOnOneLineAndOnMany) {
    constexpr std::size_t kCount = 20000;
    std::string oneLine = "{\"rows\": [";
    std::string lines = "{\"rows\": [\n";
    for (std::size_t i = 0; i < kCount; ++i) {
        const std::string row =
            "{\"element\": \".E" + std::to_string(i) + "\", \"value\": " + std::to_string(i) + "}";
        oneLine += (i ? ", " : "") + row;
        lines += row + (i + 1 < kCount ? ",\n" : "\n");
    }
    oneLine += "]}";
    lines += "]}\n";
    const JsonDocument one(oneLine, JsonSource{"one.json", true});
    const JsonDocument many(lines, JsonSource{"many.json", true});
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, kCount / 2, kCount - 1}) {
        SCOPED_TRACE(i);
        const std::string pointer = "/rows/" + std::to_string(i) + "/value";
        const std::string row = "{\"element\": \".E" + std::to_string(i) + "\", \"value\": ";
        const std::size_t oneAt = oneLine.find(row) + row.size();
        EXPECT_EQ(one.where(pointer), "one.json:1:" + std::to_string(oneAt + 1));
        EXPECT_EQ(one.whereKey(pointer), "one.json:1:" + std::to_string(oneAt - 8));
        const std::size_t rowLength = row.size() + 1;  // the column of the value, from 1
        EXPECT_EQ(many.where(pointer),
                  "many.json:" + std::to_string(i + 2) + ":" + std::to_string(rowLength));
    }
}

// A text in a message: in quotes on one line, with what would break the line or the quotes
// escaped, and a long text cut.
TEST(JsonDocument, InQuotesKeepsAMessageOneLine) {
    const std::string sixty(60, 'x');
    struct Row {
        std::string text;
        std::string quoted;
    } rows[] = {
        {"", "\"\""},
        {".Egress.Settings.Unknown", "\".Egress.Settings.Unknown\""},
        {sixty, "\"" + sixty + "\""},
        {sixty + "y", "\"" + sixty + "...\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\b", "\"a\\\\b\""},
        {"two\nlines", "\"two\\nlines\""},
        {"tab\there", "\"tab\\x09here\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(host::inQuotes(row.text), row.quoted);
    }
}

TEST(JsonDocument, RefusesTextThatIsNoJsonWithItsPlace) {
    struct Row {
        const char* text;
        const char* message;
    } rows[] = {
        {"", "board.json: the file is empty; expected JSON text."},
        {"{\n  \"a\": 1,\n  \"a\": 2\n}", "board.json:3:3: the key \"a\" is given twice."},
        {"{\n  \"a\": [1,\n}",
         "board.json:3:1: not valid JSON: expected a value (a number, a text in double quotes, "
         "true, false, null, [...] or {...}), found '}'."},
        {"[1] 2",
         "board.json:1:5: not valid JSON: expected the end of the text after the value, found the "
         "number 2."},
        {"1e999", "board.json:1:1: not valid JSON: the number 1e999 is too large for any value."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        try {
            JsonDocument(row.text, JsonSource{"board.json", true});
            ADD_FAILURE() << "accepted";
        } catch (const host::InputError& e) {
            EXPECT_STREQ(e.what(), row.message);
        }
    }
}

// A large object keeps an index of its keys while it is read: a repeat is found there too, and
// distinct keys are all read.
TEST(JsonDocument, LargeObjectsAreCheckedForRepeatedKeys) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    const JsonDocument distinct(text + "\"last\": 0}", JsonSource{"board.json", true});
    EXPECT_EQ(distinct.root().size(), 41u);
    EXPECT_EQ(distinct.root()["k39"], 39);
    // Members keep the order of the text.
    int expected = 0;
    for (const auto& member : distinct.root().items()) {
        SCOPED_TRACE(member.key());
        if (expected < 40) {
            EXPECT_EQ(member.key(), "k" + std::to_string(expected));
            EXPECT_EQ(member.value(), expected);
        } else {
            EXPECT_EQ(member.key(), "last");
        }
        ++expected;
    }
    // A key repeated from the first members, from those after them, and after a nested value.
    const std::string nested = text + "\"nested\": {\"inner\": [1, {\"x\": 2}]}, ";
    for (const std::string& start : {text, nested}) {
        for (const char* key : {"k3", "k20", "k39"}) {
            SCOPED_TRACE(key);
            try {
                JsonDocument(start + "\"" + key + "\": 0}", JsonSource{"board.json", true});
                ADD_FAILURE() << "accepted";
            } catch (const host::InputError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "board.json:1:" + std::to_string(start.size() + 1) + ": the key \"" +
                              key + "\" is given twice.");
            }
        }
    }
    // A value nested in a large object keeps its members and its place.
    const JsonDocument deep(nested + "\"last\": 0}", JsonSource{"board.json", true});
    EXPECT_EQ(deep.root().size(), 42u);
    EXPECT_EQ(deep.root()["nested"]["inner"][1]["x"], 2);
    EXPECT_EQ(deep.where("/nested/inner/1/x"), "board.json:1:" + std::to_string(nested.size() - 5));
    EXPECT_EQ(deep.where("/last"), "board.json:1:" + std::to_string(nested.size() + 9));
}

}  // namespace
