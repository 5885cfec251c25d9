// The board description: register lookup, register kinds, the PROM layout and the record rule.
#include "seq/BoardDescription.hxx"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "seq/Geometry.hxx"

namespace {

struct RegisterRow {
    unsigned reg;
    const char* name;  // the register field that holds it; null beyond the block
    unsigned first;
    unsigned count;
    tarvo::RegisterKind kind;
};

TEST(BoardDescription, EveryRegisterNumberFindsTheFieldThatHoldsIt) {
    using K = tarvo::RegisterKind;
    const RegisterRow rows[] = {
        {0, "macdst", 0, 3, K::MacAddress},  // first byte pair of an address
        {2, "macdst", 0, 3, K::MacAddress},  // last register of a span
        {3, "macsrc", 3, 3, K::MacAddress},  // the register after a span
        {7, "ipdst", 6, 2, K::IpAddress},
        {14, "unused5", 14, 1, K::Reserved},
        {15, "egress_ctl", 15, 1, K::Word},
        {17, "partition", 16, 2, K::Number32},  // the high half of the partition word
        {18, "mep_event_count", 18, 1, K::Number},
        {24, "ingress_ctl", 24, 1, K::Word},
        {28, "unused2", 25, 4, K::Reserved},  // inside the four reserved registers
        {29, "mep_max_fragment", 29, 1, K::HexNumber},
        {31, "ingress_mbx", 31, 1, K::Mailbox},
        {32, nullptr, 0, 0, K::Reserved},  // one past the block
        {255, nullptr, 0, 0, K::Reserved},
    };
    for (const RegisterRow& r : rows) {
        SCOPED_TRACE(r.reg);
        const tarvo::RegisterDesc* d = tarvo::findRegister(r.reg);
        if (!r.name) {
            EXPECT_EQ(d, nullptr);
            continue;
        }
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->name, r.name);
        EXPECT_EQ(d->first, r.first);
        EXPECT_EQ(d->count, r.count);
        EXPECT_EQ(d->kind, r.kind);
        EXPECT_EQ(tarvo::findRegister(d->name), d);
    }
    EXPECT_EQ(tarvo::findRegister("Egress_ctl"), nullptr);
    EXPECT_EQ(tarvo::findRegister(""), nullptr);
}

TEST(BoardDescription, WordRegistersCarryTheirWordsFields) {
    struct Row {
        tarvo::RegId reg;
        const char* word;
        const char* firstField;
        std::uint16_t knownBits;
    };
    const Row rows[] = {
        {tarvo::RegId::egress_ctl, "egress_ctl_t", "mep_static_destination", 0x07FF},
        {tarvo::RegId::egress_ctl2, "egress_ctl2_t", "fast_fe_enable", 0x0011},
        {tarvo::RegId::cmd, "egress_cmd_t", "fast_fe_enable_off", 0x0303},
        {tarvo::RegId::resets, "resets_t", "ingress_status_rd", 0x000F},
        {tarvo::RegId::ingress_ctl, "ingress_ctl_t", "inhibit", 0x03FF},
    };
    for (const Row& r : rows) {
        const tarvo::RegisterDesc& d = tarvo::registerOf(r.reg);
        SCOPED_TRACE(std::string(d.name));
        EXPECT_EQ(tarvo::wordOf(d.word).name, r.word);
        ASSERT_FALSE(d.fields().empty());
        EXPECT_EQ(d.fields()[0].name, r.firstField);
        EXPECT_EQ(tarvo::wordOf(d.word).knownBits(), r.knownBits);
    }
    // Mailbox words are no register's; their reserved bits are the gaps between fields.
    EXPECT_EQ(tarvo::wordOf<channel_ctl_t>().place, tarvo::WordPlace::Mailbox);
    EXPECT_EQ(tarvo::wordOf<channel_ctl_t>().knownBits(), 0x01BF);
    EXPECT_EQ(tarvo::wordOf<cmd_t>().knownBits(), 0xF3FF);
    EXPECT_TRUE(tarvo::registerOf(tarvo::RegId::ingress_mbx).fields().empty());
}

TEST(BoardDescription, PromFieldsNameTheRegistersTheyFill) {
    struct Row {
        const char* name;
        unsigned offset;
        unsigned bytes;
        tarvo::RegId copiedTo;
    };
    const Row rows[] = {
        {"serialNumber", 0, 2, tarvo::RegId::none},
        {"logicalId", 5, 1, tarvo::RegId::l1_id},
        {"macsrc", 14, 6, tarvo::RegId::macsrc},
        {"ip_ttl", 30, 1, tarvo::RegId::ip_ttl},
        {"ip_protocol", 31, 1, tarvo::RegId::ip_protocol},
        {"throttle", 35, 1, tarvo::RegId::egress_ctl},  // the last byte holds two polarities
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const tarvo::PromFieldDesc* found = nullptr;
        for (const tarvo::PromFieldDesc& p : tarvo::kPromFields) {
            if (p.name == r.name)
                found = &p;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->offset, r.offset);
        EXPECT_EQ(found->bytes, r.bytes);
        EXPECT_EQ(found->copiedTo, r.copiedTo);
    }
}

TEST(BoardDescription, ConfigureRecordCount) {
    struct Row {
        unsigned enabled;
        unsigned masks;
        unsigned records;
    };
    const Row rows[] = {
        {0, 0, 29},    // four fixed blocks and the egress command
        {1, 0, 31},    // one released channel: its command and its word
        {36, 0, 101},  // every channel of the board
        {0, 75, 254},  // the most masks that fit the count byte with no channel enabled
        {0, 76, 257},  // one more does not
        {1, 1, 34},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.enabled << " enabled, " << r.masks << " masks");
        EXPECT_EQ(tarvo::configureRecords(r.enabled, r.masks), r.records);
    }
}

}  // namespace
