// One 16-bit value of a register or mailbox word, field by field, from the board description.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct FieldValue {
    std::string name;
    unsigned lo = 0;
    unsigned width = 1;
    unsigned value = 0;
    std::string meaning;
};

struct Explanation {
    int reg = -1;         // the register number; -1 for a mailbox word given by its type
    std::string name;     // the register's name, or the word type's ("channel_ctl_t")
    std::string meaning;  // what it holds
    std::uint16_t value = 0;
    std::string decoded;             // the fields as decode shows them in a record's row
    std::vector<FieldValue> fields;  // in bit order
    std::uint16_t reserved = 0;      // the set bits that no field covers
};

// The value explained for `what`: a register number from 0 to 31 (decimal, or hex with 0x), a
// register name ("egress_ctl"), or the type name of a word ("channel_ctl_t", also a mailbox
// word). Nothing when `what` names none of these.
std::optional<Explanation> explainValue(std::string_view what, std::uint16_t value);

// The names explainValue takes, separated by ", ": registers first, then word types.
std::string explainableNames();

}  // namespace host
