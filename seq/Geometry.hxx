// The board's shape and the sizes of its sequences: units, channels, registers, records.
#pragma once

#include <array>
#include <cstdint>

#include "seq/RegisterList.hxx"

namespace tarvo {

// The ingress side: four units of nine channels each.
constexpr unsigned kIngressUnits = 4;
constexpr unsigned kChannelsPerUnit = 9;

// The egress register block and the PROM.
constexpr unsigned kEgressRegisters = 32;
constexpr unsigned kPromBytes = 36;

// The fields of the register block, in register order; `none` names no register.
enum class RegId : unsigned {
#define TARVO_REG_ID(name, first, count, kind, word, meaning) name,
    TARVO_REGISTERS(TARVO_REG_ID)
#undef TARVO_REG_ID
        none
};

// The first register of each field of the register block.
constexpr std::uint16_t kFirstRegister[] = {
#define TARVO_REG_FIRST(name, first, count, kind, word, meaning) first,
    TARVO_REGISTERS(TARVO_REG_FIRST)
#undef TARVO_REG_FIRST
};

constexpr std::uint16_t firstRegister(RegId id) {
    return kFirstRegister[static_cast<unsigned>(id)];
}

// Registers that the builders write with single records.
constexpr std::uint16_t kRegEgressCtl = firstRegister(RegId::egress_ctl);
constexpr std::uint16_t kRegEgressCtl2 = firstRegister(RegId::egress_ctl2);
constexpr std::uint16_t kRegCmd = firstRegister(RegId::cmd);
constexpr std::uint16_t kRegIngressCtl = firstRegister(RegId::ingress_ctl);
constexpr std::uint16_t kRegIngressMbx = firstRegister(RegId::ingress_mbx);

// A sequence: a header (record count, 0), then records (register, 0, data low, data high).
constexpr unsigned kHeaderBytes = 2;
constexpr unsigned kRecordBytes = 4;
// The largest record count that the header's one count byte holds.
constexpr unsigned kMaxRecords = 255;

// The bytes of the header of a sequence of `count` records (count at most kMaxRecords).
constexpr std::array<std::uint8_t, kHeaderBytes> headerBytes(unsigned count) {
    return {static_cast<std::uint8_t>(count & 0xFFu), 0};
}

// The bytes of the record that writes `data` to register `reg`: the data low byte first.
constexpr std::array<std::uint8_t, kRecordBytes> recordBytes(std::uint16_t reg,
                                                             std::uint16_t data) {
    return {static_cast<std::uint8_t>(reg & 0xFFu), 0, static_cast<std::uint8_t>(data & 0xFFu),
            static_cast<std::uint8_t>(data >> 8)};
}

// The bytes of the whole sequence of one record that writes `data` to register `reg`.
constexpr std::array<std::uint8_t, kHeaderBytes + kRecordBytes> singleRecordSequence(
    std::uint16_t reg, std::uint16_t data) {
    const auto header = headerBytes(1);
    const auto record = recordBytes(reg, data);
    return {header[0], header[1], record[0], record[1], record[2], record[3]};
}

// The configure sequence, step by step: the one description that the builder follows, the
// record counts come from and the sequence reader recognises.
namespace configure {

// Every kind of record of a configure sequence, in the order in which they first occur.
enum class Step : unsigned {
    Select,            // ingress_ctl: the unit as target, its inhibit, no action bit
    Resets,            // ingress_ctl: mailbox write and read resets raised
    ResetsEnd,         // ingress_ctl: both resets lowered
    BroadcastCommand,  // ingress_mbx: channel control command for all channels
    BroadcastWord,     // ingress_mbx: its control word, the inhibit set
    ChannelCommand,    // ingress_mbx: channel control command for one enabled channel
    ChannelWord,       // ingress_mbx: its control word, the inhibit clear
    MaskCommand,       // ingress_mbx: pixel-mask command of one mask text
    MaskWord,          // ingress_mbx: its mask word
    MaskEnd,           // ingress_mbx: the word that ends its masks
    Transfer,          // ingress_ctl: mailbox transfer raised
    TransferEnd,       // ingress_ctl: the transfer lowered
    EgressCommand,     // cmd: the egress command word
};

// How often a step's record occurs. Consecutive steps of one repeat form one group, written once
// per unit, per enabled channel of the unit, per mask text of the unit, or once at the end.
enum class Repeat : unsigned { PerUnit, PerEnabledChannel, PerMaskText, AtEnd };

struct StepDesc {
    Step step;
    Repeat repeat;
    RegId reg;
    const char* name;  // what the record is, in findings: "the mailbox transfer"
};

// The records in sequence order: the steps of a unit's block for each unit, then the end.
inline constexpr StepDesc kSteps[] = {
    {Step::Select, Repeat::PerUnit, RegId::ingress_ctl, "the selection of unit"},
    {Step::Resets, Repeat::PerUnit, RegId::ingress_ctl, "the mailbox resets"},
    {Step::ResetsEnd, Repeat::PerUnit, RegId::ingress_ctl, "the end of the mailbox resets"},
    {Step::BroadcastCommand, Repeat::PerUnit, RegId::ingress_mbx,
     "the control command for all channels"},
    {Step::BroadcastWord, Repeat::PerUnit, RegId::ingress_mbx, "the control word for all channels"},
    {Step::ChannelCommand, Repeat::PerEnabledChannel, RegId::ingress_mbx,
     "the control command of an enabled channel"},
    {Step::ChannelWord, Repeat::PerEnabledChannel, RegId::ingress_mbx,
     "the control word of an enabled channel"},
    {Step::MaskCommand, Repeat::PerMaskText, RegId::ingress_mbx, "the command of a pixel mask"},
    {Step::MaskWord, Repeat::PerMaskText, RegId::ingress_mbx, "the mask word of a pixel mask"},
    {Step::MaskEnd, Repeat::PerMaskText, RegId::ingress_mbx, "the end of the pixel mask"},
    {Step::Transfer, Repeat::PerUnit, RegId::ingress_ctl, "the mailbox transfer"},
    {Step::TransferEnd, Repeat::PerUnit, RegId::ingress_ctl, "the end of the mailbox transfer"},
    {Step::EgressCommand, Repeat::AtEnd, RegId::cmd, "the egress command word"},
};

constexpr const StepDesc& stepOf(Step step) {
    return kSteps[static_cast<unsigned>(step)];
}

// The records of one repetition of a repeat.
constexpr unsigned recordsOf(Repeat repeat) {
    unsigned n = 0;
    for (const StepDesc& s : kSteps)
        n += s.repeat == repeat ? 1 : 0;
    return n;
}

// Every step stands at the place of its id, and each repeat's steps stand together.
constexpr bool stepsInOrder() {
    for (unsigned i = 0; i < sizeof kSteps / sizeof kSteps[0]; ++i) {
        if (static_cast<unsigned>(kSteps[i].step) != i)
            return false;
        for (unsigned j = i + 2; j < sizeof kSteps / sizeof kSteps[0]; ++j) {
            if (kSteps[j].repeat == kSteps[i].repeat && kSteps[j - 1].repeat != kSteps[i].repeat &&
                kSteps[i].repeat != Repeat::PerUnit)
                return false;
        }
    }
    return true;
}
static_assert(stepsInOrder(), "one step per id, in id order; a repeated group stands together");

}  // namespace configure

// The records of a configure sequence: per unit a fixed block, a group per enabled channel and
// one per mask text, then the records at the end.
constexpr unsigned kConfigureBlockRecords = configure::recordsOf(configure::Repeat::PerUnit);
constexpr unsigned kConfigureTailRecords = configure::recordsOf(configure::Repeat::AtEnd);
constexpr unsigned kRecordsPerEnabledChannel =
    configure::recordsOf(configure::Repeat::PerEnabledChannel);
constexpr unsigned kRecordsPerMaskText = configure::recordsOf(configure::Repeat::PerMaskText);

// The number of records of a configure sequence with `enabled` channels enabled and `masks`
// valid mask texts, over all units.
constexpr unsigned configureRecords(unsigned enabled, unsigned masks) {
    return kIngressUnits * kConfigureBlockRecords + kConfigureTailRecords +
           kRecordsPerEnabledChannel * enabled + kRecordsPerMaskText * masks;
}

namespace mailbox {

// Command types (cmd_t::type) and the channel number that addresses every channel of a unit.
constexpr unsigned kChannelControl = 0;
constexpr unsigned kPixelMask = 1;
constexpr unsigned kAllChannels = 15;

}  // namespace mailbox

}  // namespace tarvo
