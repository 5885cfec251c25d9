// Channel settings table to the channel control word sent to every ingress channel.
#include "ingress/Ingress.hxx"

#include <cstring>
#include <string_view>

#include "tables/SettingsTable.hxx"

namespace {

using tarvo::TableRow;

// A truth key. The enable keys drive inhibit bits, so for them a false value sets the bit.
template <class F, bool Inverted>
void applyTruth(const TableRow& row, channel_ctl_t& ctl) {
    char cval[tarvo::kScanTextSize];
    if (!tarvo::readText(row, cval))
        return;
    ctl.set<F>(tarvo::isTrueText(cval) != Inverted);
}

// The mask mode is a mode name: "NAND" clears the bit, any other name sets it.
void applyMaskMode(const TableRow& row, channel_ctl_t& ctl) {
    char cval[tarvo::kScanTextSize];
    if (!tarvo::readText(row, cval))
        return;
    ctl.set<channel_ctl_t::mask_mode>(std::strcmp(cval, "NAND") != 0);
}

// The keys in the order in which a row's suffix is tested against them.
constexpr tarvo::SettingsKey<channel_ctl_t> kChannelKeys[] = {
    {".Enable", &applyTruth<channel_ctl_t::inhb, true>},
    {".Alice", &applyTruth<channel_ctl_t::mode, false>},
    {".ZeroSuppress", &applyTruth<channel_ctl_t::zs, false>},
    {".SuppressHeaders", &applyTruth<channel_ctl_t::suppress_empty, false>},
    {".EmulatorEnable", &applyTruth<channel_ctl_t::emulator_inhb, true>},
    {".EmulatorAlice", &applyTruth<channel_ctl_t::emulator_mode, false>},
    {".EmulatorSendEvents", &applyTruth<channel_ctl_t::emulator_enable, false>},
    {".MaskMode", &applyMaskMode},
};

}  // namespace

namespace tarvo {

void defaultChannelSettingsToReg(const DynVar& tab, channel_ctl_t& ctl, bool aliceMode) {
    tarvo::applySettings(tab, kChannelKeys, ctl);
    // ALICE mode runs channel and emulator in ALICE mode whatever the table says.
    if (!aliceMode)
        return;
    ctl.set<channel_ctl_t::mode>(1);
    ctl.set<channel_ctl_t::emulator_mode>(1);
}

}  // namespace tarvo
