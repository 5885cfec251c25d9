// The configure sequence through execute: worked examples, the blocks and the record limit.
#include <IntegerVar.hxx>

#include "tests/ingress/IngressFixture.hxx"

namespace {

using ingress_test::enableRow;
using ingress_test::hexOfRecords;
using ingress_test::maskRow;
using ingress_test::rec;
using ingress_test::Record;
using ingress_test::recordsOf;
using test::settingsRow;
using test::table;

// Passed as the function number of every call here; the error texts expected below name the
// function it reaches, oxTarvoExt_makeConfigureSequence.
constexpr PVSSulong kConfigure = 2;

// Each test builds its arguments as tables, sends them through run and compares the returned
// records. The base class supplies a new extension object for each test.
class ConfigureSequence : public ingress_test::IngressTest {
  protected:
    // What one call gave. It owns the returned value, so tests can go on reading it after the call
    // object inside run is gone.
    struct Result {
        std::unique_ptr<const Variable> value;
        std::string err;
    };

    // Takes args by value, so a caller may pass a temporary or keep its vector. With withList
    // false the call is made without an argument list, which is a different case from an empty
    // one.
    Result run(std::vector<Variable*> args, bool withList = true) {
        test::Call call(kConfigure, std::move(args), withList);
        // Capture starts after the call object is built and ends right after execute, so err holds
        // only what execute wrote and can be compared exactly. GoogleTest allows one stderr
        // capture at a time, so the two calls must stay paired.
        testing::internal::CaptureStderr();
        Result r;
        r.value.reset(ext->execute(call.param));
        r.err = testing::internal::GetCapturedStderr();
        return r;
    }

    // Enable rows for the first n channels, counted ingress by ingress.
    static std::vector<DynVar*> enabled(int n) {
        std::vector<DynVar*> rows;
        // Nine channels per ingress: k = 8 gives ".0_8", k = 9 gives ".1_0" and k = 35 gives
        // ".3_8". An n above 36 would name ingress 4, which does not exist.
        for (int k = 0; k < n; ++k)
            rows.push_back(
                enableRow("." + std::to_string(k / 9) + "_" + std::to_string(k % 9), true));
        return rows;
    }

