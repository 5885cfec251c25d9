// tarvo import end to end: captured sequences back into a board file that gives them again.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/RunTarvo.hxx"

namespace {

using hosttest::Result;
using hosttest::runTarvo;
using hosttest::TempDir;
using Changes = std::vector<std::pair<std::string, nlohmann::json>>;

const std::string kBoard = std::string(TARVO_SOURCE_DIR) + "/examples/board.json";

// The file is parsed afresh on each call, so the caller may change the result without touching
// another row's board. A file that can't be opened gives parse an empty stream, and parse then
// throws, which fails the test.
nlohmann::json exampleBoard() {
    std::ifstream file(kBoard);
    return nlohmann::json::parse(file);
}

// The reset and configure sequences of a board file, as tarvo prints them.
std::pair<std::string, std::string> sequencesOf(const std::string& board) {
    const Result reset = runTarvo({"reset", board});
    const Result configure = runTarvo({"configure", board});
    // These are EXPECT and not ASSERT because a fatal assertion needs a function that returns
    // void. After a failure the pair is still returned, with whatever was printed, and the caller
    // goes on with it.
    EXPECT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(configure.status, 0) << configure.err;
    return {reset.out, configure.out};
}

// Each row makes the round trip board, sequences, imported board, sequences. The two pairs of
// sequences are compared and not the two JSON files, so the import is free to write other rows
// than the source had as long as the bytes agree.
TEST(HostImport, BoardsComeBackAsBoardFilesThatGiveTheSameBytes) {
    struct Row {
        const char* what;
        // Applied in order to a new copy of the example. Indexes in a pointer count from 0, so
        // /channel/1/value is the second channel row. A pointer to a key that does not exist adds
        // that key instead of failing, so a typing error here would leave the intended setting as
        // it was.
        Changes changes;  // JSON pointers of the example board and their new values
        // What check says of the imported board: nothing, or the finding that its source
        // board has too.
        const char* finding = nullptr;
    } rows[] = {
        {"the example board as it is", {}},
        {"another mode than ALICE: the channel word's ALICE fields from the table",
         {{"/mode", ""}, {"/channel/1/value", "FALSE"}}},
        {"no channel enabled: every unit inhibited", {{"/enable", nlohmann::json::array()}}},
        {"no masks", {{"/mask", nlohmann::json::array()}}},
        {"the last channel of the last unit, and a disabled row",
         {{"/enable",
           {{{"element", ".3_8"}, {"value", true}}, {{"element", ".0_1"}, {"value", false}}}}}},
        // A channel enabled and then disabled again leaves its unit released without an
        // enabled channel.
        {"a channel enabled, then disabled again",
         {{"/enable",
           {{{"element", ".0_3"}, {"value", true}}, {{"element", ".0_3"}, {"value", false}}}}},
         "stays released by the earlier row"},
        {"units released without a channel beside units with channels and inhibited units",
         {{"/enable",
           {{{"element", ".1_8"}, {"value", true}},
            {{"element", ".2_0"}, {"value", true}},
            {{"element", ".1_8"}, {"value", false}},
            {{"element", ".3_4"}, {"value", true}},
            {{"element", ".3_5"}, {"value", true}},
            {{"element", ".3_4"}, {"value", false}}}}},
         "stays released by the earlier row"},
        {"every unit released without a channel",
         {{"/enable",
           {{{"element", ".0_0"}, {"value", true}},
            {{"element", ".1_0"}, {"value", true}},
            {{"element", ".2_0"}, {"value", true}},
            {{"element", ".3_0"}, {"value", true}},
            {{"element", ".0_0"}, {"value", false}},
            {{"element", ".1_0"}, {"value", false}},
            {{"element", ".2_0"}, {"value", false}},
            {{"element", ".3_0"}, {"value", false}}}}},
         "stays released by the earlier row"},
        {"masks of every unit, the largest address and pattern",
         {{"/mask",
           {{{"element", ".Ingress.Masks"},
             {"masks", {"3 8 7ff f", "0 0 0 0", "1 2 100 8", "2 5 1 1"}}}}}}},
        {"the port at its largest, the event count over 8 bits",
         {{"/egress/6/value", 3}, {"/egress/0/value", 65535}}},
        {"egress truths cleared", {{"/egress/1/value", "FALSE"}, {"/egress/8/value", "FALSE"}}},
        {"PROM bytes at 255 where they reach registers", {{"/prom", std::vector<int>(36, 255)}}},
        {"a board without PROM bytes in the file: reset takes zeros",
         {{"/prom", std::vector<int>(36, 0)}}},
    };
    // One directory serves all rows, and each row writes the same file names again. Whatever a row
    // leaves behind is still there when the next one starts.
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        nlohmann::json board = exampleBoard();
        for (const auto& [pointer, value] : row.changes)
            board[nlohmann::json::json_pointer(pointer)] = value;
        const std::string path = dir.write("board.json", board.dump(2));
        const auto [reset, configure] = sequencesOf(path);
        const std::string resetFile = dir.write("reset.hex", reset);
        const std::string configureFile = dir.write("configure.hex", configure);
        const std::string imported = dir.path() + "/imported.json";
        const Result r = runTarvo(
            {"import", "--reset", resetFile, "--configure", configureFile, "--out", imported});
        // Fatal, since the next step reads the imported file. If a later row's import failed and
        // the test went on, it could read the board that an earlier row left under the same name.
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const auto [reset2, configure2] = sequencesOf(imported);
        EXPECT_EQ(reset2, reset);
        EXPECT_EQ(configure2, configure);
        const Result check = runTarvo({"check", imported});
        // Without a finding the imported board must pass check with status 0, and the row ends
        // here. The lines below are for rows that expect a finding.
        if (!row.finding) {
            EXPECT_EQ(check.status, 0) << "the imported board is clean: " << check.out;
            continue;
        }
        EXPECT_EQ(check.status, 1);
        // Both streams are joined before the search, so the test does not depend on which of them
        // carries the finding.
        EXPECT_NE((check.out + check.err).find(row.finding), std::string::npos)
            << check.out << check.err;
        // Check must also reject the source board. This shows that the import kept a state that
        // was already in the source and did not bring in a fault of its own.
        EXPECT_NE(runTarvo({"check", path}).status, 0) << "the source board has it too";
    }
}

