// A model of the Tarvo board that register-write sequences are applied to.
#include "host/model/BoardSim.hxx"

#include <fmt/format.h>

#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"

namespace host {

namespace {

// Applies a sequence of register writes to a model of the board and returns faults as text. The
// bytes are split into records, and each record is stored in its register, then run as a command
// if it hits the command register, then passed to the mailbox reader. The reader calls back into a
// handler that updates the channels of the units. State carries over from record to record and
// from one apply to the next, so the order of writes matters. Messages about a record open with
// its number and offset.
std::string where(const Record& r) {
    return fmt::format("record {} (offset {})", r.number, r.offset);
}

using tarvo::fieldOf;
using tarvo::kRegEgressCtl2;
namespace mailbox = tarvo::mailbox;

// Calls f with each channel of a unit that a mailbox command for channel ch addresses: that
// channel, or all nine for the all-channels number. The caller has checked that ch is one of
// these.
template <class Channels, class F>
void forAddressed(Channels& channels, unsigned ch, F f) {
    for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c) {
        if (ch == mailbox::kAllChannels || c == ch)
            f(channels[c]);
    }
}

// Sets or clears a one-bit field of the second egress control word from a pair of command
// bits.
template <class On, class Off, class Target>
void applyPair(std::uint16_t cmd, std::uint16_t& reg, const Record& r,
               std::vector<std::string>& errors, bool& changed) {
    const bool on = On::get(cmd) != 0;
    const bool off = Off::get(cmd) != 0;
    // Contradicting bits leave both the register and the changed flag as they were, so the other
    // pair of the same command can still take effect.
    if (on && off) {
        errors.push_back(fmt::format("{}: {} sets both {} and {}; neither is applied", where(r),
                                     tarvo::registerOf(tarvo::RegId::cmd).name, fieldOf<On>().name,
                                     fieldOf<Off>().name));
        return;
    }
    // With neither bit set the field keeps its value, and the command does not count as a write of
    // the control word.
    if (!on && !off)
        return;
    // Just the target field is replaced; the rest of the word stays as earlier writes left it.
    reg = Target::set(reg, on ? 1 : 0);
    changed = true;
}

// What a unit does with the words a transfer delivers: a control word becomes the word of its
// channels, a mask word sets the pattern of its address; faults become error lines.
class Deliveries : public tarvo::reader::Handler {
    // Puts the unit after the record's place, as in "record 4 (offset 12): unit 2".
    static std::string who(const Record& r, unsigned unit) {
        return fmt::format("{}: unit {}", where(r), unit);
    }

  public:
    // Keeps references to the board's units and the caller's error list, so it must not outlive
    // either. One is made for each record; what a delivery has left open between records is not
    // kept here.
    Deliveries(BoardSim::Units& units, std::vector<std::string>& errors)
        : units_(units), errors_(errors) {}

    void delivered(const tarvo::reader::DeliveredWord& d) override {
        auto& channels = units_[d.unit];
        const mailbox::Word& word = d.word;
        const unsigned ch = word.channel;
        // True for a real channel number and for the all-channels number, which is what
        // forAddressed requires.
        const bool exists = mailbox::addresses(ch);
        switch (word.role) {
            // These words change no channel: a control command takes effect with the channel word
            // that follows it, and the terminator carries no pattern.
            case mailbox::Role::ChannelControlCommand:
            case mailbox::Role::MaskEnd:
            case mailbox::Role::AfterUnknown:  // the rest of a delivery after an unknown command
                return;
            case mailbox::Role::ChannelWord:
                // The missing channel is reported here and not at its command, so the pair gives a
                // single error.
                if (!exists) {
                    errors_.push_back(
                        fmt::format("{}: channel control command for channel {}, "
                                    "which does not exist; it is ignored",
                                    who(d.record, d.unit), ch));
                    return;
                }
                // The whole control word is replaced, and nothing here makes a channel
                // unconfigured again.
                forAddressed(channels, ch, [&word](BoardSim::Channel& c) {
                    c.configured = true;
                    c.ctl = word.word;
                });
                return;
            case mailbox::Role::PixelMaskCommand:
                // Reported once at the command; the mask words that follow for the same channel
                // are then dropped without a message, however many there are.
                if (!exists) {
                    errors_.push_back(
                        fmt::format("{}: pixel mask command for channel {}, which does "
                                    "not exist; its masks are ignored",
                                    who(d.record, d.unit), ch));
                }
                return;
            case mailbox::Role::MaskData:
                if (!exists)
                    return;
                // A later pattern for the same address replaces the earlier one, and other
                // addresses keep theirs. The cast keeps the low eight bits of the pattern.
                forAddressed(channels, ch, [&word](BoardSim::Channel& c) {
                    c.masks[static_cast<std::uint16_t>(word.address)] =
                        static_cast<std::uint8_t>(word.pattern);
                });
                return;
            case mailbox::Role::UnknownCommand:
                // The remaining words of this delivery arrive with the role AfterUnknown and are
                // skipped above.
                errors_.push_back(
                    fmt::format("{}: mailbox command 0x{:04X} has the unknown type {}; the "
                                "rest of the delivery is dropped",
                                who(d.record, d.unit), word.word, word.type));
                return;
        }
    }

