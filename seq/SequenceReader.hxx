// The one reader of register-write records: what each write does to the ingress units, as events.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"

namespace tarvo {

// One register write of a sequence.
struct Record {
    std::size_t offset = 0;  // byte offset of the record in the sequence
    unsigned number = 0;     // position in the sequence, counted from 1
    unsigned reg = 0;        // register number
    std::uint16_t value = 0;
};

namespace reader {

// An edge of an action bit of the ingress control word. A bit acts when a write sets it and the
// value before had it clear; lowering it again ends the pulse.
enum class Edge : unsigned {
    WriteReset = 1u << 0,   // cfg_mbx_wrrst rises: the mailbox starts afresh
    ReadReset = 1u << 1,    // cfg_mbx_rdrst rises: the read side starts at the first word waiting
    ResetsEnd = 1u << 2,    // a reset bit falls
    Transfer = 1u << 3,     // cfg_xfer rises: the waiting words go to the unit
    TransferEnd = 1u << 4,  // cfg_xfer falls
};

// A write of the ingress control word.
struct ControlWrite {
    const Record& record;
    std::uint16_t previous;  // the control value before this write
    unsigned target;         // the unit that cfg_target names
    bool broadcast;          // cfg_broadcast: the write reaches every unit
    unsigned units;          // bit u: the write reaches unit u
    unsigned edges;          // the Edge bits of this write

    bool has(Edge e) const { return (edges & static_cast<unsigned>(e)) != 0; }
    // A write that selects a unit and moves no action bit.
    bool selectOnly() const { return edges == 0; }
};

// A word written to the mailbox, with what it is to the unit that cfg_target names. Each unit
// reads the words that reach it from its last write reset or transfer on, so the role a word has
// here is the role it has when a transfer delivers it.
struct MailboxWrite {
    const Record& record;
    unsigned target;
    bool broadcast;
    unsigned units;      // bit u: the word waits in the mailbox of unit u
    mailbox::Word word;  // the word as the target unit reads it
};

// A word that a transfer delivers to a unit, as the unit reads it: the words waiting since its
// last write reset or transfer, one event each in the order written, read from a fresh start.
struct DeliveredWord {
    const Record& record;  // the control write that raised cfg_xfer
    unsigned unit;
    mailbox::Word word;
};

// The end of a delivery: where the unit's reading stands after its last word.
struct DeliveryEnd {
    const Record& record;
    unsigned unit;
    mailbox::Parser::State end;
    std::uint16_t openCommand;  // the word that opened the last command
};

// What a reader's events go to; each does nothing unless overridden.
class Handler {
  public:
    virtual ~Handler();
    virtual void write(const Record&) {}
    virtual void control(const ControlWrite&) {}
    virtual void mailboxWord(const MailboxWrite&) {}
    virtual void delivered(const DeliveredWord&) {}
    virtual void deliveryEnd(const DeliveryEnd&) {}
};

// Reads records in order and keeps what the ingress side holds between them: the control value,
// where each unit's reading stands and, unless told not to, each unit's waiting words. One reader
// may read several sequences in turn, as one board takes them.
class SequenceReader {
  public:
    // Whether the waiting words are kept: a reader that only labels words as written (a decoder)
    // drops them, so that its memory does not grow with the words; its deliveries then hold no
    // words.
    enum class Waiting { Keep, Drop };

    explicit SequenceReader(Waiting waiting = Waiting::Keep) : keep_(waiting == Waiting::Keep) {}

    // Hands the record to h.write, then the events it causes: a control write and after it the
    // deliveries of its transfers in unit order (each word, then the end), or a mailbox word.
    void read(const Record& r, Handler& h);

    // The words waiting in unit u's mailbox for a transfer.
    const std::vector<std::uint16_t>& waiting(unsigned unit) const {
        return units_.at(unit).waiting;
    }

  private:
    struct Unit {
        std::vector<std::uint16_t> waiting;
        mailbox::Parser parser;  // where the reading of the waiting words stands
    };

    void control(const Record& r, Handler& h);
    void word(const Record& r, Handler& h);

    bool keep_;
    std::uint16_t ctl_ = 0;
    std::array<Unit, kIngressUnits> units_{};
};

}  // namespace reader
}  // namespace tarvo
