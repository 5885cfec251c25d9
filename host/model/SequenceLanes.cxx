// The records of a sequence grouped into steps, one lane per ingress unit, as the board takes them.
#include "host/model/SequenceLanes.hxx"

#include <fmt/format.h>

#include <array>
#include <optional>

#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"
#include "seq/tarvo.hxx"

namespace host {

namespace {

constexpr std::uint16_t kActionBits = ingress_ctl_t::cfg_mbx_wrrst::mask |
                                      ingress_ctl_t::cfg_mbx_rdrst::mask |
                                      ingress_ctl_t::cfg_xfer::mask;
constexpr std::uint16_t kResetBits =
    ingress_ctl_t::cfg_mbx_wrrst::mask | ingress_ctl_t::cfg_mbx_rdrst::mask;

// A mailbox command of one unit that still takes words.
struct OpenCommand {
    std::size_t step = 0;    // index of its step in the unit's lane
    bool masks = false;      // a pixel-mask command: words up to the terminator
    unsigned wordsLeft = 0;  // a control command: its control word
};

std::string recordText(const Record& r) {
    return fmt::format("record {}: {} = 0x{:04X}", r.number, registerName(r.reg), r.value);
}

StepKind ingressControlKind(std::uint16_t previous, std::uint16_t value) {
    const auto rising = static_cast<std::uint16_t>(value & ~previous & kActionBits);
    const auto falling = static_cast<std::uint16_t>(previous & ~value & kActionBits);
    if (rising & kResetBits)
        return StepKind::Reset;
    if (rising & ingress_ctl_t::cfg_xfer::mask)
        return StepKind::Transfer;
    if (falling)
        return StepKind::Release;
    return StepKind::Select;
}

}  // namespace

const char* stepKindText(StepKind kind) {
    switch (kind) {
        case StepKind::Select:
            return "select the unit";
        case StepKind::Reset:
            return "mailbox resets";
        case StepKind::Broadcast:
            return "control word for all channels";
        case StepKind::Channel:
            return "control word for one channel";
        case StepKind::Masks:
            return "pixel masks";
        case StepKind::Transfer:
            return "mailbox transfer";
        case StepKind::Release:
            return "release";
        case StepKind::Other:
            return "other write";
    }
    return "";
}

std::vector<Lane> sequenceLanes(const std::vector<Record>& records) {
    std::array<Lane, tarvo::kIngressUnits + 1> lanes{};
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u)
        lanes[u].unit = static_cast<int>(u);
    Lane& egress = lanes[tarvo::kIngressUnits];
    std::array<std::optional<OpenCommand>, tarvo::kIngressUnits> open{};
    std::uint16_t control = 0;

    auto addStep = [](Lane& lane, StepKind kind, unsigned index, const Record& r,
                      unsigned channel = 0) {
        lane.steps.push_back({kind, index, 1, channel, recordText(r)});
    };

    for (unsigned index = 0; index < records.size(); ++index) {
        const Record& r = records[index];
        if (r.reg == tarvo::kRegIngressCtl) {
            const unsigned unit = ingress_ctl_t::cfg_target::get(r.value);
            addStep(lanes[unit], ingressControlKind(control, r.value), index, r);
            control = r.value;
            continue;
        }
        if (r.reg != tarvo::kRegIngressMbx) {
            addStep(egress, StepKind::Other, index, r);
            continue;
        }
        const unsigned unit = ingress_ctl_t::cfg_target::get(control);
        Lane& lane = lanes[unit];
        std::optional<OpenCommand>& cmd = open[unit];
        if (cmd) {
            LaneStep& step = lane.steps[cmd->step];
            ++step.records;
            step.detail += "; " + recordText(r);
            const bool ends =
                cmd->masks ? bits_t::terminator::get(r.value) != 0 : --cmd->wordsLeft == 0;
            if (ends)
                cmd.reset();
            continue;
        }
        const unsigned type = cmd_t::type::get(r.value);
        const unsigned channel = cmd_t::channel::get(r.value);
        const bool addressed =
            channel == tarvo::mailbox::kAllChannels || channel < tarvo::kChannelsPerUnit;
        if (!addressed ||
            (type != tarvo::mailbox::kChannelControl && type != tarvo::mailbox::kPixelMask)) {
            addStep(lane, StepKind::Other, index, r);
            continue;
        }
        const bool masks = type == tarvo::mailbox::kPixelMask;
        const StepKind kind = masks                                     ? StepKind::Masks
                              : channel == tarvo::mailbox::kAllChannels ? StepKind::Broadcast
                                                                        : StepKind::Channel;
        addStep(lane, kind, index, r, channel);
        cmd = OpenCommand{lane.steps.size() - 1, masks, masks ? 0u : 1u};
    }

    std::vector<Lane> out;
    for (Lane& lane : lanes) {
        if (!lane.steps.empty())
            out.push_back(std::move(lane));
    }
    return out;
}

}  // namespace host
