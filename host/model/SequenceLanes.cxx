// The records of a sequence grouped into steps, one lane per ingress unit, as the board takes them.
#include "host/model/SequenceLanes.hxx"

#include <array>
#include <optional>

#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"
#include "seq/SequenceReader.hxx"

namespace host {

namespace {

namespace mailbox = tarvo::mailbox;
using tarvo::reader::Edge;

// A write can carry several edges but gets one kind, that of the first match: raised resets win
// over a raised transfer, and both win over the lowering edges. A write with ResetsEnd and
// Transfer thus counts as Transfer.
StepKind controlKind(const tarvo::reader::ControlWrite& w) {
    if (w.has(Edge::WriteReset) || w.has(Edge::ReadReset))
        return StepKind::Reset;
    if (w.has(Edge::Transfer))
        return StepKind::Transfer;
    if (w.has(Edge::ResetsEnd))
        return StepKind::ResetsEnd;
    if (w.has(Edge::TransferEnd))
        return StepKind::TransferEnd;
    return StepKind::Select;
}

// Turns the reader's events into steps: a control write is a step of its target's lane, a
// mailbox word opens a step of its target's lane or continues the one its command opened.
class LaneBuilder : public tarvo::reader::Handler {
  public:
    LaneBuilder() {
        // A lane's index is its unit number; the extra last lane keeps the default unit -1.
        for (unsigned u = 0; u < tarvo::kIngressUnits; ++u)
            lanes[u].unit = static_cast<int>(u);
    }

    void write(const Record& r) override {
        // Takes the count before raising it, so the first record gets index 0. Steps are stamped
        // with index_, so this must run before control() or mailboxWord() handles the same record.
        index_ = read_++;
        // The ingress registers are left to the other two handlers; adding them here too would
        // list them twice.
        if (r.reg != tarvo::kRegIngressCtl && r.reg != tarvo::kRegIngressMbx)
            add(lanes[tarvo::kIngressUnits], StepKind::Other, r);
    }

    void control(const tarvo::reader::ControlWrite& w) override {
        // Leaves open_ alone, so a mailbox command stays open across control writes and later
        // words still join its step.
        add(lanes[w.target], controlKind(w), w.record);
    }

    void mailboxWord(const tarvo::reader::MailboxWrite& w) override {
        Lane& lane = lanes[w.target];
        // An index rather than a pointer, because push_back may move the lane's steps.
        std::optional<std::size_t>& open = open_[w.target];
        const mailbox::Word& word = w.word;
        switch (word.role) {
            case mailbox::Role::ChannelControlCommand:
            case mailbox::Role::PixelMaskCommand: {
                // Dropped before the channel is checked, so words after a command that addresses
                // no channel become Other steps instead of joining an older command.
                open.reset();
                if (!mailbox::addresses(word.channel)) {
                    add(lane, StepKind::Other, w.record);
                    return;
                }
                const bool masks = word.role == mailbox::Role::PixelMaskCommand;
                // Masks is tested first, so a mask command for all channels is Masks, not
                // Broadcast.
                const StepKind kind = masks                                   ? StepKind::Masks
                                      : word.channel == mailbox::kAllChannels ? StepKind::Broadcast
                                                                              : StepKind::Channel;
                add(lane, kind, w.record, word.channel);
                open = lane.steps.size() - 1;
                return;
            }
            case mailbox::Role::ChannelWord:
            case mailbox::Role::MaskData:
            case mailbox::Role::MaskEnd: {
                if (!open) {
                    add(lane, StepKind::Other, w.record);
                    return;
                }
                LaneStep& step = lane.steps[*open];
                // Keeps the count equal to writes.size(): a mask command with three data words and
                // an end word gives 1 + 3 + 1 = 5.
                ++step.records;
                step.writes.push_back(w.record);
                // A channel word or mask end completes the command; mask data leaves it open for
                // more.
                if (word.role != mailbox::Role::MaskData)
                    open.reset();
                return;
            }
            case mailbox::Role::UnknownCommand:
            case mailbox::Role::AfterUnknown:
                open.reset();
                add(lane, StepKind::Other, w.record);
                return;
        }
    }

    std::array<Lane, tarvo::kIngressUnits + 1> lanes{};

  private:
    void add(Lane& lane, StepKind kind, const Record& r, unsigned channel = 0) {
        lane.steps.push_back({kind, index_, 1, channel, {r}});
    }

    unsigned read_ = 0;   // the records read so far
    unsigned index_ = 0;  // the index of the record being read
    // Per unit, so commands of different units can interleave without mixing their words.
    std::array<std::optional<std::size_t>, tarvo::kIngressUnits> open_{};
};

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
        case StepKind::ResetsEnd:
            return "end of the mailbox resets";
        case StepKind::Transfer:
            return "mailbox transfer";
        case StepKind::TransferEnd:
            return "end of the mailbox transfer";
        case StepKind::Other:
            return "other write";
    }
    return "";
}

std::vector<Lane> sequenceLanes(const std::vector<Record>& records) {
    LaneBuilder builder;
    tarvo::reader::SequenceReader reader(tarvo::reader::SequenceReader::Waiting::Drop);
    for (const Record& r : records)
        reader.read(r, builder);
    std::vector<Lane> out;
    // Array order gives the order of the result, and the builder is local, so its lanes can be
    // moved out.
    for (Lane& lane : builder.lanes) {
        if (!lane.steps.empty())
            out.push_back(std::move(lane));
    }
    return out;
}

}  // namespace host
