// Every field of the board's control words, one row each, and the image layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "seq/BoardDescription.hxx"
#include "seq/tarvo.hxx"

namespace {

// Checks where each field sits in the 16-bit control words, and where values sit in the board's
// register and PROM images. Each row is tried two ways that must agree: through the word's own set
// template, and through the descriptor that tarvo::findWord and tarvo::findField give for the
// row's name. A pass over tarvo::kFields then fails for any descriptor that no row reached. The
// other tests cover oversized values, untouched neighbour bits and the byte order of the images.
struct FieldRow {
    const char* name;
    // A function pointer and not a value, so the setter runs inside the loop, under the row's
    // trace, and not while the table is built.
    std::uint16_t (*setMax)();  // the word with only this field set to its largest value
    // Doubles as the field's mask, because the largest value fills all of the field's bits:
    // gbe_port has max 3 starting at bit 8, so 3 * 256 = 0x0300.
    std::uint16_t expected;
};

// W is the word and F one of its field types; each pair yields a plain function whose address fits
// FieldRow::setMax.
template <class W, class F>
std::uint16_t setAlone() {
    W w{};
    // The template keyword is required because W is a template parameter; without it the < would
    // be read as less-than.
    w.template set<F>(F::max);
    return w.us;
}

// A row's name must be the word's type name without _t, a dot, and the field's name, since it
// drives the descriptor lookup as well as the trace.
TEST(RegisterMap, EachFieldAloneGivesItsBits) {
    const FieldRow rows[] = {
        {"egress_ctl.mep_static_destination",
         setAlone<egress_ctl_t, egress_ctl_t::mep_static_destination>, 0x0001},
        {"egress_ctl.mep_no_tfc", setAlone<egress_ctl_t, egress_ctl_t::mep_no_tfc>, 0x0002},
        {"egress_ctl.tfc_throttle_0", setAlone<egress_ctl_t, egress_ctl_t::tfc_throttle_0>, 0x0004},
        {"egress_ctl.tfc_throttle_1", setAlone<egress_ctl_t, egress_ctl_t::tfc_throttle_1>, 0x0008},
        {"egress_ctl.tfc_throttle_0_polarity",
         setAlone<egress_ctl_t, egress_ctl_t::tfc_throttle_0_polarity>, 0x0010},
        {"egress_ctl.tfc_throttle_1_polarity",
         setAlone<egress_ctl_t, egress_ctl_t::tfc_throttle_1_polarity>, 0x0020},
        {"egress_ctl.tfc_decoder_reset_b",
         setAlone<egress_ctl_t, egress_ctl_t::tfc_decoder_reset_b>, 0x0040},
        {"egress_ctl.gbe_poll_enable", setAlone<egress_ctl_t, egress_ctl_t::gbe_poll_enable>,
         0x0080},
        {"egress_ctl.gbe_port", setAlone<egress_ctl_t, egress_ctl_t::gbe_port>, 0x0300},
        {"egress_ctl.gbe_static_port", setAlone<egress_ctl_t, egress_ctl_t::gbe_static_port>,
         0x0400},
        {"egress_ctl2.fast_fe_enable", setAlone<egress_ctl2_t, egress_ctl2_t::fast_fe_enable>,
         0x0001},
        {"egress_ctl2.kesh_alice", setAlone<egress_ctl2_t, egress_ctl2_t::kesh_alice>, 0x0010},
        {"egress_cmd.fast_fe_enable_off", setAlone<egress_cmd_t, egress_cmd_t::fast_fe_enable_off>,
         0x0001},
        {"egress_cmd.fast_fe_enable_on", setAlone<egress_cmd_t, egress_cmd_t::fast_fe_enable_on>,
         0x0002},
        {"egress_cmd.alice_off", setAlone<egress_cmd_t, egress_cmd_t::alice_off>, 0x0100},
        {"egress_cmd.alice_on", setAlone<egress_cmd_t, egress_cmd_t::alice_on>, 0x0200},
        {"resets.ingress_status_rd", setAlone<resets_t, resets_t::ingress_status_rd>, 0x0001},
        {"resets.ingress_status_wr", setAlone<resets_t, resets_t::ingress_status_wr>, 0x0002},
        {"resets.l1", setAlone<resets_t, resets_t::l1>, 0x0004},
        {"resets.dcms", setAlone<resets_t, resets_t::dcms>, 0x0008},
        {"ingress_ctl.inhibit", setAlone<ingress_ctl_t, ingress_ctl_t::inhibit>, 0x000F},
        {"ingress_ctl.cfg_mbx_wrrst", setAlone<ingress_ctl_t, ingress_ctl_t::cfg_mbx_wrrst>,
         0x0010},
        {"ingress_ctl.cfg_mbx_rdrst", setAlone<ingress_ctl_t, ingress_ctl_t::cfg_mbx_rdrst>,
         0x0020},
        {"ingress_ctl.cfg_xfer", setAlone<ingress_ctl_t, ingress_ctl_t::cfg_xfer>, 0x0040},
        {"ingress_ctl.cfg_broadcast", setAlone<ingress_ctl_t, ingress_ctl_t::cfg_broadcast>,
         0x0080},
        {"ingress_ctl.cfg_target", setAlone<ingress_ctl_t, ingress_ctl_t::cfg_target>, 0x0300},
        {"channel_ctl.inhb", setAlone<channel_ctl_t, channel_ctl_t::inhb>, 0x0001},
        {"channel_ctl.mode", setAlone<channel_ctl_t, channel_ctl_t::mode>, 0x0002},
        {"channel_ctl.zs", setAlone<channel_ctl_t, channel_ctl_t::zs>, 0x0004},
        {"channel_ctl.suppress_empty", setAlone<channel_ctl_t, channel_ctl_t::suppress_empty>,
         0x0008},
        {"channel_ctl.emulator_inhb", setAlone<channel_ctl_t, channel_ctl_t::emulator_inhb>,
         0x0010},
        {"channel_ctl.emulator_mode", setAlone<channel_ctl_t, channel_ctl_t::emulator_mode>,
         0x0020},
        {"channel_ctl.emulator_enable", setAlone<channel_ctl_t, channel_ctl_t::emulator_enable>,
         0x0080},
        {"channel_ctl.mask_mode", setAlone<channel_ctl_t, channel_ctl_t::mask_mode>, 0x0100},
        {"cmd.type", setAlone<cmd_t, cmd_t::type>, 0x03FF},
        {"cmd.channel", setAlone<cmd_t, cmd_t::channel>, 0xF000},
        {"bits.pattern", setAlone<bits_t, bits_t::pattern>, 0x000F},
        {"bits.address", setAlone<bits_t, bits_t::address>, 0x7FF0},
        {"bits.terminator", setAlone<bits_t, bits_t::terminator>, 0x8000},
        {"prom_id.revision", setAlone<prom_id_t, prom_id_t::revision>, 0x000F},
        {"prom_id.systemId", setAlone<prom_id_t, prom_id_t::systemId>, 0xFFF0},
    };
    // Keyed by address, so the closing check needs findField to return pointers into
    // tarvo::kFields itself, not to copies.
    std::set<const tarvo::FieldDesc*> covered;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.setMax(), r.expected);
        // The descriptor found by the word's and the field's name gives the same bits.
        const std::string_view name = r.name;
        const std::size_t dot = name.find('.');
        // For egress_ctl.gbe_port the dot is at index 10, so the word looked up is egress_ctl_t
        // and the field gbe_port.
        const tarvo::WordDesc* word = tarvo::findWord(std::string(name.substr(0, dot)) + "_t");
        // An ASSERT, because the pointer is dereferenced next; a name that is not found ends the
        // whole test and leaves later rows unchecked.
        ASSERT_NE(word, nullptr);
        const tarvo::FieldDesc* field = tarvo::findField(*word, name.substr(dot + 1));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->set(0, field->max()), r.expected);
        EXPECT_EQ(field->mask(), r.expected);
        // With all 16 bits on, gbe_port must still read as 3, so get has to drop the neighbours'
        // bits as well as shift.
        EXPECT_EQ(field->get(0xFFFF), field->max());
        EXPECT_TRUE(field->fits(field->max()));
        // One past the largest value needs another bit: 2 for a one-bit flag, 4 for gbe_port.
        EXPECT_FALSE(field->fits(field->max() + 1));
        covered.insert(field);
    }
    // A field added to the board's list needs its row here.
    for (const tarvo::FieldDesc& f : tarvo::kFields) {
        EXPECT_EQ(covered.count(&f), 1u) << tarvo::wordOf(f.word).name << "." << f.name;
    }
}

