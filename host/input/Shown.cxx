// Texts from the input as messages show them: one clean line of bounded length.
#include "host/input/Shown.hxx"

#include <fmt/format.h>

#include <algorithm>

namespace host {
namespace {

// The length of the valid UTF-8 sequence of two or more bytes at text[i], 0 when there is none.
// Overlong forms, surrogates, code points beyond U+10FFFF and the C1 controls are refused.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    std::size_t n = 0;
    unsigned min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        min = 0xA0;  // U+0080 to U+009F are control characters
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - i < n)
        return 0;
    unsigned code = lead & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (at(i + k) & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < min || surrogate || code > 0x10FFFF ? 0 : n;
}

}  // namespace

std::string shown(std::string_view text, std::size_t limit) {
    // Most texts are printable ASCII within the limit: they are shown as they stand.
    const bool plain = text.size() <= limit && std::all_of(text.begin(), text.end(), [](char ch) {
                           const auto c = static_cast<unsigned char>(ch);
                           return c >= 0x20 && c < 0x7F && c != '\\';
                       });
    if (plain)
        return std::string(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (i >= limit)
            return out + "...";
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == 0x1B) {
            out += "\\e";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (const std::size_t n = utf8Length(text, i); n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        } else {
            out += fmt::format("\\x{:02X}", c);
        }
        ++i;
    }
    return out;
}

}  // namespace host
