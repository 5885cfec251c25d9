// Explained values: every register and word of the description, by number and by name.
#include "host/model/Explain.hxx"

#include <gtest/gtest.h>

#include "seq/BoardDescription.hxx"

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
    EXPECT_EQ(byName->decoded, byHex->decoded);
    EXPECT_FALSE(byName->decoded.empty());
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
