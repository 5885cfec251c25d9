// Decoding register-write sequences: records, register fields, the mailbox protocol, faults.
#include "host/model/Decode.hxx"

#include <gtest/gtest.h>

#include "host/input/Hex.hxx"
#include "host/view/DecodeText.hxx"
#include "tests/hostmods/SequenceData.hxx"

namespace {

using hostdata::sequenceOf;

// Decodes whole register-write sequences, given as hex text or built from register and value
// pairs, and compares the records, their fields and the errors with tables of expected results. A
// sequence is a two-byte header with the record count, then four bytes per record. What a mailbox
// word means depends on the records before it, so the mailbox tests give full sequences and pick
// out records by number through expectRecords. The last test skips sequences and describes single
// words.
std::vector<std::uint8_t> fromHex(const char* text) {
    std::vector<std::uint8_t> out;
    std::string error;
    // Not fatal: on bad hex the parser's own message is shown, and the caller goes on with
    // whatever bytes were stored.
    EXPECT_TRUE(host::parseHex(text, out, error)) << error;
    return out;
}

// Expected fields of chosen records, by record number from 1.
struct Expect {
    // Counts from 1 as decoded records do, so it must not be 0: the helper below subtracts 1 to
    // get the index.
    unsigned number;
    unsigned reg;
    const char* name;
    // The exact text of all fields in the record, empty when there is nothing to show, as for a
    // cmd register with no bit set.
    const char* fields;
};

// Looks only at the records listed. Callers that care about the total check the size themselves.
void expectRecords(const host::Decoded& d, const std::vector<Expect>& rows) {
    for (const Expect& e : rows) {
        SCOPED_TRACE(testing::Message() << "record " << e.number);
        // Guards the index on the next line. Being fatal inside a helper, it leaves only this
        // helper, and the calling test goes on.
        ASSERT_LE(e.number, d.records.size());
        const host::DecodedRecord& r = d.records[e.number - 1];
        EXPECT_EQ(r.record.number, e.number);
        // Two header bytes, then four per record: record 7 starts at 2 + 4 * 6 = 26, the offset
        // that the text of the reset example shows for it.
        EXPECT_EQ(r.record.offset, 2 + 4 * (e.number - 1));
        EXPECT_EQ(r.record.reg, e.reg);
        EXPECT_EQ(r.name, e.name);
        EXPECT_EQ(host::recordFieldsText(r), e.fields);
    }
}

TEST(Decode, ResetExampleShowsAddressesNumbersAndFlags) {
    const host::Decoded d = host::decodeSequence(fromHex(hostdata::kResetExampleHex));
    EXPECT_TRUE(d.errors.empty());
    EXPECT_TRUE(d.header.resetDump);
    // 32 records of 4 bytes and the header make the 130 bytes named in the text below.
    ASSERT_EQ(d.records.size(), 32u);
    // Registers 0 to 31 come in order, so each register is the record number less 1. Since this is
    // a reset dump, the first row of an address shows all of it and the next rows only their own
    // bytes.
    expectRecords(d, {
                         {1, 0, "macdst", "macdst 00:11:22:33:44:55"},  // whole address on row 0
                         {2, 1, "macdst", "macdst bytes 2-3 22:33"},
                         {4, 3, "macsrc", "macsrc 00:66:77:88:99:aa"},
                         {7, 6, "ipdst", "ipdst 10.1.2.3"},
                         {9, 8, "ipsrc", "ipsrc 10.1.2.4"},
                         {11, 10, "ip_protocol", "242"},
                         {12, 11, "unused3", ""},
                         {13, 12, "ip_ttl", "64"},
                         // 0x0219: bits 0, 3, 4 and port 2 in bits 8-9
                         {16, 15, "egress_ctl",
                          "mep_static_destination tfc_throttle_1 tfc_throttle_0_polarity "
                          "gbe_port=2"},
                         {17, 16, "partition", "partition 0"},
                         {19, 18, "mep_event_count", "4"},
                         {20, 19, "egress_ctl2", "fast_fe_enable"},
                         {21, 20, "cmd", ""},
                         {23, 22, "tfc_latency", "16"},
                         {24, 23, "l1_id", "7"},
                         {25, 24, "ingress_ctl", "inhibit=0x0 cfg_target=0"},
                         {30, 29, "mep_max_fragment", "9000"},
                         {31, 30, "mep_hwm", "288"},
                         {32, 31, "ingress_mbx", "unit 0: command channel control, channel 0"},
                     });
    // The same records as a printed table: first the header line, then a line per record with
    // number, offset, register, name, value and fields.
    const std::string text = host::decodeText(d);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "header: count 32, 32 records in 130 bytes (a reset dump of registers 0 to 31)");
    EXPECT_NE(text.find("\n   7     26    6  ipdst             0x010A  ipdst 10.1.2.3\n"),
              std::string::npos)
        << text;
}

