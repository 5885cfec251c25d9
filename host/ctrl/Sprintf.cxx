// sprintf of the script: a C-like format applied to script values, by a formatter of our own.
#include "host/ctrl/Sprintf.hxx"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace host::ctrl {
namespace {

constexpr int kMaxField = 512;

// c is one of the characters of set; a NUL in the format is none of them (strchr would find
// the set's own terminator).
bool oneOf(char c, const char* set) {
    return c != '\0' && std::strchr(set, c) != nullptr;
}

// Reads a decimal field at format[i...]; false when it exceeds kMaxField.
bool field(const std::string& format, std::size_t& i, int& out) {
    out = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        out = out * 10 + (format[i] - '0');
        if (out > kMaxField)
            return false;
        ++i;
    }
    return true;
}

}  // namespace

std::string formatValues(const std::string& format, const std::vector<const Variable*>& args,
                         Pos pos) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        const std::size_t start = i++;
        // The conversion is rebuilt from checked parts, so only a known form reaches snprintf.
        std::string spec = "%";
        while (i < format.size() && oneOf(format[i], "-+ #0"))
            spec += format[i++];
        int width = 0, precision = -1;
        if (!field(format, i, width))
            fail(pos, "sprintf(): the width is larger than " + std::to_string(kMaxField));
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!field(format, i, precision))
                fail(pos, "sprintf(): the precision is larger than " + std::to_string(kMaxField));
        }
        if (i >= format.size())
            fail(pos, "sprintf(): the format ends inside a conversion");
        const char conv = format[i++];
        if (conv == '%') {
            out += '%';
            continue;
        }
        if (!oneOf(conv, "diuxXocsfFeEgG")) {
            fail(pos, "sprintf(): unknown conversion " + shown(format.substr(start, i - start)));
        }
        if (next >= args.size())
            fail(pos, "sprintf(): the format needs more values than were given");
        const Variable& v = *args[next++];
        if (width > 0)
            spec += std::to_string(width);
        if (precision >= 0)
            spec += "." + std::to_string(precision);
        char buf[2 * kMaxField + 64];
        int n = 0;
        // An empty anytype, or a value with no such reading, gives 0 or the empty text.
        const Variable* u = v.unwrapped();
        std::int32_t iv = 0;
        double dv = 0;
        std::string sv;
        if (u && !u->toInteger(iv))
            iv = 0;
        if (u && !u->toDouble(dv))
            dv = 0;
        if (u && !u->toText(sv))
            sv.clear();
        switch (conv) {
            case 'd':
            case 'i':
                n = std::snprintf(buf, sizeof buf, (spec + "d").c_str(), iv);
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                n = std::snprintf(buf, sizeof buf, (spec + conv).c_str(),
                                  static_cast<unsigned>(static_cast<std::uint32_t>(iv)));
                break;
            case 'c':
                n = std::snprintf(buf, sizeof buf, (spec + "c").c_str(),
                                  static_cast<int>(static_cast<unsigned char>(iv)));
                break;
            case 's': {
                // Padding by hand: a text may be longer than any buffer.
                if (precision >= 0 && sv.size() > static_cast<std::size_t>(precision))
                    sv.resize(static_cast<std::size_t>(precision));
                const bool left = spec.find('-') != std::string::npos;
                const std::size_t pad =
                    sv.size() < static_cast<std::size_t>(width) ? width - sv.size() : 0;
                out += left ? sv + std::string(pad, ' ') : std::string(pad, ' ') + sv;
                continue;
            }
            default:
                n = std::snprintf(buf, sizeof buf, (spec + conv).c_str(), dv);
                break;
        }
        if (n > 0)
            out.append(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
    }
    return out;
}

}  // namespace host::ctrl