    void deliveryEnd(const tarvo::reader::DeliveryEnd& d) override {
        // The state the parser stopped in tells which word is still owed; an end in any state
        // other than these two adds no error.
        if (d.end == mailbox::Parser::State::ControlWord) {
            errors_.push_back(
                fmt::format("{}: the channel control command 0x{:04X} ends the "
                            "delivery without its control word",
                            who(d.record, d.unit), d.openCommand));
        }
        if (d.end == mailbox::Parser::State::MaskWords) {
            // Mask words are stored as they are delivered, so those before the missing terminator
            // stay in effect.
            errors_.push_back(
                fmt::format("{}: the pixel mask command 0x{:04X} ends the "
                            "delivery without its terminator word",
                            who(d.record, d.unit), d.openCommand));
        }
    }

  private:
    BoardSim::Units& units_;
    std::vector<std::string>& errors_;
};

}  // namespace

std::vector<std::string> BoardSim::apply(const std::vector<std::uint8_t>& sequence) {
    Framing f = splitRecords(sequence);
    std::vector<std::string> errors = std::move(f.errors);
    // A framing fault rejects the whole sequence, including the records that could be split, so
    // the board stays as it was.
    if (!errors.empty()) {
        errors.push_back("the sequence is not applied, as its byte format is broken");
        return errors;
    }
    // A record with a fault adds its error line and the next records are still applied.
    for (const Record& r : f.records)
        write(r, errors);
    return errors;
}

BoardSim::Mailbox BoardSim::mailbox(unsigned unit) const {
    // The waiting words live in the reader, so the mailbox is put together on each call.
    return Mailbox{reader_.waiting(unit)};
}

bool BoardSim::unitInhibited(unsigned unit) const {
    // One bit per unit, unit 0 lowest: an inhibit of binary 0101 gives true for unit 2 and false
    // for unit 1. The register is read even if it was never written, so callers that care check
    // written first.
    return (ingress_ctl_t::inhibit::get(regs_[tarvo::kRegIngressCtl]) >> unit) & 1u;
}

void BoardSim::write(const Record& r, std::vector<std::string>& errors) {
    // Keeps the register number within the arrays below. A skipped record does not reach the
    // mailbox reader either.
    if (r.reg >= tarvo::kEgressRegisters) {
        errors.push_back(
            fmt::format("{}: register {} is not in the register map; the record is "
                        "skipped",
                        where(r), r.reg));
        return;
    }
    regs_[r.reg] = r.value;
    written_[r.reg] = true;
    // Runs after the store, so the command register holds its new value while the command changes
    // the second control word.
    if (r.reg == tarvo::kRegCmd)
        command(r.value, r, errors);
    Deliveries deliveries(units_, errors);
    reader_.read(r, deliveries);
}

void BoardSim::command(std::uint16_t value, const Record& r, std::vector<std::string>& errors) {
    // A reference, so the second pair works on the word as the first pair left it.
    std::uint16_t& ctl2 = regs_[kRegEgressCtl2];
    bool changed = false;
    applyPair<egress_cmd_t::alice_on, egress_cmd_t::alice_off, egress_ctl2_t::kesh_alice>(
        value, ctl2, r, errors, changed);
    applyPair<egress_cmd_t::fast_fe_enable_on, egress_cmd_t::fast_fe_enable_off,
              egress_ctl2_t::fast_fe_enable>(value, ctl2, r, errors, changed);
    // A command that sets or clears a field counts as a write of the control word, even when the
    // value stays the same.
    if (changed)
        written_[kRegEgressCtl2] = true;
}

}  // namespace host
