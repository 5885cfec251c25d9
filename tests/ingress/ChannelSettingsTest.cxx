// The channel settings reader: keys and their senses, the ALICE step, and the shared row walk.
#include <DpIdentifierVar.hxx>
#include <IntegerVar.hxx>

#include "tests/ingress/IngressFixture.hxx"

namespace {

using ingress_test::tableWithFirst;
using test::any;
using test::dpe;
using test::row;
using test::settingsRow;
using test::table;

// Drives defaultChannelSettingsToReg with small tables and compares the 16-bit channel control
// word that it leaves. Each test builds rows of element, value text and format list, and passes
// the table to word() with a starting word and the ALICE flag. word() deletes the table, so a
// table serves one call only. The starting word matters because the reader changes bits in place:
// outside ALICE mode, a bit that no row sets or clears must come back as it went in.
class ChannelSettings : public ingress_test::IngressTest {
  protected:
    // The word that the reader leaves from start after reading tab; takes tab.
    std::uint16_t word(DynVar* tab, bool aliceMode = false, std::uint16_t start = 0) {
        std::unique_ptr<DynVar> owned(tab);
        channel_ctl_t ctl{};
        // Presets the whole word at once, so that reserved bits can be given a starting value too.
        ctl.us = start;
        ext->defaultChannelSettingsToReg(*owned, ctl, aliceMode);
        return ctl.us;
    }
};

TEST_F(ChannelSettings, EachKeySetsOnlyItsOwnBitWithItsSense) {
    struct Row {
        const char* element;
        const char* value;
        // The one bit that the key may change; the other fifteen must keep their starting value.
        std::uint16_t bit;
        bool set;  // the bit's value after the row
    } rows[] = {
        {".Enable", "FALSE", 0x0001, true},  // inverted: a disabled channel is inhibited
        {".Enable", "TRUE", 0x0001, false},
        {".Enable", "false", 0x0001, false},  // only exactly FALSE is false
        {".Alice", "TRUE", 0x0002, true},
        {".Alice", "FALSE", 0x0002, false},
        {".ZeroSuppress", "1", 0x0004, true},  // any text but FALSE is true
        {".ZeroSuppress", "FALSE", 0x0004, false},
        {".SuppressHeaders", "TRUE", 0x0008, true},
        {".SuppressHeaders", "FALSE", 0x0008, false},
        {".EmulatorEnable", "FALSE", 0x0010, true},  // inverted, bit 4 not bit 7
        {".EmulatorEnable", "TRUE", 0x0010, false},
        {".EmulatorAlice", "TRUE", 0x0020, true},
        {".EmulatorAlice", "FALSE", 0x0020, false},
        {".EmulatorSendEvents", "TRUE", 0x0080, true},  // bit 7, not bit 4
        {".EmulatorSendEvents", "FALSE", 0x0080, false},
        {".MaskMode", "NAND", 0x0100, false},  // a mode name, not a truth value
        {".MaskMode", "AND", 0x0100, true},
        {".MaskMode", "nand", 0x0100, true},  // case counts
        {".MaskMode", "FALSE", 0x0100, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.element) + " " + r.value);
        // From all clear and from all set, so a key touching a foreign bit shows.
        EXPECT_EQ(word(table({settingsRow(r.element, r.value)}), false, 0x0000),
                  r.set ? r.bit : 0x0000);
        // The start of all ones shows clearing. r.bit is widened to int before the complement, and
        // the mask 0xFFFF cuts the result back to 16 bits, so .MaskMode with NAND expects 0xFEFF
        // and .Enable with TRUE expects 0xFFFE.
        EXPECT_EQ(word(table({settingsRow(r.element, r.value)}), false, 0xFFFF),
                  r.set ? 0xFFFF : 0xFFFF & ~r.bit);
    }
}

