// Board files read into the model and turned into the tables a CTRL script passes.
#include <gtest/gtest.h>
#include <AnyTypeVar.hxx>
#include <DpIdentifierVar.hxx>
#include <DpStore.hxx>

#include <cstring>
#include <vector>

#include "egress/Egress.hxx"
#include "host/input/BoardFile.hxx"
#include "host/input/BoardFileJson.hxx"
#include "host/input/BoardTables.hxx"
#include "host/input/InputError.hxx"
#include "host/input/ValueJson.hxx"
#include "tests/host/TempDir.hxx"

namespace {

// Board JSON is parsed into a host::BoardFile, and the table builders turn that into the DynVar
// tables a script would pass; the tests compare values, formats, printed tables and identifiers
// along that path. The sample board here feeds two of the tests and gathers edge cases: a repeated
// element, a number as value, a format of two parts, an empty mask list and PROM bytes at both
// ends of the range. Two other tests fill a BoardFile in code, to reach refusals that the file
// reader would raise earlier.
const char* kBoard = R"({
  "system": "System2", "board": "Tarvo07", "mode": "ALICE",
  "channel": [
    {"element": ".Ingress.Settings.Enable", "value": "TRUE"},
    {"element": ".Ingress.Settings.Enable", "value": "FALSE"},
    {"element": ".Ingress.Settings.Odd", "value": 7},
    {"element": ".Ingress.Settings.Pair", "value": "A B", "format": "%s %s"}
  ],
  "enable": [{"element": ".0_3", "value": true}, {"element": ".3_8", "value": false}],
  "mask": [{"element": ".Masks", "masks": ["0 3 1a 5", "2 8 7ff f"]}, {"element": ".Masks", "masks": []}],
  "egress": [{"element": ".Egress.MepEventCount", "value": -1}],
  "prom": [0, 255, 16]
})";

// A settings value given as a JSON integer is kept as its decimal text, over the whole range
// of 64 bits either side of zero.
TEST(BoardTables, IntegerValuesKeepTheirDecimalText) {
    // The list crosses both 64-bit limits: 9223372036854775808 no longer fits a signed integer and
    // 18446744073709551615 is the largest unsigned one. A detour through a double would already
    // change 9223372036854775807, which rounds up to the next number.
    for (const char* number :
         {"0", "65535", "-1", "-9223372036854775808", "9223372036854775807",
          "9223372036854775808", "18446744073709551615"}) {
        SCOPED_TRACE(number);
        // The number is spliced in without quotes, so the parser meets a JSON integer and not a
        // text that would keep its digits anyway.
        const host::BoardFile board = host::parseBoardFile(
            "board.json",
            std::string(R"({"egress": [{"element": ".Egress.X", "value": )") + number + "}]}");
        ASSERT_EQ(board.egress.size(), 1u);
        EXPECT_EQ(board.egress[0].value, number);
        // The element .Egress.X belongs to no settings key, so the format follows from the JSON
        // type of the value.
        EXPECT_EQ(board.egress[0].format, host::kNumberValueFormat);
        EXPECT_FALSE(board.egress[0].formatGiven);
    }
}

