// Hex text of byte sequences: reading what a user pastes, writing the form the tools print.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Reads bytes written as pairs of hex digits, in either letter case: "01 00 0f", "01000F",
// "0x01,0x00". Blanks, tabs, commas and line breaks may stand between bytes; each run of digits
// may begin with 0x or 0X and holds one or more whole bytes. An empty text is no bytes.
// On a character that is neither a digit nor a separator, a run with an odd number of digits or
// a 0x without digits, returns false with `error` set to one sentence naming the offset
// ("hex text: odd number of digits at offset 7"); `out` then holds the bytes read before it.
bool parseHex(std::string_view text, std::vector<std::uint8_t>& out, std::string& error);

// "01 00 0F 00 E3 01": upper-case pairs separated by one blank; empty for no bytes.
std::string toHex(const std::vector<std::uint8_t>& bytes);

}  // namespace host
