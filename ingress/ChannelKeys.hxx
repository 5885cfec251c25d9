// The keys of the channel settings table and the fields that ALICE mode forces.
#pragma once

#include <string_view>

#include "seq/BoardDescription.hxx"
#include "tables/SettingsKeys.hxx"

namespace tarvo {

// The channel settings keys, in the order in which a row's suffix is tested against them. Each
// changes one field of the channel control word; the two enable keys drive inhibit bits.
inline constexpr SettingsKeyDesc kChannelKeyList[] = {
    settingsKey(".Enable", KeySense::InvertedTruth, RegId::none, &fieldOf<channel_ctl_t::inhb>()),
    settingsKey(".Alice", KeySense::Truth, RegId::none, &fieldOf<channel_ctl_t::mode>()),
    settingsKey(".ZeroSuppress", KeySense::Truth, RegId::none, &fieldOf<channel_ctl_t::zs>()),
    settingsKey(".SuppressHeaders", KeySense::Truth, RegId::none,
                &fieldOf<channel_ctl_t::suppress_empty>()),
    settingsKey(".EmulatorEnable", KeySense::InvertedTruth, RegId::none,
                &fieldOf<channel_ctl_t::emulator_inhb>()),
    settingsKey(".EmulatorAlice", KeySense::Truth, RegId::none,
                &fieldOf<channel_ctl_t::emulator_mode>()),
    settingsKey(".EmulatorSendEvents", KeySense::Truth, RegId::none,
                &fieldOf<channel_ctl_t::emulator_enable>()),
    settingsKey(".MaskMode", KeySense::Nand, RegId::none, &fieldOf<channel_ctl_t::mask_mode>()),
};
inline constexpr KeyTable kChannelKeys = keyTable(kChannelKeyList);

// The mode text that selects ALICE mode, as a whole text.
constexpr std::string_view kAliceModeText = "ALICE";

// The fields of the channel control word that ALICE mode sets after the walk, whatever the
// table gave them.
inline constexpr const FieldDesc* kAliceModeFields[] = {
    &fieldOf<channel_ctl_t::mode>(),
    &fieldOf<channel_ctl_t::emulator_mode>(),
};

}  // namespace tarvo
