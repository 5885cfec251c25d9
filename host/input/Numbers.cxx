// Whole numbers typed on the command line: register values and the numeric options.
#include "host/input/Numbers.hxx"

namespace host {

// Reads text from left to right, gathering the digits into value. A lone "0" counts as decimal and
// gives 0, while "0x" with no digits after it is refused.
std::optional<std::uint64_t> parseUnsigned(std::string_view text, std::uint64_t max) {
    const bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::size_t first = hex ? 2 : 0;
    if (first == text.size())
        return std::nullopt;
    const std::uint64_t base = hex ? 16 : 10;
    std::uint64_t value = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint64_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        // digit > max comes first so that max - digit cannot wrap. With max 255, "256" reaches
        // value 25 and digit 6, and 25 > 249 / 10 = 24 refuses it.
        if (digit > max || value > (max - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

}  // namespace host
