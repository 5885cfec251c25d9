// The configure sequence: channel words, enables and pixel masks of the four ingress units.
#include "ingress/Ingress.hxx"

#include <TextVar.hxx>
#include <string_view>
#include <vector>

#include "ingress/ChannelKeys.hxx"
#include "seq/ConfigurePlan.hxx"
#include "seq/Geometry.hxx"
#include "seq/Sequences.hxx"

namespace {

constexpr const char* kCaller = "oxTarvoExt_makeConfigureSequence()";

// Counts the records a sequence will hold, so that one that cannot be sent is refused before
// its bytes are made.
struct RecordCounter {
    std::uint32_t records = 0;
    void operator()(tarvo::configure::Step, const tarvo::configure::Place&, std::uint16_t,
                    std::uint16_t) {
        ++records;
    }
};

// Appends each record to the sequence.
struct RecordWriter {
    DynVar* dv;
    void operator()(tarvo::configure::Step, const tarvo::configure::Place&, std::uint16_t reg,
                    std::uint16_t word) {
        tarvo::mailboxAppend(dv, reg, word);
    }
};

}  // namespace

namespace tarvo {

DynVar* makeConfigureSequence(const DynVar& tab, const DynVar& enbtab, const DynVar& masktab,
                              const TextVar& mode) {
    // The whole text counts, a NUL inside included: "ALICE\0x" is not ALICE.
    const bool aliceMode = mode.getString() == kAliceModeText;
    configure::Plan in;

    channel_ctl_t ctl{};
    defaultChannelSettingsToReg(tab, ctl, aliceMode);
    // The inhibit bit goes out per step: set in the broadcast word, clear for each enabled
    // channel.
    in.channelWord = ctl.us;

    egress_cmd_t egressCmd{};
    if (aliceMode)
        egressCmd.set<egress_cmd_t::alice_on>(1);
    in.egressCommand = egressCmd.us;

    ingress_ctl_t ingctl{};
    ingctl.set<ingress_ctl_t::inhibit>(ingress_ctl_t::inhibit::max);
    setChannelEnableArray(enbtab, in.chenb, ingctl);
    in.inhibit = ingctl.get<ingress_ctl_t::inhibit>();

    collectPixelMasks(masktab, in.masks);

    RecordCounter counter;
    configure::emitRecords(in, counter);
    if (!recordsFit(counter.records, kCaller))
        return new DynVar(NOTYPE_VAR);

    RecordWriter writer{new DynVar(CHAR_VAR)};
    configure::emitRecords(in, writer);
    return finishSequence(writer.dv, kCaller);
}

}  // namespace tarvo
