// Whole numbers typed on the command line: register values and the numeric options.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

// The number that text is, decimal or 0x hex, when it is one from 0 to max. Empty for anything
// else: no digits, a sign, blanks or other characters, or a value past max (checked before each
// digit is taken, so that no text overflows).
std::optional<std::uint64_t> parseUnsigned(std::string_view text, std::uint64_t max);

}  // namespace host