TEST_F(ChannelSettings, AllKeysTogetherAndLaterRowsWin) {
    const char* keys[] = {
        ".Enable",         ".Alice",         ".ZeroSuppress",      ".SuppressHeaders",
        ".EmulatorEnable", ".EmulatorAlice", ".EmulatorSendEvents"};
    std::vector<DynVar*> allFalse, allTrue;
    for (const char* k : keys) {
        // The .Channel prefix makes these paths deeper than those of the test above; the reader
        // matches them by their last part.
        allFalse.push_back(settingsRow(std::string(".Channel") + k, "FALSE"));
        allTrue.push_back(settingsRow(std::string(".Channel") + k, "TRUE"));
    }
    // MaskMode stays out of the loop because it takes a mode name: NAND clears bit 8, and OR, like
    // the other texts tried above, sets it.
    allFalse.push_back(settingsRow(".Channel.MaskMode", "NAND"));
    allTrue.push_back(settingsRow(".Channel.MaskMode", "OR"));
    // FALSE sets only the two inverted enables: 0x0001 + 0x0010 = 0x0011.
    EXPECT_EQ(word(table(allFalse)), 0x0011);
    // TRUE clears those two and sets 0x0002 + 0x0004 + 0x0008 + 0x0020 + 0x0080 = 0x00AE; OR adds
    // 0x0100.
    EXPECT_EQ(word(table(allTrue)), 0x01AE);

    // The same key twice in one table: each row writes the bit anew, clearing as well as setting,
    // so the last one decides.
    struct Row {
        const char* what;
        const char* first;
        const char* second;
        std::uint16_t expected;
    } rows[] = {
        {"true then false", "TRUE", "FALSE", 0x0000},
        {"false then true", "FALSE", "TRUE", 0x0004},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(word(table({settingsRow(".ZeroSuppress", r.first),
                              settingsRow(".ZeroSuppress", r.second)})),
                  r.expected);
    }
}

// ALICE mode forces bits 1 and 5, together 0x0022, whatever the rows said, so it has to take
// effect after them. With a start of 0x0100 and a disabled channel the word becomes 0x0100 +
// 0x0001 + 0x0022 = 0x0123. Without ALICE mode the two bits are not cleared, so a start of 0x0022
// stays.
TEST_F(ChannelSettings, AliceModeForcesBothModeBitsAndClearsNothing) {
    struct Row {
        const char* what;
        std::vector<DynVar*> rows;
        bool aliceMode;
        std::uint16_t start;
        std::uint16_t expected;
    } rows[] = {
        {"empty table, not ALICE", {}, false, 0x0000, 0x0000},
        {"empty table, ALICE", {}, true, 0x0000, 0x0022},
        {"ALICE overrides false mode rows",
         {settingsRow(".Alice", "FALSE"), settingsRow(".EmulatorAlice", "FALSE")},
         true,
         0x0000,
         0x0022},
        {"not ALICE leaves mode bits as they came", {}, false, 0x0022, 0x0022},
        {"ALICE keeps the other bits", {settingsRow(".Enable", "FALSE")}, true, 0x0100, 0x0123},
        {"reserved bits 6 and 9-15 pass through",
         {settingsRow(".Enable", "FALSE"), settingsRow(".MaskMode", "NAND")},
         false,
         0xFE40,
         0xFE41},
        {"reserved bits pass through in ALICE mode", {}, true, 0xFE40, 0xFE62},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(word(table(r.rows), r.aliceMode, r.start), r.expected);
    }
}

