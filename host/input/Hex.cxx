// Hex text of byte sequences: reading what a user pastes, writing the form the tools print.
#include "host/input/Hex.hxx"

#include <fmt/format.h>

namespace host {

namespace {

// Separators may repeat or stand at either end, so "01,,02" gives two bytes.
bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

// The value of a hex digit, or -1.
int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A character as the error message shows it: itself when printable, else as \xNN.
std::string shown(char c) {
    // As a signed char, a byte of 0x80 or more would be negative; of a multi-byte UTF-8 character
    // only the first byte is shown.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F)
        return fmt::format("'{}'", c);
    return fmt::format("\\x{:02X}", u);
}

}  // namespace

bool parseHex(std::string_view text, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    error.clear();
    const std::size_t end = text.size();
    std::size_t i = 0;
    while (i < end) {
        if (isSeparator(text[i])) {
            ++i;
            continue;
        }
        const std::size_t token = i;
        // The prefix counts only at the start of a run: "010x02" fails at the x, offset 3.
        if (i + 1 < end && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
            i += 2;
        const std::size_t digits = i;
        while (i < end && digitValue(text[i]) >= 0)
            ++i;
        // Checked before the digit count, so "123g" is reported for its g, not for an odd number.
        if (i < end && !isSeparator(text[i])) {
            error = fmt::format("hex text: {} is not a hex digit at offset {}", shown(text[i]), i);
            return false;
        }
        // Only a skipped 0x can lead here, as any other run without digits failed above.
        if (i == digits) {
            error = fmt::format("hex text: 0x without digits at offset {}", token);
            return false;
        }
        if ((i - digits) % 2 != 0) {
            error = fmt::format("hex text: odd number of digits at offset {}", digits);
            return false;
        }
        // Bytes are added only once their whole run has passed: "01 0203f" leaves just 01 in out.
        for (std::size_t k = digits; k < i; k += 2) {
            out.push_back(
                static_cast<std::uint8_t>(digitValue(text[k]) * 16 + digitValue(text[k + 1])));
        }
    }
    return true;
}

std::string toHex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        // Only the first byte finds out empty, so no blank leads or trails.
        if (!out.empty())
            out += ' ';
        out += fmt::format("{:02X}", b);
    }
    return out;
}

}  // namespace host