TEST(RegisterMap, FieldsCutValuesAndLeaveNeighbours) {
    egress_ctl_t ctl{};
    // Starting from all ones makes any neighbour bit that set clears by mistake visible.
    ctl.us = 0xFFFF;
    ctl.set<egress_ctl_t::gbe_port>(0);
    EXPECT_EQ(ctl.us, 0xFCFF);
    ctl.set<egress_ctl_t::gbe_port>(6);  // only the two low bits fit
    EXPECT_EQ(ctl.get<egress_ctl_t::gbe_port>(), 2u);
    // 6 is binary 110 and is cut to 10, that is 2; at bit 8 this is 0x0200, and 0xFCFF | 0x0200 =
    // 0xFEFF.
    EXPECT_EQ(ctl.us, 0xFEFF);
}

TEST(RegisterMap, ImageBytesLieAtTheirRegisters) {
    l1map_t l1;
    // Cleared first, so that a register expected to be 0 is not at the mercy of stack contents.
    std::memset(&l1, 0, sizeof l1);
    const std::uint8_t mac[6] = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5};
    std::memcpy(l1.macdst.uc, mac, 6);
    // 65536 is 0x00010000, which needs two registers: the low half, 0, goes to register 16 and the
    // high half, 1, to register 17.
    l1.partition = 65536;
    l1.egress_ctl2.set<egress_ctl2_t::kesh_alice>(1);
    l1.ingress_mbx = 0xBEEF;
    // 32 registers of two bytes; the copy below reads 64 bytes, so l1map_t must be at least that
    // large.
    std::uint8_t raw[64];
    std::memcpy(raw, &l1, sizeof raw);
    // Joins the two bytes low one first, whatever the host's own order: register 0 is 0xB0 + 256 *
    // 0xB1 = 0xB1B0.
    auto reg = [&](int r) { return raw[2 * r] + 256 * raw[2 * r + 1]; };
    EXPECT_EQ(reg(0), 0xB1B0);
    EXPECT_EQ(reg(1), 0xB3B2);
    EXPECT_EQ(reg(2), 0xB5B4);
    EXPECT_EQ(reg(16), 0);
    EXPECT_EQ(reg(17), 1);
    // kesh_alice is bit 4 of its word, hence 16.
    EXPECT_EQ(reg(19), 16);
    EXPECT_EQ(reg(31), 0xBEEF);
}

TEST(RegisterMap, PromWordAt34SplitsIntoLatencyAndPolarities) {
    prom_u p;
    std::memset(p.uc, 0, sizeof p.uc);
    p.uc[34] = 0;
    p.uc[35] = 3;  // the word at 34 is 768
    EXPECT_EQ(p.prom.tfc_latency, 0);
    // The polarity names are bit masks tested against a single byte; the 3 at offset 35 is the
    // only nonzero byte so far, so both bits must come from there.
    EXPECT_TRUE(p.prom.throttle.uc & prom_throttle_t::tfc_throttle_0_polarity);
    EXPECT_TRUE(p.prom.throttle.uc & prom_throttle_t::tfc_throttle_1_polarity);
    p.uc[5] = 7;
    p.uc[28] = 0x28;
    p.uc[29] = 0x23;
    EXPECT_EQ(p.prom.logicalId, 7);
    // Low byte first again: 0x28 at offset 28 and 0x23 at 29 make 0x2328, which is 9000.
    EXPECT_EQ(p.prom.mep_max_fragment, 0x2328);
}

}  // namespace
