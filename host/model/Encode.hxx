// A 16-bit value made from its fields by name, and the one-record sequence that writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/model/Decode.hxx"
#include "host/model/Explain.hxx"

namespace host {

struct Encoded {
    Explanation explanation;             // the value made, field by field
    std::uint16_t reg = 0;               // the register that the record writes
    std::vector<std::uint8_t> sequence;  // header and the one record
    DecodedRecord record;                // the record as decode reads it back
    std::string note;  // for a mailbox data word: the command word it follows; else empty
};

// Why a value cannot be made: one sentence for the user.
struct EncodeRefusal {
    std::string message;
};

using EncodeResult = std::variant<Encoded, EncodeRefusal>;

// The value of `what` (a register number or name, or a register or mailbox word type, as
// explainValue takes it) that `from` becomes with each "field=value" of `settings` set, values
// decimal or 0x hex. A mailbox word's record writes the mailbox register. Refused: a setting
// without "=", a field the word has not (with the nearest names and the word's fields), a field
// set twice, a value that is no number or does not fit the field, and a register or word that has
// no fields or that no record writes. Nothing when `what` names no register and no word.
std::optional<EncodeResult> encodeValue(std::string_view what,
                                        const std::vector<std::string>& settings,
                                        std::uint16_t from);

}  // namespace host
