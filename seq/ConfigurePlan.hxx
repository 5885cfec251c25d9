// What a configure sequence is made of: the records its steps make, and the plan read back from
// records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"
#include "seq/SequenceReader.hxx"
#include "seq/tarvo.hxx"

namespace tarvo::configure {

// The pixel-mask command of one valid mask text.
struct Mask {
    unsigned unit = 0;
    std::array<std::uint16_t, 3> words{};  // command word, mask word, end word

    unsigned channel() const { return cmd_t::channel::get(words[0]); }
    unsigned address() const { return bits_t::address::get(words[1]); }
    unsigned pattern() const { return bits_t::pattern::get(words[1]); }
};

// Everything the records of a configure sequence are made of. Each part is set in one place and
// every record names its step and place, so that where a part came from (a table row, a default)
// can be kept beside it and followed to each record it makes.
struct Plan {
    unsigned inhibit = 0;           // the inhibit field of every ingress control value
    std::uint16_t channelWord = 0;  // the channel control word; its inhibit bit goes out per step
    std::uint16_t egressCommand = 0;
    bool chenb[kIngressUnits][kChannelsPerUnit] = {};
    std::vector<Mask> masks;  // in table order
};

// Where in the sequence a step's record stands: its unit, and for a repeated group the channel or
// the mask it belongs to.
struct Place {
    unsigned unit = 0;
    unsigned channel = 0;
    const Mask* mask = nullptr;
};

// The value of the record of `step` at `at`: every control value selects the unit with the
// plan's inhibit, and raises the action bits of its step.
inline std::uint16_t stepValue(const Plan& plan, Step step, const Place& at) {
    ingress_ctl_t ctl{};
    ctl.set<ingress_ctl_t::inhibit>(plan.inhibit);
    ctl.set<ingress_ctl_t::cfg_target>(at.unit);
    switch (step) {
        case Step::Select:
        case Step::ResetsEnd:
        case Step::TransferEnd:
            return ctl.us;
        case Step::Resets:
            ctl.set<ingress_ctl_t::cfg_mbx_wrrst>(1);
            ctl.set<ingress_ctl_t::cfg_mbx_rdrst>(1);
            return ctl.us;
        case Step::Transfer:
            ctl.set<ingress_ctl_t::cfg_xfer>(1);
            return ctl.us;
        case Step::BroadcastCommand:
            return mailbox::commandWord(mailbox::kChannelControl, mailbox::kAllChannels);
        case Step::BroadcastWord:
            return channel_ctl_t::inhb::set(plan.channelWord, 1);
        case Step::ChannelCommand:
            return mailbox::commandWord(mailbox::kChannelControl, at.channel);
        case Step::ChannelWord:
            return channel_ctl_t::inhb::set(plan.channelWord, 0);
        case Step::MaskCommand:
            return at.mask ? at.mask->words[0] : 0;
        case Step::MaskWord:
            return at.mask ? at.mask->words[1] : 0;
        case Step::MaskEnd:
            return at.mask ? at.mask->words[2] : 0;
        case Step::EgressCommand:
            return plan.egressCommand;
    }
    return 0;
}

constexpr std::size_t kStepCount = sizeof kSteps / sizeof kSteps[0];

// The index of the first step at the end, after the steps of the units' blocks.
constexpr std::size_t firstEndStep() {
    std::size_t s = 0;
    while (s < kStepCount && kSteps[s].repeat != Repeat::AtEnd)
        ++s;
    return s;
}

// Calls group(repeat, from, to) for each group of a unit's block, in order: the steps from
// `from` up to `to` share `repeat`.
template <class Group>
void forEachBlockGroup(Group&& group) {
    constexpr std::size_t end = firstEndStep();
    std::size_t s = 0;
    while (s < end) {
        const Repeat repeat = kSteps[s].repeat;
        std::size_t e = s;
        while (e < end && kSteps[e].repeat == repeat)
            ++e;
        group(repeat, s, e);
        s = e;
    }
}

// Gives every record of the plan's sequence, in order, to emit(step, place, register, value):
// for each unit the steps of its block (a group per enabled channel in ascending order, a group
// per mask text of the unit in table order), then the steps at the end.
template <class Emit>
void emitRecords(const Plan& plan, Emit&& emit) {
    auto steps = [&](std::size_t from, std::size_t to, const Place& at) {
        for (std::size_t s = from; s < to; ++s) {
            const Step step = kSteps[s].step;
            emit(step, at, firstRegister(kSteps[s].reg), stepValue(plan, step, at));
        }
    };
    for (unsigned u = 0; u < kIngressUnits; ++u) {
        forEachBlockGroup([&](Repeat repeat, std::size_t from, std::size_t to) {
            switch (repeat) {
                case Repeat::PerUnit:
                case Repeat::AtEnd:
                    steps(from, to, Place{u});
                    return;
                case Repeat::PerEnabledChannel:
                    for (unsigned j = 0; j < kChannelsPerUnit; ++j) {
                        if (plan.chenb[u][j])
                            steps(from, to, Place{u, j});
                    }
                    return;
                case Repeat::PerMaskText:
                    for (const Mask& m : plan.masks) {
                        if (m.unit == u)
                            steps(from, to, Place{u, m.channel(), &m});
                    }
                    return;
            }
        });
    }
    steps(firstEndStep(), kStepCount, Place{});
}

// Why records are not a configure sequence: the first record that no step's rule admits.
struct Fault {
    enum class Kind {
        Ends,           // the records end where `step` follows
        WrongRegister,  // record `record` writes another register than `step`'s
        WrongValue,     // record `record` is `step` with another value than `want`
        ChannelOrder,   // record `record` releases `channel`, not above the last one, `last`
        AfterEnd,       // record `record` follows the last step
    };
    Kind kind = Kind::Ends;
    Step step = Step::Select;
    unsigned unit = 0;
    std::size_t record = 0;  // index into the records
    std::uint16_t want = 0;
    unsigned channel = 0;
    unsigned last = 0;
};

struct Recognised {
    Plan plan;                   // as far as the records were read
    std::optional<Fault> fault;  // none when the records are a configure sequence of the plan
};

// Reads records as the steps of a configure sequence. The inhibit field comes from the first
// selection, the channel control word from the first control word for all channels (which must
// have its inhibit set), enabled channels from the channel commands, masks from the mask
// commands and the egress command word as it is; every other record must be what the plan gives.
// Stops at the first fault.
Recognised recognise(const std::vector<Record>& records);

}  // namespace tarvo::configure