    // One mask row of n texts for ingress 3, channel 1.
    static DynVar* masks(int n) {
        // The same valid text n times, because repeated masks are not merged: each adds three
        // records to block 3.
        std::vector<std::string> texts(static_cast<std::size_t>(n), "3 1 2a 4");
        return maskRow(texts);
    }
};

TEST_F(ConfigureSequence, WorkedExampleByteForByte) {
    const Result r = run(ingress_test::workedArguments("", false));
    EXPECT_EQ(test::hexOf(r.value.get()), ingress_test::kWorkedExample);
    ASSERT_NE(r.value, nullptr);
    EXPECT_EQ(r.value->isA(), DYNCHAR_VAR);
    // 2 header bytes and 31 records of 4 bytes: 2 + 124 = 126. The 31 are 7 for each of four
    // blocks, 2 for the enabled channel and 1 closing register-20 record.
    EXPECT_EQ(static_cast<const DynVar*>(r.value.get())->getArrayLength(), 126u);
    EXPECT_EQ(r.err, "");
}

TEST_F(ConfigureSequence, WorkedExampleInAliceModeWithOneMask) {
    const Result r = run(ingress_test::workedArguments("ALICE", true));
    EXPECT_EQ(test::hexOf(r.value.get()), ingress_test::kWorkedAliceExample);
    // The mask adds three records to the 31, so 2 + 34 * 4 = 138 bytes.
    EXPECT_EQ(static_cast<const DynVar*>(r.value.get())->getArrayLength(), 138u);
    EXPECT_EQ(r.err, "");
}

TEST_F(ConfigureSequence, OnlyTheExactModeTextAlice) {
    struct Row {
        const char* what;
        Variable* mode;
        unsigned broadcast;  // the broadcast channel word of block 0
        unsigned cmd;        // the register-20 word
    } rows[] = {
        {"ALICE", new TextVar("ALICE"), 0x0023, 0x0200},
        {"ALICE in an anytype", test::any(new TextVar("ALICE")), 0x0023, 0x0200},
        {"lower case", new TextVar("alice"), 0x0001, 0x0000},
        {"trailing blank", new TextVar("ALICE "), 0x0001, 0x0000},
        {"leading blank", new TextVar(" ALICE"), 0x0001, 0x0000},
        // The whole text counts: a NUL does not end it.
        {"ALICE, NUL, x", new TextVar(std::string("ALICE\0x", 7)), 0x0001, 0x0000},
        {"ALICE and a trailing NUL", new TextVar(std::string("ALICE\0", 6)), 0x0001, 0x0000},
        {"empty", new TextVar(""), 0x0001, 0x0000},
        {"not a text", new IntegerVar(1), 0x0001, 0x0000},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        const Result res = run({table({}), table({enableRow(".0_3", true)}), table({}), r.mode});
        const std::vector<Record> recs = recordsOf(res.value.get());
        ASSERT_EQ(recs.size(), 31u);
        // Record 4 is the fifth of block 0, after three register-24 records and the 0xF000
        // command. Record 30 is the last of all: the blocks take 9 + 7 + 7 + 7 = 30 records before
        // it.
        EXPECT_EQ(hexOfRecords(recs, 4, 1), rec(31, r.broadcast));
        EXPECT_EQ(hexOfRecords(recs, 30, 1), rec(20, r.cmd));
    }
}

TEST_F(ConfigureSequence, SettingsGoToEveryChannelWordWithInhibitPerChannel) {
    // The table asks for zero suppression and a disabled channel; the sequence still releases
    // the enabled channel and inhibits through the broadcast word.
    const Result r =
        run({table({settingsRow(".ZeroSuppress", "TRUE"), settingsRow(".Enable", "FALSE")}),
             table({enableRow(".1_2", true)}), table({}), new TextVar("")});
    const std::vector<Record> recs = recordsOf(r.value.get());
    ASSERT_EQ(recs.size(), 31u);
    // Block 1 starts after the 7 records of block 0; H = 0xD.
    EXPECT_EQ(
        hexOfRecords(recs, 0, 7),
        ingress_test::join({rec(24, 0x000D), rec(24, 0x003D), rec(24, 0x000D), rec(31, 0xF000),
                            rec(31, 0x0005), rec(24, 0x004D), rec(24, 0x000D)}));
    // Two records longer than block 0: 0x2000 selects channel 2 and 0x0004 is its word. That is
    // the broadcast word 0x0005 with the lowest bit cleared, so the setting stays and only the
    // inhibit goes.
    EXPECT_EQ(hexOfRecords(recs, 7, 9),
              ingress_test::join({rec(24, 0x010D), rec(24, 0x013D), rec(24, 0x010D),
                                  rec(31, 0xF000), rec(31, 0x0005), rec(31, 0x2000),
                                  rec(31, 0x0004), rec(24, 0x014D), rec(24, 0x010D)}));
}

// An enable row whose flag is false counts like no row at all. Masks are still sent for units
// without an enabled channel.
TEST_F(ConfigureSequence, NoChannelEnabledInhibitsEveryUnitButConfiguresAll) {
    const Result r = run({table({}), table({enableRow(".1_1", false)}),
                          table({maskRow({"1 0 1 1", "3 8 2 2"})}), new TextVar("")});
    const std::vector<Record> recs = recordsOf(r.value.get());
    ASSERT_EQ(recs.size(), 29u + 3u * 2u);
    for (const Record& x : recs) {
        // Only register-24 words carry the four unit bits in their low digit; the same bits of
        // registers 31 and 20 mean other things.
        if (x.reg != 24)
            continue;
        EXPECT_EQ(x.value & 0xFu, 0xFu);
    }
    // Blocks of 7, 10, 7 and 10 records, each ending with the transfer of its own unit.
    const std::size_t ends[] = {7, 17, 24, 34};
    // ends[i] is the index just past block i, so the two records before it are its transfer. The
    // unit number sits in bits 8 and up, hence 0x100 * i.
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hexOfRecords(recs, ends[i] - 2, 2),
                  ingress_test::join({rec(24, 0x004F + 0x100 * i), rec(24, 0x000F + 0x100 * i)}));
    }
    // Block 1 starts at 7 and opens with five records, so its mask starts at 12. Text "1 0 1 1"
    // gives command 0x0001 for channel 0 and data 0x0011, the address shifted left by 4 with the
    // last field below it.
    EXPECT_EQ(hexOfRecords(recs, 12, 3),
              ingress_test::join({rec(31, 0x0001), rec(31, 0x0011), rec(31, 0x8000)}));
    // Block 3 starts at 24, so its mask starts at 29; channel 8 gives the command 0x8001.
    EXPECT_EQ(hexOfRecords(recs, 29, 3),
              ingress_test::join({rec(31, 0x8001), rec(31, 0x0022), rec(31, 0x8000)}));
}

