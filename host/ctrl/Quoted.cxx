// Script text in quotes.
#include "host/ctrl/Quoted.hxx"

namespace host::ctrl {

// Escapes byte by byte, so limit counts bytes of text and not the characters that escapes add:
// with limit 3, abcd becomes abc and three dots inside the quotes, while abc stays whole.
std::string quoted(std::string_view text, char quote, HighBytes high, std::size_t limit) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out(1, quote);
    std::size_t n = 0;
    for (const char ch : text) {
        if (n++ == limit) {
            out += "...";
            break;
        }
        // Where char is signed, a byte from 0x80 up is negative and would index hex out of range.
        const auto c = static_cast<unsigned char>(ch);
        if (ch == quote || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && high == HighBytes::Escaped)) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    out += quote;
    return out;
}

}  // namespace host::ctrl