TEST(Decode, AddressRegistersOutsideAResetDumpShowTheirBytesOnly) {
    // The low byte of a value comes first: 0x1100 gives 00:11 and 0x010A gives 10.1. With two
    // registers there is no full address to put together.
    const host::Decoded d = host::decodeSequence(sequenceOf({{0, 0x1100}, {6, 0x010A}}));
    EXPECT_TRUE(d.errors.empty());
    EXPECT_FALSE(d.header.resetDump);
    expectRecords(
        d, {{1, 0, "macdst", "macdst bytes 0-1 00:11"}, {2, 6, "ipdst", "ipdst bytes 0-1 10.1"}});
}

TEST(Decode, ConfigureExampleFollowsTheMailboxOfEachUnit) {
    const host::Decoded d = host::decodeSequence(sequenceOf(hostdata::configureExample()));
    EXPECT_TRUE(d.errors.empty());
    EXPECT_FALSE(d.header.resetDump);
    // The fixed part of 29 records is 7 for each of the four units and the closing cmd. The one
    // enabled channel adds 2, records 6 and 7 here.
    ASSERT_EQ(d.records.size(), 31u);
    // Unit 0 takes records 1 to 9, and the other units follow with 7 each from records 10, 17 and
    // 24, so record 28 is to unit 3 what record 14 is to unit 1. Mailbox words carry no unit
    // number; it comes from the cfg_target last written.
    expectRecords(d, {
                         {1, 24, "ingress_ctl", "inhibit=0xE (units 1 2 3) cfg_target=0"},
                         {2, 24, "ingress_ctl",
                          "inhibit=0xE (units 1 2 3) cfg_mbx_wrrst cfg_mbx_rdrst cfg_target=0"},
                         {4, 31, "ingress_mbx", "unit 0: command channel control, all channels"},
                         {5, 31, "ingress_mbx", "unit 0: control word for all channels: inhb"},
                         {6, 31, "ingress_mbx", "unit 0: command channel control, channel 3"},
                         {7, 31, "ingress_mbx", "unit 0: control word for channel 3: no flags"},
                         {8, 24, "ingress_ctl", "inhibit=0xE (units 1 2 3) cfg_xfer cfg_target=0"},
                         {10, 24, "ingress_ctl", "inhibit=0xE (units 1 2 3) cfg_target=1"},
                         {13, 31, "ingress_mbx", "unit 1: command channel control, all channels"},
                         {14, 31, "ingress_mbx", "unit 1: control word for all channels: inhb"},
                         {28, 31, "ingress_mbx", "unit 3: control word for all channels: inhb"},
                         {31, 20, "cmd", ""},
                     });
}

