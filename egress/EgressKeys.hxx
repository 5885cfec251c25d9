// The keys of the egress settings table: fields of the egress control words, the event count.
#pragma once

#include "seq/BoardDescription.hxx"
#include "tables/SettingsKeys.hxx"

namespace tarvo {

// The egress settings keys, in the order in which a row's suffix is tested against them. No
// egress key is inverted; the event count replaces its whole register and the port number
// keeps the low bits that its field holds.
inline constexpr SettingsKeyDesc kEgressKeyList[] = {
    settingsKey(".MepEventCount", KeySense::Number, RegId::mep_event_count, nullptr),
    settingsKey(".MepStaticDestination", KeySense::Truth, RegId::egress_ctl,
                &fieldOf<egress_ctl_t::mep_static_destination>()),
    settingsKey(".MepAutogenerateTFC", KeySense::Truth, RegId::egress_ctl,
                &fieldOf<egress_ctl_t::mep_no_tfc>()),
    // The first value enables throttle 1, the second throttle 0.
    settingsKey(".TfcThrottleEnables", KeySense::TwoTruths, RegId::egress_ctl,
                &fieldOf<egress_ctl_t::tfc_throttle_1>(), &fieldOf<egress_ctl_t::tfc_throttle_0>()),
    settingsKey(".TfcTtcDecoderEnable", KeySense::Truth, RegId::egress_ctl,
                &fieldOf<egress_ctl_t::tfc_decoder_reset_b>()),
    settingsKey(".GbeTpaPollingEnable", KeySense::Truth, RegId::egress_ctl,
                &fieldOf<egress_ctl_t::gbe_poll_enable>()),
    settingsKey(".GbeStaticPortNumber", KeySense::Number, RegId::egress_ctl,
                &fieldOf<egress_ctl_t::gbe_port>()),
    settingsKey(".GbeStaticPortModeEnable", KeySense::Truth, RegId::egress_ctl,
                &fieldOf<egress_ctl_t::gbe_static_port>()),
    settingsKey(".AliceMode", KeySense::Truth, RegId::egress_ctl2,
                &fieldOf<egress_ctl2_t::kesh_alice>()),
    settingsKey(".FeEnableOnFeReset", KeySense::Truth, RegId::egress_ctl2,
                &fieldOf<egress_ctl2_t::fast_fe_enable>()),
};
inline constexpr KeyTable kEgressKeys = keyTable(kEgressKeyList);

}  // namespace tarvo