TEST(BoardTables, TablesHaveAHeaderRowAndOneRowPerFileRowInOrder) {
    hosttest::TempDir dir;
    const host::BoardFile board = host::loadBoardFile(dir.write("board.json", kBoard));
    EXPECT_EQ(board.mode, "ALICE");
    EXPECT_TRUE(board.hasProm);

    // Left open after the datapoint name: each expected row appends its element path and then
    // closes the quote and both braces.
    const std::string id = "{\"any\":{\"dpe\":\"System2:Tarvo07";
    struct Row {
        const char* what;
        std::unique_ptr<Variable> table;
        std::string printed;
    } rows[] = {
        {"channel: a repeated element stays twice; an integer is its decimal text with %hu",
         host::channelTable(board),
         "[[\"element\",\"value\",\"format\"],"
         "[" +
             id +
             ".Ingress.Settings.Enable\"}},{\"any\":\"TRUE\"},{\"any\":[\"%s\"]}],"
             "[" +
             id +
             ".Ingress.Settings.Enable\"}},{\"any\":\"FALSE\"},{\"any\":[\"%s\"]}],"
             "[" +
             id +
             ".Ingress.Settings.Odd\"}},{\"any\":\"7\"},{\"any\":[\"%hu\"]}],"
             "[" +
             id + ".Ingress.Settings.Pair\"}},{\"any\":\"A B\"},{\"any\":[\"%s %s\"]}]]"},
        {"egress: a negative integer keeps its sign", host::egressTable(board),
         "[[\"element\",\"value\",\"format\"],"
         "[" +
             id + ".Egress.MepEventCount\"}},{\"any\":\"-1\"},{\"any\":[\"%hu\"]}]]"},
        {"enable: bits", host::enableTable(board),
         "[[\"element\",\"value\"],"
         "[" +
             id + ".0_3\"}},{\"any\":true}],[" + id + ".3_8\"}},{\"any\":false}]]"},
        {"mask: lists of texts, an empty one included", host::maskTable(board),
         "[[\"element\",\"masks\"],"
         "[" +
             id + ".Masks\"}},{\"any\":[\"0 3 1a 5\",\"2 8 7ff f\"]}],[" + id +
             ".Masks\"}},{\"any\":[]}]]"},
        {"prom: chars in order", host::promArray(board),
         "[{\"char\":0},{\"char\":255},{\"char\":16}]"},
        {"mode", host::modeText(board), "\"ALICE\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The printed form also shows the wrapping: header texts stand bare, while each cell of a
        // data row sits inside an anytype.
        EXPECT_EQ(host::printValue(row.table.get()), row.printed);
    }
}

TEST(BoardTables, IdentifiersCarryTheBoardsSystemAndDatapointNumbers) {
    hosttest::TempDir dir;
    const host::BoardFile board = host::loadBoardFile(dir.write("board.json", kBoard));
    auto tab = host::channelTable(board);
    // DynVar counts from 1 and element 1 is the header row, so element 2 is the first channel row.
    // Within it, column 1 is the identifier and column 3 the format list.
    const auto* row = static_cast<const DynVar*>((*tab)[2]);
    const Variable* wrapped = (*row)[1];
    // The type is asserted before each downcast, because static_cast on a value of another class
    // would be undefined behaviour.
    ASSERT_EQ(wrapped->isA(), ANYTYPE_VAR);
    const Variable* idVar = static_cast<const AnyTypeVar*>(wrapped)->getVar();
    ASSERT_EQ(idVar->isA(), DPIDENTIFIER_VAR);
    const DpIdentifier& id = static_cast<const DpIdentifierVar*>(idVar)->getValue();
    EXPECT_EQ(id.getSystem(), DpStore::instance().systemNumber("System2"));
    EXPECT_EQ(id.getDp(), DpStore::instance().dpNumber("Tarvo07"));
    // Two zeros would also satisfy the comparisons above, so the numbers must be shown to be real
    // ones.
    EXPECT_NE(id.getSystem(), 0u);
    EXPECT_NE(id.getDp(), 0u);
    EXPECT_EQ(id.getElement(), ".Ingress.Settings.Enable");
    // The format list holds its text directly, not wrapped.
    const auto* formats = static_cast<const AnyTypeVar*>((*row)[3])->getVar();
    ASSERT_TRUE(isDynType(formats->isA()));
    EXPECT_EQ((*static_cast<const DynVar*>(formats))[1]->isA(), TEXT_VAR);
}

TEST(BoardTables, AnElementTheStoreRefusesIsReportedWithItsRow) {
    // The reader refuses such paths; a board built in code can still hold one.
    host::BoardFile board;
    board.path = "built.json";
    // System and board keep their defaults, which is why the expected message names
    // System1:Tarvo01. The first row is acceptable, so the message must single out the second.
    board.channel.push_back({".Ingress.Enable", "TRUE", "%s", false, 1});
    board.channel.push_back({".Ingress:Enable", "TRUE", "%s", false, 2});
    try {
        // Called without a TableRows argument, the builder throws at a refused element instead of
        // leaving its row out.
        host::channelTable(board);
        ADD_FAILURE() << "accepted";
    } catch (const host::InputError& e) {
        EXPECT_STREQ(e.what(),
                     "built.json: channel row 2: \"System1:Tarvo01.Ingress:Enable\" is not a "
                     "datapoint element name.");
    }
}

// Given the rows to fill, a refused element leaves its row out and is listed instead; the rows
// after it still map to their file rows.
TEST(BoardTables, RowsListWhichFileRowEachTableRowIsAndWhichWereRefused) {
    host::BoardFile board;
    board.channel.push_back({".Ingress.Enable", "TRUE", "%s", false, 1});
    board.channel.push_back({".Ingress:Enable", "TRUE", "%s", false, 2});
    board.channel.push_back({".Ingress.Alice", "TRUE", "%s", false, 3});
    host::TableRows rows;
    const auto tab = host::channelTable(board, &rows);
    // The header and the two accepted rows.
    EXPECT_EQ(tab->getArrayLength(), 3u);
    // These indexes count from 0 into board.channel and leave the header out, so entry k describes
    // table element k + 2. Here .Ingress.Alice is board row 2 and table element 3, found through
    // rows.board[1].
    EXPECT_EQ(rows.board, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(rows.refused, (std::vector<std::size_t>{1}));
}

// A row without "format" is read with its key's default format, whatever the JSON type of its
// value; a row of no key by the type. The board written back as JSON reads the same.
TEST(BoardTables, ARowWithoutFormatGetsTheFormatOfItsKey) {
    hosttest::TempDir dir;
    const host::BoardFile board = host::loadBoardFile(dir.write("board.json", R"({
  "channel": [
    {"element": ".Ingress.Settings.Enable", "value": "TRUE"},
    {"element": ".Ingress.Settings.Enable", "value": 1},
    {"element": ".Ingress.Settings.Odd", "value": "7"},
    {"element": ".Ingress.Settings.Odd", "value": 7},
    {"element": ".Egress.Settings.MepEventCount", "value": "4"}
  ],
  "egress": [
    {"element": ".Egress.Settings.MepEventCount", "value": "4"},
    {"element": ".Egress.Settings.TfcThrottleEnables", "value": "TRUE FALSE"},
    {"element": ".Egress.Settings.AliceMode", "value": 1},
    {"element": ".Egress.Settings.GbeStaticPortNumber", "value": "2", "format": "%s"}
  ]})"));
    struct Row {
        // A reference into board, which therefore has to outlive the array and keep its rows
        // unmoved.
        const host::SettingsRow& row;
        const char* format;
        const char* why;
    } rows[] = {
        {board.channel[0], "%s", "a truth key with a text"},
        {board.channel[1], "%s", "a truth key with a number reads it as a text"},
        {board.channel[2], "%s", "no key: a text"},
        {board.channel[3], "%hu", "no key: a number"},
        {board.channel[4], "%s", "an egress key in the channel table is no key there"},
        {board.egress[0], "%hu", "the event count given as a text"},
        {board.egress[1], "%s %s", "the key of two values"},
        {board.egress[2], "%s", "an egress truth key with a number"},
        {board.egress[3], "%s", "a format given stays"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(r.row.format, r.format);
    }
    // Round trip through the writer. The event count is a telling row: its value is the text "4"
    // but its format is %hu, so the format cannot be recovered from the value's JSON type alone.
    const host::BoardFile again =
        host::loadBoardFile(dir.write("again.json", host::boardFileJson(board)));
    // The loops below index both boards by the size of the first, so a shorter second one has to
    // end the test here.
    ASSERT_EQ(again.channel.size(), board.channel.size());
    ASSERT_EQ(again.egress.size(), board.egress.size());
    for (std::size_t i = 0; i < board.channel.size(); ++i) {
        EXPECT_EQ(again.channel[i].value, board.channel[i].value) << "channel row " << i + 1;
        EXPECT_EQ(again.channel[i].format, board.channel[i].format) << "channel row " << i + 1;
    }
    for (std::size_t i = 0; i < board.egress.size(); ++i) {
        EXPECT_EQ(again.egress[i].value, board.egress[i].value) << "egress row " << i + 1;
        EXPECT_EQ(again.egress[i].format, board.egress[i].format) << "egress row " << i + 1;
    }
}

// The event count given as the text "4" reaches register 18 as 4, no longer as 0.
TEST(BoardTables, AnEventCountGivenAsTextIsReadAsItsNumber) {
    hosttest::TempDir dir;
    const host::BoardFile board = host::loadBoardFile(
        dir.write("board.json",
                  R"({"egress": [{"element": ".Egress.Settings.MepEventCount", "value": "4"}]})"));
    l1map_t l1;
    // A plain local starts with indeterminate contents; zeroing it gives every register field a
    // known value before the settings are applied.
    std::memset(&l1, 0, sizeof l1);
    // The temporary table lives until the end of this full expression, so the reference passed in
    // stays valid for the whole call.
    tarvo::defaultEgressSettingsToReg(*host::egressTable(board), l1);
    EXPECT_EQ(l1.mep_event_count, 4u);
}

// An empty object is a complete board file: names fall back to defaults and the lists stay empty.
TEST(BoardTables, AbsentKeysGiveTheDefaults) {
    hosttest::TempDir dir;
    const host::BoardFile board = host::loadBoardFile(dir.write("board.json", "{}"));
    EXPECT_EQ(board.system, "System1");
    EXPECT_EQ(board.board, "Tarvo01");
    EXPECT_EQ(board.mode, "");
    EXPECT_FALSE(board.hasProm);
    // A table without settings still carries its header row, whereas the PROM array has no header
    // and comes out empty. The reset call accepts the first as no settings but refuses the second
    // with a length of 0.
    EXPECT_EQ(host::printValue(host::channelTable(board).get()),
              "[[\"element\",\"value\",\"format\"]]");
    EXPECT_EQ(host::printValue(host::promArray(board).get()), "[]");
}

}  // namespace