TEST(Decode, AliceExampleShowsModeBitsPixelMasksAndAliceOn) {
    const std::vector<std::uint8_t> bytes = sequenceOf(hostdata::configureAliceExample());
    // 34 records of 4 bytes and the 2 header bytes: 136 + 2 = 138.
    EXPECT_EQ(bytes.size(), 138u);
    // The header's first byte is the record count: 0x22 is 34.
    EXPECT_EQ(host::toHex(bytes).substr(0, 5), "22 00");
    const host::Decoded d = host::decodeSequence(bytes);
    EXPECT_TRUE(d.errors.empty());
    ASSERT_EQ(d.records.size(), 34u);
    // The pixel mask adds three records to the 31 of the plain example: the command, one word with
    // address and pattern, and the end word, here records 8 to 10.
    expectRecords(
        d, {
               {5, 31, "ingress_mbx",
                "unit 0: control word for all channels: inhb mode emulator_mode"},
               {7, 31, "ingress_mbx", "unit 0: control word for channel 3: mode emulator_mode"},
               {8, 31, "ingress_mbx", "unit 0: command pixel mask, channel 3"},
               {9, 31, "ingress_mbx", "unit 0: pixel mask address 0x01A pattern 0x5"},
               {10, 31, "ingress_mbx", "unit 0: end of pixel masks"},
               {11, 24, "ingress_ctl", "inhibit=0xE (units 1 2 3) cfg_xfer cfg_target=0"},
               {34, 20, "cmd", "alice_on"},
           });
}

TEST(Decode, MailboxWordsOutsideTheConfigureSequenceStillReadByTheProtocol) {
    // A command word has its channel in the top four bits and its type in the low ones: 0xC001 is
    // channel 12, type 1, a pixel mask. In a mask word bit 15 marks the end, the next 11 bits are
    // the address and the low 4 the pattern, so 0x8123 ends the list with address 0x012 and
    // pattern 0x3.
    const host::Decoded d = host::decodeSequence(sequenceOf({
        {24, 0x0210},  // unit 2, write reset
        {31, 0xC001},  // pixel mask command for channel 12
        {31, 0x8123},  // terminator that carries address and pattern
        {31, 0x0405},  // unknown type 5, channel 0, reserved bit 10
        {31, 0x1234},  // not readable after an unknown command
        {24, 0x0200},  // resets released
        {24, 0x0290},  // broadcast with a write reset: every unit starts afresh
        {31, 0x9000},  // channel control for channel 9
        {31, 0x7FFF},  // its control word, with reserved bits
        {15, 0xF8C0},  // start bits and reserved bits of egress_ctl
        {21, 0x000F},  // every reset bit
        {25, 0x0001},  // a reserved register that is not 0
    }));
    // Channels that do not exist, unknown types and reserved bits are described in the fields but
    // do not count as errors of the sequence.
    EXPECT_TRUE(d.errors.empty());
    // After the unknown type in record 4 the next word cannot be read, until the write reset in
    // record 7 starts afresh. That record also broadcasts, so the words after it belong to all
    // units although its cfg_target is 2.
    expectRecords(
        d,
        {
            {2, 31, "ingress_mbx", "unit 2: command pixel mask, channel 12, which does not exist"},
            {3, 31, "ingress_mbx", "unit 2: end of pixel masks, with address 0x012 pattern 0x3"},
            {4, 31, "ingress_mbx", "unit 2: command of unknown type 5, channel 0 reserved=0x0400"},
            {5, 31, "ingress_mbx", "unit 2: word after a command of unknown type"},
            {7, 24, "ingress_ctl", "inhibit=0x0 cfg_mbx_wrrst cfg_broadcast cfg_target=2"},
            {8, 31, "ingress_mbx",
             "all units: command channel control, channel 9, which does not exist"},
            {9, 31, "ingress_mbx",
             "all units: control word for channel 9, which does not exist: inhb mode zs "
             "suppress_empty emulator_inhb emulator_mode emulator_enable mask_mode "
             "reserved=0x7E40"},
            {10, 15, "egress_ctl",
             "tfc_decoder_reset_b gbe_poll_enable gbe_port=0 reserved=0xF800"},
            {11, 21, "resets", "ingress_status_rd ingress_status_wr l1 dcms"},
            {12, 25, "unused2", "reserved register, not 0"},
        });
}

