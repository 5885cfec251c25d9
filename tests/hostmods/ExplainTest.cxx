// Explained values: every register and word of the description, by number and by name.
#include "host/model/Explain.hxx"

#include <gtest/gtest.h>

#include "host/view/DecodeText.hxx"

#include "seq/BoardDescription.hxx"
#include "tests/hostmods/SequenceData.hxx"

namespace {

// The bits that the explanation's fields cover, with each field's value checked against v.
std::uint16_t coveredBits(const host::Explanation& e, std::uint16_t v) {
    std::uint16_t bits = 0;
    for (const host::FieldValue& f : e.fields) {
        const auto mask = static_cast<std::uint16_t>(((1u << f.width) - 1u) << f.lo);
        EXPECT_EQ(bits & mask, 0) << f.name << " overlaps another field";
        EXPECT_EQ(f.value, (v & mask) >> f.lo) << f.name;
        bits = static_cast<std::uint16_t>(bits | mask);
    }
    return bits;
}

TEST(Explain, EveryRegisterByNumberCoversItsBitsOrCallsThemReserved) {
    for (const std::uint16_t v : {std::uint16_t{0xFFFF}, std::uint16_t{0x5A3C}}) {
        for (unsigned r = 0; r < kEgressRegisters; ++r) {
            SCOPED_TRACE(testing::Message() << "register " << r << " value " << v);
            const auto e = host::explainValue(std::to_string(r), v);
            ASSERT_TRUE(e);
            const tarvo::RegisterDesc& d = *tarvo::findRegister(r);
            EXPECT_EQ(e->reg, static_cast<int>(r));
            EXPECT_EQ(e->name, d.name);
            const std::uint16_t covered = coveredBits(*e, v);
            EXPECT_EQ(e->reserved, v & ~covered);
            if (d.kind == tarvo::RegisterKind::Word) {
                EXPECT_EQ(covered, tarvo::wordOf(d.word).knownBits());
            }
            if (d.kind == tarvo::RegisterKind::Reserved) {
                EXPECT_EQ(covered, 0);
            }
        }
    }
}

TEST(Explain, NamesHexNumbersAndWordTypesFindTheSameDescription) {
    const auto byName = host::explainValue("egress_ctl", 0x06D9);
    const auto byHex = host::explainValue("0xF", 0x06D9);
    ASSERT_TRUE(byName && byHex);
    EXPECT_EQ(byName->reg, 15);
    EXPECT_EQ(byHex->reg, 15);
    ASSERT_TRUE(byName->decoded && byHex->decoded);
    EXPECT_EQ(host::recordFieldsText(*byName->decoded), host::recordFieldsText(*byHex->decoded));
    EXPECT_FALSE(host::recordFieldsText(*byName->decoded).empty());
    for (const tarvo::WordDesc& w : tarvo::kWords) {
        SCOPED_TRACE(std::string(w.name));
        const auto e = host::explainValue(w.name, 0xFFFF);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->reg, -1);
        EXPECT_EQ(e->fields.size(), w.fields.size());
        EXPECT_EQ(coveredBits(*e, 0xFFFF), w.knownBits());
    }
}

TEST(Explain, TextsThatNameNothingAreRefused) {
    for (const char* what : {"32", "0x20", "-1", "15x", "", "0x", "Egress_ctl", "egress_ctl "}) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(host::explainValue(what, 0));
    }
}

}  // namespace

namespace {

void addRow(std::vector<host::SettingsRow>& rows, const std::string& element,
            const std::string& value, const std::string& format) {
    rows.push_back({element, value, format, true, rows.size() + 1});
}

// The source of the field `name` of the board's word `what`.
host::BitSource sourceOf(const host::BoardFile& b, const char* what, const char* name) {
    const auto e = host::explainBoardWord(b, what);
    EXPECT_TRUE(e);
    for (const host::FieldValue& f : e->fields) {
        if (f.name == name && f.source)
            return *f.source;
    }
    ADD_FAILURE() << "no field " << name << " with a source";
    return {};
}

// Each field says what set it: the last row of its key, the PROM, the mode or nothing; changing
// one row of the board moves the source, and the value is the one the reset writes.
TEST(Explain, ABoardsFieldsTellTheRowThatSetThem) {
    host::BoardFile b;
    b.path = "board.json";
    addRow(b.egress, ".Egress.GbeStaticPortNumber", "1", "%hu");
    addRow(b.egress, ".Egress.MepStaticDestination", "TRUE", "%s");
    addRow(b.egress, ".Egress.GbeStaticPortNumber", "2", "%hu");
    addRow(b.channel, ".Ingress.Settings.Alice", "FALSE", "%s");
    b.prom = hostdata::resetExampleProm();
    b.hasProm = true;

    const auto e = host::explainBoardWord(b, "egress_ctl");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->reg, 15);
    EXPECT_EQ((e->value >> 8) & 3u, 2u) << "the later port row wins";
    host::BitSource port = sourceOf(b, "egress_ctl", "gbe_port");
    EXPECT_EQ(port.kind, host::BitSource::Kind::Row);
    EXPECT_EQ(port.row, "egress row 3");
    EXPECT_EQ(port.key, ".GbeStaticPortNumber");
    EXPECT_EQ(port.element, ".Egress.GbeStaticPortNumber");
    EXPECT_EQ(sourceOf(b, "egress_ctl", "mep_static_destination").row, "egress row 2");
    EXPECT_EQ(sourceOf(b, "egress_ctl", "gbe_poll_enable").kind, host::BitSource::Kind::Default);
    const host::BitSource polarity = sourceOf(b, "egress_ctl", "tfc_throttle_0_polarity");
    EXPECT_EQ(polarity.kind, host::BitSource::Kind::Prom);
    EXPECT_EQ(polarity.promOffset, 35u);
    const host::BitSource mac = sourceOf(b, "macsrc", "macsrc byte 0");
    EXPECT_EQ(mac.kind, host::BitSource::Kind::Prom);
    EXPECT_EQ(mac.prom, "macsrc");

    // The later port row gone, the earlier one sets the port.
    b.egress.pop_back();
    port = sourceOf(b, "egress_ctl", "gbe_port");
    EXPECT_EQ(port.row, "egress row 1");
    // The port row made a channel key, nothing sets the port.
    b.egress[0].element = ".Egress.Enable";
    EXPECT_EQ(sourceOf(b, "egress_ctl", "gbe_port").kind, host::BitSource::Kind::Default);

    // ALICE mode sets the mode bit after the channel table: the mode is its source, not the row.
    EXPECT_EQ(sourceOf(b, "channel_ctl_t", "mode").row, "channel row 1");
    b.mode = "ALICE";
    EXPECT_EQ(sourceOf(b, "channel_ctl_t", "mode").kind, host::BitSource::Kind::Mode);
}

}  // namespace
