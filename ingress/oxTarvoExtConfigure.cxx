// The configure sequence: channel words, enables and pixel masks of the four ingress units.
#include "ingress/Ingress.hxx"

#include <CharVar.hxx>
#include <TextVar.hxx>
#include <array>
#include <string_view>

#include "ingress/ChannelKeys.hxx"
#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"
#include "seq/Sequences.hxx"

namespace {

// Appends one record for register reg for each of the words.
template <std::size_t N>
void appendWords(DynVar* dv, std::uint16_t reg, const std::array<std::uint16_t, N>& words) {
    for (std::uint16_t w : words)
        tarvo::mailboxAppend(dv, reg, w);
}

}  // namespace

namespace tarvo {

DynVar* makeConfigureSequence(const DynVar& tab, const DynVar& enbtab, const DynVar& masktab,
                              const TextVar& mode) {
    const bool aliceMode = std::string_view(mode.getValue()) == kAliceModeText;

    channel_ctl_t ctl{};
    defaultChannelSettingsToReg(tab, ctl, aliceMode);
    // The inhibit bit goes out per channel: set in the broadcast word, clear for each
    // enabled channel.
    channel_ctl_t inhibited = ctl;
    inhibited.set<channel_ctl_t::inhb>(1);
    channel_ctl_t released = ctl;
    released.set<channel_ctl_t::inhb>(0);

    egress_cmd_t egressCmd{};
    if (aliceMode)
        egressCmd.set<egress_cmd_t::alice_on>(1);

    bool chenb[kIngressUnits][kChannelsPerUnit] = {};
    ingress_ctl_t ingctl{};
    ingctl.set<ingress_ctl_t::inhibit>(ingress_ctl_t::inhibit::max);
    setChannelEnableArray(enbtab, chenb, ingctl);
    const unsigned inhibit = ingctl.get<ingress_ctl_t::inhibit>();

    DynVar maskddv;
    buildPixelMaskSequences(masktab, &maskddv);
    DynVar* masks[kIngressUnits];
    for (unsigned i = 0; i < kIngressUnits; ++i)
        masks[i] = static_cast<DynVar*>(maskddv[i + 1]);

    auto* dv = new DynVar(CHAR_VAR);
    for (unsigned i = 0; i < kIngressUnits; ++i) {
        ingress_ctl_t select{};
        select.set<ingress_ctl_t::inhibit>(inhibit);
        select.set<ingress_ctl_t::cfg_target>(i);
        ingress_ctl_t resets = select;
        resets.set<ingress_ctl_t::cfg_mbx_wrrst>(1);
        resets.set<ingress_ctl_t::cfg_mbx_rdrst>(1);
        ingress_ctl_t xfer = select;
        xfer.set<ingress_ctl_t::cfg_xfer>(1);

        mailboxAppend(dv, kRegIngressCtl, select.us);
        mailboxAppend(dv, kRegIngressCtl, resets.us);
        mailboxAppend(dv, kRegIngressCtl, select.us);
        appendWords(dv, kRegIngressMbx,
                    mailbox::channelControl(mailbox::kAllChannels, inhibited.us));
        for (unsigned j = 0; j < kChannelsPerUnit; ++j) {
            if (chenb[i][j])
                appendWords(dv, kRegIngressMbx, mailbox::channelControl(j, released.us));
        }
        for (Variable* b = masks[i]->getFirst(); b; b = masks[i]->getNext())
            dv->append(new CharVar(static_cast<const CharVar*>(b)->getValue()));
        mailboxAppend(dv, kRegIngressCtl, xfer.us);
        mailboxAppend(dv, kRegIngressCtl, select.us);
    }
    mailboxAppend(dv, kRegCmd, egressCmd.us);
    return finishSequence(dv, "oxTarvoExt_makeConfigureSequence()");
}

}  // namespace tarvo
