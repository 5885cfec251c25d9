// Channel settings table to the channel control word sent to every ingress channel.
#include "ingress/Ingress.hxx"

#include "ingress/ChannelKeys.hxx"
#include "tables/SettingsTable.hxx"

namespace tarvo {

void defaultChannelSettingsToReg(const DynVar& tab, channel_ctl_t& ctl, bool aliceMode,
                                 ReadObserver* observer) {
    if (!observer) {
        applySettings(tab, kChannelKeys, [&ctl](const SettingsKeyDesc& key, const TableRow& row) {
            readKey(key, row, ctl.us);
        });
    } else {
        const WalkEvents events{observer, TableReader::Channel};
        applySettingsObserved(
            tab, kChannelKeys, events,
            [&](const SettingsKeyDesc& key, const TableRow& row, const RowRef& ref) {
                readKeyObserved(key, row, ctl.us, events, ref);
            });
    }
    // ALICE mode runs channel and emulator in ALICE mode whatever the table says.
    if (!aliceMode)
        return;
    for (const FieldDesc* f : kAliceModeFields) {
        ctl.us = f->set(ctl.us, 1);
        if (observer)
            observer->bitsSet(RowRef{TableReader::Channel, 0, {}, {}},
                              BitsSet{RegId::none, f, f->mask(), 1});
    }
}

}  // namespace tarvo
