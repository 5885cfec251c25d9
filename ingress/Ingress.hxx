// Ingress configuration: the three table readers and the configure sequence built from them.
#pragma once

#include <DynVar.hxx>
#include <TextVar.hxx>
#include <array>
#include <cstdint>
#include <vector>

#include "seq/ConfigurePlan.hxx"
#include "seq/Geometry.hxx"
#include "seq/tarvo.hxx"

namespace tarvo {

class ReadObserver;

// The readers only read their tables, which may be the call's own arguments. Given an observer,
// a reader tells it what it does with each row (tables/ReadObserver.hxx); the library's own
// calls give none.
// Channel settings table to channel control word (ALICE mode forces the mode bits).
void defaultChannelSettingsToReg(const DynVar& tab, channel_ctl_t& ctl, bool aliceMode,
                                 ReadObserver* observer = nullptr);

// Enable table to the enable matrix (units by channels); clears the inhibit bit of each unit in
// use.
void setChannelEnableArray(const DynVar& enbtab, bool (&chenb)[kIngressUnits][kChannelsPerUnit],
                           ingress_ctl_t& ingctl, ReadObserver* observer = nullptr);

// The pixel-mask command of one valid mask text: its ingress unit and its mailbox words, as the
// configure steps take it.
using PixelMaskCommand = configure::Mask;

// The pixel-mask commands of the mask table's valid texts, in table order, into masks (cleared
// first); texts that name no channel of the board or have too few fields give none.
void collectPixelMasks(const DynVar& masktab, std::vector<PixelMaskCommand>& masks,
                       ReadObserver* observer = nullptr);

// Mask table to four per-ingress lists of pixel-mask records, appended to maskddv.
void buildPixelMaskSequences(const DynVar& masktab, DynVar* maskddv);

// The configure sequence of the settings, enable and mask tables and the mode text; a new
// array that belongs to the caller.
DynVar* makeConfigureSequence(const DynVar& tab, const DynVar& enbtab, const DynVar& masktab,
                              const TextVar& mode);

}  // namespace tarvo