// The row walk that all keyed readers share: which rows end it and which are passed over.
// Probes: .ZeroSuppress sets bit 2, .SuppressHeaders bit 3.
TEST_F(ChannelSettings, RowWalkEndsAtMissingPartsAndPassesOverWrongTypes) {
    // The helpers build new objects on each call, because word() deletes the table that they end
    // up in.
    auto fmt = [] {
        auto* l = new DynVar(TEXT_VAR);
        l->append(new TextVar("%s"));
        return l;
    };
    // The two probes tell how the walk went on. With zs before a bad row and sh after it, 0x0004
    // means that the walk ended at the bad row. With a bad .ZeroSuppress row before sh, 0x0008
    // means that it was passed over; had it been taken, the word would be 0x000C.
    auto zs = [] { return settingsRow(".ZeroSuppress", "TRUE"); };
    auto sh = [] { return settingsRow(".SuppressHeaders", "TRUE"); };
    // A table whose row 2 is a text, followed by the given row.
    auto notAList = [](DynVar* next) {
        // table({}) holds row 1 alone, so the text appended next becomes row 2, the first row that
        // is read.
        DynVar* tab = table({});
        tab->append(new TextVar(".ZeroSuppress"));
        tab->append(next);
        return tab;
    };
    // In the rows about matching, the key must be the whole last part of the path, in the same
    // case and with its dot: .A.B.ZeroSuppress matches, while .ZeroSuppress.x and .zerosuppress
    // leave the word at 0.
    struct Row {
        const char* what;
        DynVar* tab;
        std::uint16_t expected;
    } rows[] = {
        {"row 1 is never read, even when well formed", tableWithFirst(zs(), {sh()}), 0x0008},
        {"a table of row 1 only", tableWithFirst(zs(), {}), 0x0000},
        {"a table without rows", new DynVar(NOTYPE_VAR), 0x0000},
        {"two-element row ends the walk",
         table({zs(), row({dpe(".SuppressHeaders"), any(new TextVar("TRUE"))}), sh()}), 0x0004},
        {"one-element row ends the walk", table({zs(), row({dpe(".X")}), sh()}), 0x0004},
        {"empty row ends the walk", table({zs(), row({}), sh()}), 0x0004},
        {"empty format list is passed over",
         table({row({dpe(".ZeroSuppress"), any(new TextVar("TRUE")), any(new DynVar(TEXT_VAR))}),
                sh()}),
         0x0008},
        {"element 1 not an identifier is passed over",
         table({row({any(new TextVar(".ZeroSuppress")), any(new TextVar("TRUE")), any(fmt())}),
                sh()}),
         0x0008},
        {"value not a text is passed over",
         table({row({dpe(".ZeroSuppress"), any(new IntegerVar(1)), any(fmt())}), sh()}), 0x0008},
        {"format list not a list is passed over",
         table(
             {row({dpe(".ZeroSuppress"), any(new TextVar("TRUE")), any(new TextVar("%s"))}), sh()}),
         0x0008},
        {"format list not starting with a text is passed over",
         table({row({dpe(".ZeroSuppress"), any(new TextVar("TRUE")),
                     any(test::row({new IntegerVar(1)}))}),
                sh()}),
         0x0008},
        {"a row that is not a list is passed over", notAList(sh()), 0x0008},
        {"elements held directly are taken as they are",
         table({row({new DpIdentifierVar(DpIdentifier(1, 7, ".ZeroSuppress")), new TextVar("TRUE"),
                     fmt()})}),
         0x0004},
        {"a deeper path is matched by its last part",
         table({settingsRow(".A.B.ZeroSuppress", "1")}), 0x0004},
        {"a key in another case matches nothing", table({settingsRow(".zerosuppress", "TRUE")}),
         0x0000},
        {"text after the key matches nothing", table({settingsRow(".ZeroSuppressX", "TRUE")}),
         0x0000},
        {"the key as an inner part matches nothing",
         table({settingsRow(".ZeroSuppress.x", "TRUE")}), 0x0000},
        {"an element text without '.' matches nothing", table({settingsRow("ZeroSuppress", "T")}),
         0x0000},
        {"an unknown key is passed over", table({settingsRow(".Unknown", "TRUE"), sh()}), 0x0008},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(word(r.tab), r.expected);
    }
}

// The value goes through the row's own format, in the manner of scanf, into room for 7 characters
// and the terminator, and only the result is compared with FALSE. FALSEXYZ becomes FALSEXY, which
// counts as true, so .Enable clears bit 0. When no text is assigned, the row has no effect.
TEST_F(ChannelSettings, ValueTextReadWithTheRowsFormatIntoEightBytes) {
    struct Row {
        const char* what;
        const char* value;
        const char* fmt;
        // Where a text is read, start has bit 0 opposite to expected, so the row must write it;
        // where nothing is assigned, the two are equal.
        std::uint16_t start;
        std::uint16_t expected;  // after a .Enable row: bit 0 set for FALSE
    } rows[] = {
        {"a longer text keeps 7 characters: FALSEXY is true", "FALSEXYZ", "%s", 0x0001, 0x0000},
        {"a wide format still keeps 7 characters", "FALSEXYZ", "%20s", 0x0001, 0x0000},
        {"a width of 5 cuts to FALSE", "FALSEX", "%5s", 0x0000, 0x0001},
        {"white space before the text is skipped", "  FALSE  ", "%s", 0x0000, 0x0001},
        {"a literal prefix; text after the field ignored", "x:FALSE TRUE", "x:%s", 0x0000, 0x0001},
        {"a suppressed field is skipped", "TRUE FALSE", "%*s %s", 0x0000, 0x0001},
        {"%c gives the first characters", "FAL", "%3c", 0x0001, 0x0000},
        {"empty value assigns nothing: bit kept set", "", "%s", 0x0001, 0x0001},
        {"empty value assigns nothing: bit kept clear", "", "%s", 0x0000, 0x0000},
        {"a literal that does not match assigns nothing", "FALSE", "x%s", 0x0001, 0x0001},
        {"a number conversion has no text destination", "FALSE", "%d", 0x0001, 0x0001},
        {"an unsupported conversion assigns nothing", "FALSE", "%n%s", 0x0000, 0x0000},
        {"an empty format assigns nothing", "FALSE", "", 0x0001, 0x0001},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(word(table({settingsRow(".Enable", r.value, r.fmt)}), false, r.start),
                  r.expected);
    }
}

}  // namespace
