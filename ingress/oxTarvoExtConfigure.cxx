// The configure sequence: channel words, enables and pixel masks of the four ingress units.
#include "ingress/Ingress.hxx"

#include <TextVar.hxx>
#include <string_view>
#include <vector>

#include "ingress/ChannelKeys.hxx"
#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"
#include "seq/Sequences.hxx"

namespace {

constexpr const char* kCaller = "oxTarvoExt_makeConfigureSequence()";

// Counts the records a sequence will hold, so that one that cannot be sent is refused before
// its bytes are made.
struct RecordCounter {
    std::uint32_t records = 0;
    void operator()(std::uint16_t, std::uint16_t) { ++records; }
};

// Appends each record to the sequence.
struct RecordWriter {
    DynVar* dv;
    void operator()(std::uint16_t reg, std::uint16_t word) { tarvo::mailboxAppend(dv, reg, word); }
};

// What the records are made of, read from the call's tables.
struct ConfigureWords {
    std::uint16_t inhibited = 0;  // channel control word with the inhibit bit set (broadcast)
    std::uint16_t released = 0;   // and with it clear (each enabled channel)
    std::uint16_t egressCmd = 0;
    unsigned inhibit = 0;
    bool chenb[tarvo::kIngressUnits][tarvo::kChannelsPerUnit] = {};
    std::vector<tarvo::PixelMaskCommand> masks;
};

// Gives every record of the sequence, in order, to record(register, word).
template <class Record>
void emitRecords(const ConfigureWords& in, Record& record) {
    using namespace tarvo;
    for (unsigned i = 0; i < kIngressUnits; ++i) {
        ingress_ctl_t select{};
        select.set<ingress_ctl_t::inhibit>(in.inhibit);
        select.set<ingress_ctl_t::cfg_target>(i);
        ingress_ctl_t resets = select;
        resets.set<ingress_ctl_t::cfg_mbx_wrrst>(1);
        resets.set<ingress_ctl_t::cfg_mbx_rdrst>(1);
        ingress_ctl_t xfer = select;
        xfer.set<ingress_ctl_t::cfg_xfer>(1);

        record(kRegIngressCtl, select.us);
        record(kRegIngressCtl, resets.us);
        record(kRegIngressCtl, select.us);
        for (std::uint16_t w : mailbox::channelControl(mailbox::kAllChannels, in.inhibited))
            record(kRegIngressMbx, w);
        for (unsigned j = 0; j < kChannelsPerUnit; ++j) {
            if (!in.chenb[i][j])
                continue;
            for (std::uint16_t w : mailbox::channelControl(j, in.released))
                record(kRegIngressMbx, w);
        }
        for (const PixelMaskCommand& m : in.masks) {
            if (m.unit != i)
                continue;
            for (std::uint16_t w : m.words)
                record(kRegIngressMbx, w);
        }
        record(kRegIngressCtl, xfer.us);
        record(kRegIngressCtl, select.us);
    }
    record(kRegCmd, in.egressCmd);
}

}  // namespace

namespace tarvo {

DynVar* makeConfigureSequence(const DynVar& tab, const DynVar& enbtab, const DynVar& masktab,
                              const TextVar& mode) {
    // The whole text counts, a NUL inside included: "ALICE\0x" is not ALICE.
    const bool aliceMode = mode.getString() == kAliceModeText;
    ConfigureWords in;

    channel_ctl_t ctl{};
    defaultChannelSettingsToReg(tab, ctl, aliceMode);
    // The inhibit bit goes out per channel: set in the broadcast word, clear for each
    // enabled channel.
    channel_ctl_t inhibited = ctl;
    inhibited.set<channel_ctl_t::inhb>(1);
    channel_ctl_t released = ctl;
    released.set<channel_ctl_t::inhb>(0);
    in.inhibited = inhibited.us;
    in.released = released.us;

    egress_cmd_t egressCmd{};
    if (aliceMode)
        egressCmd.set<egress_cmd_t::alice_on>(1);
    in.egressCmd = egressCmd.us;

    ingress_ctl_t ingctl{};
    ingctl.set<ingress_ctl_t::inhibit>(ingress_ctl_t::inhibit::max);
    setChannelEnableArray(enbtab, in.chenb, ingctl);
    in.inhibit = ingctl.get<ingress_ctl_t::inhibit>();

    collectPixelMasks(masktab, in.masks);

    RecordCounter counter;
    emitRecords(in, counter);
    if (!recordsFit(counter.records, kCaller))
        return new DynVar(NOTYPE_VAR);

    RecordWriter writer{new DynVar(CHAR_VAR)};
    emitRecords(in, writer);
    return finishSequence(writer.dv, kCaller);
}

}  // namespace tarvo
