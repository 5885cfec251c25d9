// What differs between two simulated boards, register by register and channel by channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/model/BoardSim.hxx"
#include "host/model/BoardView.hxx"

namespace host {

// A field of a word whose value differs; set reserved bits count as one field of their own,
// whose values are the bits themselves.
struct FieldChange {
    std::string name;
    unsigned a = 0;
    unsigned b = 0;
    bool reserved = false;
};

enum class DifferenceKind {
    Register,  // an egress register: written or not, and its value
    Unit,      // a unit's inhibit
    Channel,   // a channel: configured or not, and its control word
    Mask,      // the pattern at one pixel-mask address of a channel
    Mailbox,   // the words waiting in a unit's mailbox
};

// One side of a difference.
struct DiffSide {
    bool present = false;     // written, configured, a pattern at the address
    std::uint16_t value = 0;  // the register value, control word or pattern
    UnitState unit = UnitState::Unknown;
    std::vector<std::uint16_t> words;  // the waiting words of a mailbox
};

struct Difference {
    DifferenceKind kind = DifferenceKind::Register;
    unsigned reg = 0;           // Register: its number
    std::string name;           // Register: its name
    unsigned unit = 0;          // Unit, Channel, Mask, Mailbox
    unsigned channel = 0;       // Channel, Mask
    std::uint16_t address = 0;  // Mask
    DiffSide a, b;
    std::vector<FieldChange> fields;  // a word register's or control word's fields that differ,
                                      // when both sides hold a value
};

// Every difference, in this order: egress registers (written or not, value, and for a word the
// fields that differ), unit inhibits, channels (configured or not, control word and its fields),
// pixel masks by address, words waiting in the mailboxes. Empty when the two boards agree in all
// of these.
std::vector<Difference> diffBoards(const BoardSim& a, const BoardSim& b);

}  // namespace host
