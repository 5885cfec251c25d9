// One 16-bit value of a register or mailbox word, field by field, from the board description.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/model/Decode.hxx"
#include "host/model/Provenance.hxx"

namespace host {

struct FieldValue {
    std::string name;
    unsigned lo = 0;
    unsigned width = 1;
    unsigned value = 0;
    std::string meaning;
    std::optional<BitSource> source = std::nullopt;  // for a board's word: what set the field
};

struct Explanation {
    int reg = -1;         // the register number; -1 for a mailbox word given by its type
    std::string name;     // the register's name, or the word type's ("channel_ctl_t")
    std::string meaning;  // what it holds
    std::uint16_t value = 0;
    std::optional<DecodedRecord> decoded;  // the value as decode reads it in a record of the
                                           // register; none for a word given by its type
    std::vector<FieldValue> fields;        // in bit order
    std::uint16_t reserved = 0;            // the set bits that no field covers
};

// The value explained for `what`: a register number from 0 to 31 (decimal, or hex with 0x), a
// register name ("egress_ctl"), or the type name of a word ("channel_ctl_t", also a mailbox
// word). Nothing when `what` names none of these.
std::optional<Explanation> explainValue(std::string_view what, std::uint16_t value);

// The board's word `what` explained (registers as the reset writes them, "channel_ctl_t" as the
// channel table and mode make it), each field with its source; nothing when `what` names
// neither. Throws InputError as sourcedWord does.
std::optional<Explanation> explainBoardWord(const BoardFile& board, std::string_view what);

// The names explainValue takes, separated by ", ": registers first, then word types.
std::string explainableNames();

}  // namespace host