// Regression: words were read as written, across transfers, while the unit reads each delivery
// afresh; a word after a transfer is read as the command the unit takes it for.
TEST(Decode, AWordAfterATransferOpensANewCommandAsTheUnitReadsIt) {
    const host::Decoded d = host::decodeSequence(sequenceOf({
        {24, 0x0000},  // unit 0
        {31, 0x3001},  // pixel mask command for channel 3, left open
        {24, 0x0040},  // transfer: the open command ends the delivery
        {31, 0x0001},  // a pixel mask command for channel 0, not a mask word
    }));
    EXPECT_TRUE(d.errors.empty());
    // Read as a continuation of the open command, 0x0001 would be a mask word with address 0 and
    // pattern 1, so the expected text tells the two readings apart.
    expectRecords(d, {{4, 31, "ingress_mbx", "unit 0: command pixel mask, channel 0"}});
}

TEST(Decode, BrokenSequencesGiveErrorsWithOffsetsAndDecodeWhatTheyCan) {
    const std::vector<std::uint8_t> good = sequenceOf(hostdata::configureExample());  // 126 bytes
    struct Row {
        std::vector<std::uint8_t> bytes;
        // All errors in the order they are reported, which need not be the order of their offsets:
        // the short sequence gives offset 122 before offset 0.
        std::vector<std::string> errors;
        std::size_t records;
        const char* why;
    };
    // Returns a changed copy, so the shared good sequence stays as it is for the other rows. The
    // offset must lie within its 126 bytes, as the index is not checked.
    auto with = [&](std::size_t offset, std::uint8_t value) {
        std::vector<std::uint8_t> b = good;
        b[offset] = value;
        return b;
    };
    // Record 31 starts at 2 + 4 * 30 = 122, so two bytes less leave it half there. It is then
    // missing from the count too, which is why this row expects two errors.
    const std::vector<std::uint8_t> shortBy2(good.begin(), good.end() - 2);
    std::vector<std::uint8_t> longBy1 = good;
    // The stray byte begins a record 32 that never becomes whole. The 31 complete records still
    // agree with the header, so truncation is the only error.
    longBy1.push_back(0x14);
    // Decoding goes on past a fault: bad padding, a wrong count or a register beyond the map still
    // leaves 31 records. Offsets follow the layout, such as 2 + 4 * 6 + 1 = 27 for the second byte
    // of record 7.
    const Row rows[] = {
        {with(0, 0x1E),
         {"offset 0: the header counts 30 records but 31 follow"},
         31,
         "count one too low"},
        {shortBy2,
         {"offset 122: record 31 is truncated: 2 of its 4 bytes",
          "offset 0: the header counts 31 records but 30 follow"},
         30,
         "last record cut short"},
        {longBy1,
         {"offset 126: record 32 is truncated: 1 of its 4 bytes"},
         31,
         "a stray byte after the last record"},
        {with(1, 0x05), {"offset 1: header byte 1 is 0x05, not 0"}, 31, "header padding"},
        {with(2 + 4 * 6 + 1, 0x01),
         {"offset 27: byte 1 of record 7 is 0x01, not 0"},
         31,
         "record padding in the middle"},
        {with(2 + 4 * 30, 0x40),
         {"offset 122: record 31 writes register 64, which is not in the register map"},
         31,
         "a register beyond the map"},
        {{}, {"offset 0: the sequence is empty; it has no header"}, 0, "no bytes at all"},
        {{0x01},
         {"offset 0: the sequence has 1 byte, too few for its two-byte header"},
         0,
         "half a header"},
        {{0x00, 0x00}, {}, 0, "a header alone is a sound empty sequence"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const host::Decoded d = host::decodeSequence(r.bytes);
        EXPECT_EQ(d.errors, r.errors);
        EXPECT_EQ(d.records.size(), r.records);
    }
}

TEST(Decode, EveryFieldOfEachWordIsNamedAtItsBit) {
    // Most rows set a single bit, so a name tied to the wrong bit fails in its own row. Flags
    // appear only when set, while number fields such as gbe_port and cfg_target are printed even
    // at 0.
    struct Row {
        tarvo::WordId kind;
        std::uint16_t value;
        const char* text;
    } rows[] = {
        {tarvo::WordId::egress_ctl_t, 0x0001, "mep_static_destination gbe_port=0"},
        {tarvo::WordId::egress_ctl_t, 0x0002, "mep_no_tfc gbe_port=0"},
        {tarvo::WordId::egress_ctl_t, 0x0004, "tfc_throttle_0 gbe_port=0"},
        {tarvo::WordId::egress_ctl_t, 0x0008, "tfc_throttle_1 gbe_port=0"},
        {tarvo::WordId::egress_ctl_t, 0x0010, "tfc_throttle_0_polarity gbe_port=0"},
        {tarvo::WordId::egress_ctl_t, 0x0020, "tfc_throttle_1_polarity gbe_port=0"},
        {tarvo::WordId::egress_ctl_t, 0x0040, "tfc_decoder_reset_b gbe_port=0"},
        {tarvo::WordId::egress_ctl_t, 0x0080, "gbe_poll_enable gbe_port=0"},
        {tarvo::WordId::egress_ctl_t, 0x0300, "gbe_port=3"},
        {tarvo::WordId::egress_ctl_t, 0x0400, "gbe_port=0 gbe_static_port"},
        {tarvo::WordId::egress_ctl2_t, 0x0001, "fast_fe_enable"},
        {tarvo::WordId::egress_ctl2_t, 0x0010, "kesh_alice"},
        {tarvo::WordId::egress_ctl2_t, 0x0002, "reserved=0x0002"},
        {tarvo::WordId::egress_cmd_t, 0x0001, "fast_fe_enable_off"},
        {tarvo::WordId::egress_cmd_t, 0x0002, "fast_fe_enable_on"},
        {tarvo::WordId::egress_cmd_t, 0x0100, "alice_off"},
        {tarvo::WordId::egress_cmd_t, 0x0200, "alice_on"},
        {tarvo::WordId::resets_t, 0x0004, "l1"},
        {tarvo::WordId::ingress_ctl_t, 0x0005, "inhibit=0x5 (units 0 2) cfg_target=0"},
        {tarvo::WordId::ingress_ctl_t, 0x0300, "inhibit=0x0 cfg_target=3"},
        {tarvo::WordId::channel_ctl_t, 0x0001, "inhb"},
        {tarvo::WordId::channel_ctl_t, 0x0002, "mode"},
        {tarvo::WordId::channel_ctl_t, 0x0004, "zs"},
        {tarvo::WordId::channel_ctl_t, 0x0008, "suppress_empty"},
        {tarvo::WordId::channel_ctl_t, 0x0010, "emulator_inhb"},
        {tarvo::WordId::channel_ctl_t, 0x0020, "emulator_mode"},
        {tarvo::WordId::channel_ctl_t, 0x0040, "reserved=0x0040"},  // bit 6 belongs to no field
        {tarvo::WordId::channel_ctl_t, 0x0080, "emulator_enable"},
        {tarvo::WordId::channel_ctl_t, 0x0100, "mask_mode"},
        {tarvo::WordId::channel_ctl_t, 0x0000, ""},
    };
    for (const Row& r : rows) {
        // The cast prints the kind as a plain number. std::hex comes after it, so only the value
        // is shown in hex.
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(r.kind) << " 0x" << std::hex << r.value);
        // Works from the kind and value alone, with no earlier records, so the result cannot
        // depend on mailbox state.
        EXPECT_EQ(host::describeWord(r.kind, r.value), r.text);
    }
}

}  // namespace
