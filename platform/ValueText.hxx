// Strict readings of texts as numbers and truth values, shared by the value conversions.
#pragma once

#ifdef TARVO_EXTENSION_BUILD
#error "a service of the platform stand-in, not part of the platform interface"
#endif

#include <cstdint>
#include <string>

namespace platform_detail {
// The whole text, white space around it allowed, as one decimal integer within 32 bits.
bool parseInteger(const std::string& text, std::int32_t& out);
// The whole text, white space around it allowed, as one finite number.
bool parseDouble(const std::string& text, double& out);
// "TRUE" and "1" are true, "FALSE" and "0" false; nothing else reads.
bool parseBit(const std::string& text, bool& out);
// A double in the shortest form that reads back to the same value.
std::string formatDouble(double value);
}  // namespace platform_detail
