// The board's shape and the sizes of its sequences: units, channels, registers, records.
#pragma once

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

// The configure sequence: per unit a fixed block (select, two resets, the broadcast command
// and its word, transfer, release), two records per enabled channel and three per mask text,
// then the one record of the egress command word.
constexpr unsigned kConfigureBlockRecords = 7;
constexpr unsigned kConfigureTailRecords = 1;
constexpr unsigned kRecordsPerEnabledChannel = 2;
constexpr unsigned kRecordsPerMaskText = 3;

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