TEST_F(ConfigureSequence, AllChannelsEnabledReleasesEachInAscendingOrder) {
    const Result r = run({table({}), table(enabled(36)), table({}), new TextVar("")});
    const std::vector<Record> recs = recordsOf(r.value.get());
    // 29 fixed records and 2 for each of 36 channels: 29 + 72 = 101. Each block holds 7 + 18 = 25,
    // which sets the stride of start below.
    ASSERT_EQ(recs.size(), 101u);
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::size_t start = 25 * i;
        EXPECT_EQ(hexOfRecords(recs, start, 5),
                  ingress_test::join({rec(24, 0x100 * i), rec(24, 0x100 * i + 0x30),
                                      rec(24, 0x100 * i), rec(31, 0xF000), rec(31, 0x0001)}));
        for (unsigned j = 0; j < 9; ++j) {
            EXPECT_EQ(hexOfRecords(recs, start + 5 + 2 * j, 2),
                      ingress_test::join({rec(31, 0x1000 * j), rec(31, 0x0000)}))
                << "channel " << j;
        }
        // The transfer follows 5 opening and 18 channel records. With a channel enabled in every
        // unit, the low digit of the register-24 words is 0.
        EXPECT_EQ(hexOfRecords(recs, start + 23, 2),
                  ingress_test::join({rec(24, 0x100 * i + 0x40), rec(24, 0x100 * i)}));
    }
    EXPECT_EQ(hexOfRecords(recs, 100, 1), rec(20, 0));
}

// The mask names channel 5, which is not enabled, and is sent all the same: masks do not depend on
// the enable table.
TEST_F(ConfigureSequence, MaskForIngressTwoLandsBetweenItsChannelsAndItsTransfer) {
    const Result r = run({table({}), table({enableRow(".2_0", true), enableRow(".2_7", true)}),
                          table({maskRow({"2 5 1a 5"})}), new TextVar("")});
    const std::vector<Record> recs = recordsOf(r.value.get());
    ASSERT_EQ(recs.size(), 29u + 4u + 3u);
    // Blocks 0 and 1 hold 7 records each; H = 0xB.
    EXPECT_EQ(
        hexOfRecords(recs, 14, 14),
        ingress_test::join({rec(24, 0x020B), rec(24, 0x023B), rec(24, 0x020B), rec(31, 0xF000),
                            rec(31, 0x0001), rec(31, 0x0000), rec(31, 0x0000), rec(31, 0x7000),
                            rec(31, 0x0000), rec(31, 0x5001), rec(31, 0x01A5), rec(31, 0x8000),
                            rec(24, 0x024B), rec(24, 0x020B)}));
    // Counts over the whole sequence, since the block comparison above would not notice the same
    // mask command repeated in another block.
    std::size_t found = 0;
    for (const Record& x : recs)
        found += x.reg == 31 && x.value == 0x5001;
    EXPECT_EQ(found, 1u);
}

// The count must fit the first header byte. One record too many refuses the whole sequence; it is
// not cut short.
TEST_F(ConfigureSequence, AtMost255RecordsFitTheHeader) {
    // 29 + 2E + 3M records: E = 8, M = 70 gives 255; E = 7, M = 71 gives 256.
    const Result full = run({table({}), table(enabled(8)), table({masks(70)}), new TextVar("")});
    ASSERT_NE(full.value, nullptr);
    EXPECT_EQ(recordsOf(full.value.get()).size(), 255u);
    EXPECT_EQ(test::hexOf(full.value.get()).substr(0, 5), "FF 00");
    EXPECT_EQ(full.err, "");

    const Result over = run({table({}), table(enabled(7)), table({masks(71)}), new TextVar("")});
    EXPECT_EQ(test::hexOf(over.value.get()), "");
    EXPECT_EQ(over.err, "oxTarvoExt_makeConfigureSequence(): Too many records=256\n");
}

