// The configure sequence: channel words, enables and pixel masks of the four ingress units.
#include "ingress/Ingress.hxx"

#include <CharVar.hxx>
#include <TextVar.hxx>
#include <cstring>

#include "seq/Geometry.hxx"
#include "seq/Sequences.hxx"

namespace tarvo {

DynVar* makeConfigureSequence(const DynVar& tab, const DynVar& enbtab, const DynVar& masktab,
                              const TextVar& mode) {
    const bool aliceMode = std::strcmp(mode.getValue(), "ALICE") == 0;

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

    bool chenb[tarvo::kIngressUnits][tarvo::kChannelsPerUnit] = {};
    ingress_ctl_t ingctl{};
    ingctl.set<ingress_ctl_t::inhibit>(ingress_ctl_t::inhibit::max);
    setChannelEnableArray(enbtab, chenb, ingctl);
    const unsigned inhibit = ingctl.get<ingress_ctl_t::inhibit>();

    DynVar maskddv;
    buildPixelMaskSequences(masktab, &maskddv);
    DynVar* masks[tarvo::kIngressUnits];
    for (unsigned i = 0; i < tarvo::kIngressUnits; ++i)
        masks[i] = static_cast<DynVar*>(maskddv[i + 1]);

    auto* dv = new DynVar(CHAR_VAR);
    cmd_t all{};
    all.set<cmd_t::type>(kCmdChannelControl);
    all.set<cmd_t::channel>(kChannelAll);
    for (unsigned i = 0; i < tarvo::kIngressUnits; ++i) {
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
        mailboxAppend(dv, kRegIngressMbx, all.us);
        mailboxAppend(dv, kRegIngressMbx, inhibited.us);
        for (unsigned j = 0; j < tarvo::kChannelsPerUnit; ++j) {
            if (!chenb[i][j])
                continue;
            cmd_t one{};
            one.set<cmd_t::type>(kCmdChannelControl);
            one.set<cmd_t::channel>(j);
            mailboxAppend(dv, kRegIngressMbx, one.us);
            mailboxAppend(dv, kRegIngressMbx, released.us);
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
