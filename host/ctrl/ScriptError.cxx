// Script text as messages show it.
#include "host/ctrl/ScriptError.hxx"

namespace host::ctrl {

// Quotes script text byte by byte for a message: 40 bytes fit whole, and a 41st puts three dots
// before the closing quote.
std::string shown(const std::string& text) {
    constexpr std::size_t kMax = 40;
    std::string out = "'";
    std::size_t n = 0;
    for (const char ch : text) {
        if (n++ == kMax) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            // Bytes from 0x7F up are escaped too, so a two-byte UTF-8 character takes two escapes,
            // such as \xC3\xA9.
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out + "'";
}

}  // namespace host::ctrl