TEST_F(ConfigureSequence, MasksOfInterleavedUnitsGoToTheirOwnBlocksInTextOrder) {
    const Result r = run({table({}), table({}),
                          table({maskRow({"2 0 1 1", "0 0 2 2", "0 9 5 5", "2 1 3 3"}),
                                 maskRow({"0 1 4 4", "4 0 1 1"})}),
                          new TextVar("")});
    // "0 9 5 5" and "4 0 1 1" name no valid channel or unit and add nothing, leaving four masks:
    // 29 + 4 * 3 = 41.
    const std::vector<Record> recs = recordsOf(r.value.get());
    // Blocks of 13, 7, 13 and 7 records: 7 each and 3 per valid mask of the unit.
    ASSERT_EQ(recs.size(), 41u);
    EXPECT_EQ(
        hexOfRecords(recs, 5, 8),
        ingress_test::join({rec(31, 0x0001), rec(31, 0x0022), rec(31, 0x8000), rec(31, 0x1001),
                            rec(31, 0x0044), rec(31, 0x8000), rec(24, 0x004F), rec(24, 0x000F)}));
    // Block 2 starts at 13 + 7 = 20 and its masks at 25. Both come from the first row, though
    // texts for unit 0 stand between them.
    EXPECT_EQ(
        hexOfRecords(recs, 25, 8),
        ingress_test::join({rec(31, 0x0001), rec(31, 0x0011), rec(31, 0x8000), rec(31, 0x1001),
                            rec(31, 0x0033), rec(31, 0x8000), rec(24, 0x024F), rec(24, 0x020F)}));
}

// The totals are 29 + 16 + 210 = 255, 29 + 14 + 213 = 256 and 29 + 228 = 257. Invalid texts must
// not count, or the first row would be refused.
TEST_F(ConfigureSequence, RecordLimitCountsValidMasksOfEveryUnit) {
    struct Row {
        const char* what;
        int enables;
        int validMasks;
        const char* err;  // empty when the sequence is sent
    } rows[] = {
        {"255 records with invalid texts among the masks", 8, 70, ""},
        {"one over, masks spread over the units", 7, 71,
         "oxTarvoExt_makeConfigureSequence(): Too many records=256\n"},
        {"no channel enabled, masks alone over the limit", 0, 76,
         "oxTarvoExt_makeConfigureSequence(): Too many records=257\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Every unit and channel in turn; every fifth text names no unit and adds nothing.
        std::vector<std::string> texts;
        for (int k = 0; k < r.validMasks; ++k) {
            if (k % 5 == 0)
                texts.push_back("4 0 1 1");
            // As 4 and 9 share no factor, 36 steps in a row pair every unit with every channel
            // once.
            texts.push_back(std::to_string(k % 4) + " " + std::to_string(k % 9) + " 1 1");
        }
        const Result res =
            run({table({}), table(enabled(r.enables)), table({maskRow(texts)}), new TextVar("")});
        EXPECT_EQ(res.err, r.err);
        if (*r.err) {
            EXPECT_EQ(test::hexOf(res.value.get()), "");
            continue;
        }
        EXPECT_EQ(recordsOf(res.value.get()).size(), 255u);
    }
}

TEST_F(ConfigureSequence, WrongArgumentCountGivesEmptyArraySilently) {
    struct Row {
        const char* what;
        std::size_t nargs;
        bool withList;
    } rows[] = {
        {"no argument list", 0, false},
        {"no arguments", 0, true},
        {"three", 3, true},
        {"five", 5, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<Variable*> args;
        // Each argument is a usable enable table, so only the count can be the reason for the
        // empty result.
        for (std::size_t i = 0; i < r.nargs; ++i)
            args.push_back(table({enableRow(".0_0", true)}));
        const Result res = run(args, r.withList);
        ASSERT_NE(res.value, nullptr);
        EXPECT_EQ(test::hexOf(res.value.get()), "");
        // The caller gets an array type even here, so a script can treat the result as a list
        // without checking first.
        EXPECT_TRUE(isDynType(res.value->isA()));
        EXPECT_EQ(res.err, "");
    }
}

// With the right count, arguments of the wrong type act as empty tables. The text ".0_0" enables
// nothing, so the low digit stays 0xF and the 29 fixed records remain.
TEST_F(ConfigureSequence, ArgumentsThatAreNotTablesStillGiveTheFullSequence) {
    const Result r =
        run({new IntegerVar(3), new TextVar(".0_0"), new IntegerVar(0), new TextVar("")});
    const std::vector<Record> recs = recordsOf(r.value.get());
    ASSERT_EQ(recs.size(), 29u);
    EXPECT_EQ(
        hexOfRecords(recs, 0, 7),
        ingress_test::join({rec(24, 0x000F), rec(24, 0x003F), rec(24, 0x000F), rec(31, 0xF000),
                            rec(31, 0x0001), rec(24, 0x004F), rec(24, 0x000F)}));
    EXPECT_EQ(r.err, "");
}

}  // namespace
