// A model of the Tarvo board that register-write sequences are applied to.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/model/Decode.hxx"
#include "seq/Geometry.hxx"
#include "seq/SequenceReader.hxx"
#include "seq/tarvo.hxx"

namespace host {

// How the model behaves:
// - Egress: every register of the map, all 0 at the start. Every record for a register of the
//   map stores its value there, the last write winning. Which registers were ever written is
//   kept, so that state the applied sequences never set is shown as such rather than as 0.
// - The egress command word (cmd) also acts on egress_ctl2: alice_on sets and alice_off clears
//   kesh_alice, fast_fe_enable_on sets and fast_fe_enable_off clears fast_fe_enable. A word with
//   both halves of a pair set changes neither bit and gives an error line.
// - The ingress control word (ingress_ctl): its inhibit field is the inhibit of each ingress
//   unit. Its action bits act when a write sets them and the previous value of ingress_ctl had
//   them clear (the configure sequence raises and releases each), on the unit that cfg_target
//   selects, or on every unit when cfg_broadcast is set, in this order: cfg_mbx_wrrst empties the
//   mailbox; cfg_xfer delivers every word waiting in it to the unit, which then reads them, and
//   the delivered words leave the mailbox. So a transfer delivers what was written since the last
//   write reset or transfer, each word at most once, and the cost of a simulation is linear in its
//   records. cfg_mbx_rdrst starts the read side over at the first word still waiting, where it
//   always is: on its own it neither drops nor delivers a word.
// - The mailbox (ingress_mbx): each write appends its word to the mailbox of the unit that the
//   current cfg_target selects (every unit with cfg_broadcast). Words have no effect until a
//   transfer delivers them.
// - Control edges, mailboxes and what each word is to its unit come from the one reader of
//   sequences (seq/SequenceReader.hxx).
// - A unit reads delivered words as mailbox commands (seq/MailboxCodec.hxx): a channel control
//   command is followed by one channel control word, which becomes the word of that channel, or
//   of every channel for the all-channels number; a pixel-mask command is followed by pixel-mask
//   words up to the first word with the terminator bit, each setting the pattern of its address
//   in that channel's mask memory (every channel for the all-channels number; a later write to
//   the same address replaces the pattern). A channel number that names no channel, an unknown
//   command type, or a delivery that ends inside a command gives an error line; masks read before
//   the missing terminator stay set, and after an unknown command the rest of the delivery is
//   dropped.
// - Channels that no control word has reached are shown as never configured.
// - A sequence whose byte format is broken (see splitRecords) is not applied at all; a record for a
//   register outside the map is skipped with an error line and the others are applied.
class BoardSim {
  public:
    struct Channel {
        bool configured = false;                      // a control word has reached it
        std::uint16_t ctl = 0;                        // its channel control word
        std::map<std::uint16_t, std::uint8_t> masks;  // pixel-mask address -> pattern
    };

    struct Mailbox {
        std::vector<std::uint16_t> words;  // written since the last write reset, not yet delivered
    };

    using Units = std::array<std::array<Channel, tarvo::kChannelsPerUnit>, tarvo::kIngressUnits>;

    // Applies one sequence; returns its error lines, each naming the record or offset concerned.
    std::vector<std::string> apply(const std::vector<std::uint8_t>& sequence);

    std::uint16_t reg(unsigned r) const { return regs_.at(r); }
    bool written(unsigned r) const { return written_.at(r); }
    const Channel& channel(unsigned unit, unsigned ch) const { return units_.at(unit).at(ch); }
    Mailbox mailbox(unsigned unit) const;
    bool unitInhibited(unsigned unit) const;

  private:
    void write(const Record& r, std::vector<std::string>& errors);
    void command(std::uint16_t value, const Record& r, std::vector<std::string>& errors);

    std::array<std::uint16_t, tarvo::kEgressRegisters> regs_{};
    std::array<bool, tarvo::kEgressRegisters> written_{};
    Units units_{};
    tarvo::reader::SequenceReader reader_;  // the control value and the waiting mailbox words
};

}  // namespace host