// The same round trip through files of raw bytes: --out writes the sequences, --binary makes
// import read them as bytes, and without --out import prints the board on standard output. The
// first two runs are fatal because import needs both files.
TEST(HostImport, RawBytesToStandardOutput) {
    TempDir dir;
    const std::string reset = dir.path() + "/reset.bin";
    const std::string configure = dir.path() + "/configure.bin";
    ASSERT_EQ(runTarvo({"reset", kBoard, "--out", reset}).status, 0);
    ASSERT_EQ(runTarvo({"configure", kBoard, "--out", configure}).status, 0);
    const Result r = runTarvo({"import", "--reset", reset, "--configure", configure, "--binary"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string path = dir.write("imported.json", r.out);
    // Compares two pairs, so the reset and the configure sequence must both agree.
    EXPECT_EQ(sequencesOf(path), sequencesOf(kBoard));
}

TEST(HostImport, SequencesThatNoBoardFileGivesAreAFinding) {
    const auto [reset, configure] = sequencesOf(kBoard);
    // Records are "RR 00 LL HH" after the two header bytes; offsets count hex characters.
    auto record = [](std::size_t n) { return 6 + 12 * (n - 1); };
    // Takes the text by value, so the shared sequences stay intact for the other rows. Two
    // characters replace two, which keeps later offsets valid. For record 12, record gives 6 + 12
    // * 11 = 138; adding 6 reaches its low byte at 144, and adding 9 would reach its high byte.
    auto withByte = [](std::string hex, std::size_t at, const char* byte) {
        hex.replace(at, 2, byte);
        return hex;
    };
    // Each row spoils one of the two sequences and leaves the other as the example gives it, so
    // the reason in the message can be traced to a single change. Cutting 12 characters removes
    // one whole record while the count in the header stays.
    struct Row {
        const char* what;
        std::string reset;
        std::string configure;
        const char* said;
    } rows[] = {
        {"a reserved register that is not 0", withByte(reset, record(12) + 6, "01"), configure,
         "neither a setting nor the PROM sets"},
        {"a reset of too few records", reset.substr(0, reset.size() - 12), configure,
         "the reset sequence is broken"},
        {"the first selection of another unit", reset, withByte(configure, record(1) + 9, "01"),
         "the selection of unit 0"},
        {"a channel control word with a reserved bit", reset,
         withByte(configure, record(5) + 9, "10"), "that no channel setting sets"},
        {"a header that counts other records than it holds", reset, withByte(configure, 0, "FF"),
         "the configure sequence is broken"},
    };
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string resetPath = dir.write("r.hex", row.reset);
        const std::string configurePath = dir.write("c.hex", row.configure);
        const Result r = runTarvo({"import", "--reset", resetPath, "--configure", configurePath});
        // Status 1 is a finding about the input, as with check, and differs from the 2 that
        // refused options give.
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        // A reason, not a result: standard output stays empty, so no redirection leaves a file
        // that looks like a board file.
        EXPECT_EQ(r.out, "");
        // The message names both files whichever one is at fault, because the import judges them
        // as a pair.
        const std::string prefix = "tarvo: " + resetPath + " and " + configurePath +
                                   ": no board file gives these sequences: ";
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the prefix. The reason itself may stand anywhere in the text.
        EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
    }
}

}  // namespace
