// Values made from their fields: the one-record sequence of each, and every refusal.
#include "host/model/Encode.hxx"

#include <gtest/gtest.h>

#include "host/input/Hex.hxx"
#include "seq/BoardDescription.hxx"

namespace {

// Checks what host::encodeValue makes of a name, a list of FIELD=VALUE settings and a starting
// value. Its result has two layers: an outer optional that is empty when the name is unknown, and
// inside it either an Encoded with the sequence or an EncodeRefusal with a message. A table pins
// bytes and messages by hand, while the last test takes its expectations from tarvo::kWords, so a
// word added to the description is tried without a new row.
struct EncodeCase {
    const char* note;  // what the row guards against
    const char* what;
    std::vector<std::string> settings;
    std::uint16_t from;
    // Byte pairs as host::toHex writes them, with the low byte first in each 16-bit number: 01 00,
    // the register, the value. In the first row 0F 00 is register 15 and 02 02 is 0x0202, made of
    // gbe_port 2 << 8 and mep_no_tfc at bit 1.
    const char* sequence;  // the sequence made, or empty when refused
    // Looked for anywhere in the message, so a refusal row needs some text here: an empty string
    // would be found in whatever message came back.
    const char* refusal;   // a part of the refusal's message
};

// A wrong mask or shift shows in these numbers. Clearing gbe_port in 0xFBD9 drops only bits 8-9
// and leaves 0xF8D9; address 2047 << 4 is 0x7FF0, and terminator at bit 15 makes it 0xFFF0. The
// value 18446744073709551617 is 2^64 + 1, which would wrap to 1, a value that type accepts.
const EncodeCase kCases[] = {
    {"two fields, the wider one at bits 8-9",
     "egress_ctl",
     {"gbe_port=2", "mep_no_tfc=1"},
     0,
     "01 00 0F 00 02 02",
     ""},
    {"the largest value of a 2-bit field",
     "egress_ctl",
     {"gbe_port=3"},
     0,
     "01 00 0F 00 00 03",
     ""},
    {"one past it is refused with the field's range",
     "egress_ctl",
     {"gbe_port=4"},
     0,
     "",
     "gbe_port takes 0 to 3"},
    {"a register's word by its type writes that register",
     "egress_ctl_t",
     {"gbe_port=1"},
     0,
     "01 00 0F 00 00 01",
     ""},
    {"hex values, and a register by number", "15", {"gbe_port=0x3"}, 0, "01 00 0F 00 00 03", ""},
    {"fields not named keep --from, reserved bits too",
     "egress_ctl",
     {"gbe_port=0"},
     0xFBD9,
     "01 00 0F 00 D9 F8",
     ""},
    {"no settings: the starting value itself", "egress_ctl2", {}, 0x0010, "01 00 13 00 10 00", ""},
    {"a field of 11 bits at bit 4 with its largest value",
     "bits_t",
     {"address=2047", "terminator=1"},
     0,
     "01 00 1F 00 F0 FF",
     ""},
    {"a mailbox word writes the mailbox register",
     "channel_ctl_t",
     {"mask_mode=1", "inhb=1"},
     0,
     "01 00 1F 00 01 01",
     ""},
    {"cmd_t's channel at bits 12-15",
     "cmd_t",
     {"type=1", "channel=15"},
     0,
     "01 00 1F 00 01 F0",
     ""},
    {"a one-bit field takes 0 or 1 only",
     "egress_ctl2",
     {"kesh_alice=2"},
     0,
     "",
     "kesh_alice takes 0 to 1"},
    {"a sign is no number", "cmd_t", {"type=-1"}, 0, "", "type takes 0 to 1023"},
    {"an empty value is no number", "cmd_t", {"type="}, 0, "", "type takes 0 to 1023"},
    {"a value past 64 bits does not wrap",
     "cmd_t",
     {"type=18446744073709551617"},
     0,
     "",
     "type takes 0 to 1023"},
    {"a typo gets the nearest name and the field list",
     "egress_ctl",
     {"gbe_prot=1"},
     0,
     "",
     "egress_ctl has no field \"gbe_prot\" (did you mean gbe_port?); its fields are "
     "mep_static_destination, mep_no_tfc,"},
    {"a field of another word is not this word's",
     "egress_ctl",
     {"kesh_alice=1"},
     0,
     "",
     "egress_ctl has no field \"kesh_alice\""},
    {"a field given twice",
     "egress_ctl",
     {"gbe_port=1", "gbe_port=1"},
     0,
     "",
     "gbe_port is given twice"},
    {"a setting without =",
     "egress_ctl",
     {"gbe_port=1", "gbe_poll_enable"},
     0,
     "",
     "\"gbe_poll_enable\": expected FIELD=VALUE"},
    {"a number register has no fields",
     "mep_event_count",
     {"mep_event_count=5"},
     0,
     "",
     "mep_event_count holds no fields to set; give its whole value instead: tarvo explain "
     "mep_event_count VALUE."},
    {"an address register has no fields", "macdst", {"x=1"}, 0, "", "macdst holds no fields"},
    {"the mailbox register names its word types",
     "ingress_mbx",
     {"inhb=1"},
     0,
     "",
     "channel_ctl_t, cmd_t, bits_t"},
    {"a PROM word has no record",
     "prom_id_t",
     {"revision=1"},
     0,
     "",
     "prom_id_t is a word of the PROM contents"},
};

TEST(Encode, TableOfValuesAndRefusals) {
    for (const EncodeCase& c : kCases) {
        SCOPED_TRACE(c.note);
        const auto r = host::encodeValue(c.what, c.settings, c.from);
        // Refusal rows need a result too, since an empty one stands for an unknown name. ASSERT
        // leaves the whole test, so rows after a failed one are not tried.
        ASSERT_TRUE(r);
        if (*c.sequence != '\0') {
            const auto* e = std::get_if<host::Encoded>(&*r);
            ASSERT_TRUE(e) << std::get<host::EncodeRefusal>(*r).message;
            EXPECT_EQ(host::toHex(e->sequence), c.sequence);
            continue;
        }
        const auto* refusal = std::get_if<host::EncodeRefusal>(&*r);
        ASSERT_TRUE(refusal) << "made " << host::toHex(std::get<host::Encoded>(*r).sequence);
        EXPECT_NE(refusal->message.find(c.refusal), std::string::npos) << refusal->message;
    }
}

TEST(Encode, UnknownNamesAreLeftToTheCaller) {
    EXPECT_FALSE(host::encodeValue("egress_ctrl", {"gbe_port=1"}, 0));
    EXPECT_FALSE(host::encodeValue("32", {}, 0));
}

// Each field of each word set alone to its largest value: the explanation and the record that
// decode reads back agree with the description, whatever the field's place.
TEST(Encode, EveryFieldAloneAtItsLargestValueReadsBack) {
    for (const tarvo::WordDesc& w : tarvo::kWords) {
        // encodeValue refuses these words, as the prom_id_t row shows, so the ASSERT on Encoded
        // below would end the test.
        if (w.place == tarvo::WordPlace::Prom)
            continue;
        for (const tarvo::FieldDesc& f : w.fields) {
            SCOPED_TRACE(std::string(w.name) + "." + std::string(f.name));
            const auto r =
                host::encodeValue(w.name, {std::string(f.name) + "=" + std::to_string(f.max())}, 0);
            ASSERT_TRUE(r);
            const auto* e = std::get_if<host::Encoded>(&*r);
            ASSERT_TRUE(e);
            // Starting from 0, the value must be the field's mask and nothing else: 2047 in
            // address gives 0x7FF0.
            EXPECT_EQ(e->explanation.value, f.mask());
            EXPECT_EQ(e->record.record.value, f.mask());
            EXPECT_EQ(e->record.record.reg, e->reg);
            for (const host::FieldValue& v : e->explanation.fields)
                EXPECT_EQ(v.value, v.name == f.name ? f.max() : 0u) << v.name;
            // Comparing the two truth values checks both directions: a mailbox word decodes to a
            // mailbox part, and a word of another place does not.
            EXPECT_EQ(w.place == tarvo::WordPlace::Mailbox, e->record.mailbox.has_value());
        }
    }
}

}  // namespace
