// Board files read into the model and turned into the tables a CTRL script passes.
#include <gtest/gtest.h>
#include <AnyTypeVar.hxx>
#include <DpIdentifierVar.hxx>
#include <DpStore.hxx>

#include "host/input/BoardFile.hxx"
#include "host/input/BoardTables.hxx"
#include "host/input/InputError.hxx"
#include "host/input/ValueJson.hxx"
#include "tests/host/TempDir.hxx"

namespace {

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

TEST(BoardTables, TablesHaveAHeaderRowAndOneRowPerFileRowInOrder) {
    hosttest::TempDir dir;
    const host::BoardFile board = host::loadBoardFile(dir.write("board.json", kBoard));
    EXPECT_EQ(board.mode, "ALICE");
    EXPECT_TRUE(board.hasProm);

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
        EXPECT_EQ(host::printValue(row.table.get()), row.printed);
    }
}

TEST(BoardTables, IdentifiersCarryTheBoardsSystemAndDatapointNumbers) {
    hosttest::TempDir dir;
    const host::BoardFile board = host::loadBoardFile(dir.write("board.json", kBoard));
    auto tab = host::channelTable(board);
    const auto* row = static_cast<const DynVar*>((*tab)[2]);
    const Variable* wrapped = (*row)[1];
    ASSERT_EQ(wrapped->isA(), ANYTYPE_VAR);
    const Variable* idVar = static_cast<const AnyTypeVar*>(wrapped)->getVar();
    ASSERT_EQ(idVar->isA(), DPIDENTIFIER_VAR);
    const DpIdentifier& id = static_cast<const DpIdentifierVar*>(idVar)->getValue();
    EXPECT_EQ(id.getSystem(), DpStore::instance().systemNumber("System2"));
    EXPECT_EQ(id.getDp(), DpStore::instance().dpNumber("Tarvo07"));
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
    board.channel.push_back({".Ingress.Enable", "TRUE", "%s", false, 1});
    board.channel.push_back({".Ingress:Enable", "TRUE", "%s", false, 2});
    try {
        host::channelTable(board);
        ADD_FAILURE() << "accepted";
    } catch (const host::InputError& e) {
        EXPECT_STREQ(e.what(),
                     "built.json: channel row 2: \"System1:Tarvo01.Ingress:Enable\" is not a "
                     "datapoint element name.");
    }
}

TEST(BoardTables, AbsentKeysGiveTheDefaults) {
    hosttest::TempDir dir;
    const host::BoardFile board = host::loadBoardFile(dir.write("board.json", "{}"));
    EXPECT_EQ(board.system, "System1");
    EXPECT_EQ(board.board, "Tarvo01");
    EXPECT_EQ(board.mode, "");
    EXPECT_FALSE(board.hasProm);
    EXPECT_EQ(host::printValue(host::channelTable(board).get()),
              "[[\"element\",\"value\",\"format\"]]");
    EXPECT_EQ(host::printValue(host::promArray(board).get()), "[]");
}

}  // namespace
