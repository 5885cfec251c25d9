// Egress settings table to the egress registers 15, 18 and 19 of a register image.
#include "egress/Egress.hxx"

#include <optional>
#include <string_view>

#include "tables/SettingsTable.hxx"

namespace {

using tarvo::ScanTarget;
using tarvo::TableRow;

// The truth value of the row's one text conversion; none when the scan assigned nothing.
std::optional<unsigned> readTruth(const TableRow& row) {
    char cval[tarvo::kScanTextSize];
    if (!tarvo::readText(row, cval))
        return std::nullopt;
    return tarvo::isTrueText(cval) ? 1u : 0u;
}

// The row's one 16-bit number; none when the scan assigned nothing.
std::optional<std::uint16_t> readU16(const TableRow& row) {
    std::uint16_t value = 0;
    const ScanTarget target{ScanTarget::Kind::U16, nullptr, &value};
    if (tarvo::scanRow(row, &target, 1) < 1)
        return std::nullopt;
    return value;
}

template <class F>
void applyCtlBit(const TableRow& row, l1map_t& l1) {
    if (const auto bit = readTruth(row))
        l1.egress_ctl.set<F>(*bit);
}

template <class F>
void applyCtl2Bit(const TableRow& row, l1map_t& l1) {
    if (const auto bit = readTruth(row))
        l1.egress_ctl2.set<F>(*bit);
}

void applyEventCount(const TableRow& row, l1map_t& l1) {
    if (const auto count = readU16(row))
        l1.mep_event_count = *count;
}

// One scan fills both buffers: the first value enables throttle 1, the second throttle 0.
// Each bit changes only when its own buffer was assigned.
void applyThrottles(const TableRow& row, l1map_t& l1) {
    char first[tarvo::kScanTextSize] = {};
    char second[tarvo::kScanTextSize] = {};
    const ScanTarget targets[] = {{ScanTarget::Kind::Text, first},
                                  {ScanTarget::Kind::Text, second}};
    const int assigned = tarvo::scanRow(row, targets, 2);
    if (assigned >= 2)
        l1.egress_ctl.set<egress_ctl_t::tfc_throttle_0>(tarvo::isTrueText(second));
    if (assigned >= 1)
        l1.egress_ctl.set<egress_ctl_t::tfc_throttle_1>(tarvo::isTrueText(first));
}

// No range check: the port wraps modulo 4, so 4 selects port 0.
void applyPort(const TableRow& row, l1map_t& l1) {
    if (const auto port = readU16(row)) {
        l1.egress_ctl.set<egress_ctl_t::gbe_port>(*port % (egress_ctl_t::gbe_port::max + 1u));
    }
}

// The keys in the order in which a row's suffix is tested against them.
constexpr tarvo::SettingsKey<l1map_t> kEgressKeys[] = {
    {".MepEventCount", &applyEventCount},
    {".MepStaticDestination", &applyCtlBit<egress_ctl_t::mep_static_destination>},
    {".MepAutogenerateTFC", &applyCtlBit<egress_ctl_t::mep_no_tfc>},
    {".TfcThrottleEnables", &applyThrottles},
    {".TfcTtcDecoderEnable", &applyCtlBit<egress_ctl_t::tfc_decoder_reset_b>},
    {".GbeTpaPollingEnable", &applyCtlBit<egress_ctl_t::gbe_poll_enable>},
    {".GbeStaticPortNumber", &applyPort},
    {".GbeStaticPortModeEnable", &applyCtlBit<egress_ctl_t::gbe_static_port>},
    {".AliceMode", &applyCtl2Bit<egress_ctl2_t::kesh_alice>},
    {".FeEnableOnFeReset", &applyCtl2Bit<egress_ctl2_t::fast_fe_enable>},
};

}  // namespace

namespace tarvo {

void defaultEgressSettingsToReg(const DynVar& tab, l1map_t& l1) {
    tarvo::applySettings(tab, kEgressKeys, l1);
}

}  // namespace tarvo
