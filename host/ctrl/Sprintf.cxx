// sprintf of the script: a C-like format applied to script values, by a formatter of our own.
#include "host/ctrl/Sprintf.hxx"

#include <CharVar.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/ctrl/ScriptValues.hxx"
#include "host/ctrl/Values.hxx"

namespace host::ctrl {
namespace {

// Walks a format string from left to right, copies plain text through and turns each conversion
// into text made from the next script value. A conversion is taken apart into flags, width,
// precision, length and letter, and a fresh C format is built from the parts that passed the
// checks. Except for texts, the value then goes through assignInto into a local variable of the
// class the letter needs, and snprintf writes it into a stack buffer. Texts are cut and padded
// directly in the output. A failure returns at once and leaves in the output what was appended
// before it.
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
        // The limit is tested after each digit, so the number never grows past 5129 (512 * 10 + 9)
        // and cannot overflow, however many digits the format holds.
        if (out > kMaxField)
            return false;
        ++i;
    }
    return true;
}

}  // namespace

bool formatValues(const std::string& format, const std::vector<const Variable*>& args,
                  std::string& out) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            const std::size_t pct = format.find('%', i);
            const std::size_t end = pct == std::string::npos ? format.size() : pct;
            out.append(format, i, end - i);
            i = end;
            continue;
        }
        ++i;
        // The conversion is rebuilt from checked parts, so only a known form reaches snprintf.
        std::string spec = "%";
        // Flags are copied as they come, repeated ones included; an empty run leaves the spec at
        // "%".
        while (i < format.size() && oneOf(format[i], "-+ #0"))
            spec += format[i++];
        // A precision of -1 means that none was given. A lone "." turns it into 0, because field()
        // then reads no digits and still succeeds.
        int width = 0, precision = -1;
        if (!field(format, i, width))
            return false;
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!field(format, i, precision))
                return false;
        }
        bool wide = false;
        while (i < format.size() && (format[i] == 'l' || format[i] == 'h')) {
            wide = wide || format[i] == 'l';
            ++i;
        }
        if (i >= format.size())
            return false;
        const char conv = format[i++];
        if (conv == '%') {
            out += '%';
            continue;
        }
        // The letter is checked before a value is taken, so an unknown conversion uses up no
        // argument. A "*" for the width ends here too, since it is not in the set.
        if (!oneOf(conv, "diuxXocsfFeEgG") || next >= args.size())
            return false;
        const Variable& v = *args[next++];
        if (width > 0)
            spec += std::to_string(width);
        if (precision >= 0)
            spec += "." + std::to_string(precision);
        // Room for the longest number: a double of 309 digits before the point with 512 after it
        // stays below the 1088 bytes.
        char buf[2 * kMaxField + 64];
        int n = 0;
        switch (conv) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o':
            case 'c': {
                const bool isSigned = conv == 'd' || conv == 'i' || conv == 'c';
                std::uint64_t bits = 0;
                if (wide) {
                    LongVar x(isSigned ? LongVar::Width::Long : LongVar::Width::ULong);
                    assignInto(x, v);
                    bits = x.bits();
                } else {
                    IntegerVar x;
                    assignInto(x, v);
                    bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(x.getValue()));
                }
                if (conv == 'c') {
                    // A char as a char converts: a one-character text gives that character.
                    CharVar c;
                    assignInto(c, v);
                    n = std::snprintf(buf, sizeof buf, (spec + "c").c_str(),
                                      static_cast<int>(c.getValue()));
                } else if (isSigned) {
                    const auto x = static_cast<std::int64_t>(bits);
                    n = std::snprintf(
                        buf, sizeof buf, (spec + PRId64).c_str(),
                        wide ? x : static_cast<std::int64_t>(static_cast<std::int32_t>(x)));
                } else {
                    // The bits were sign-extended from 32, so without the mask %x of -1 would
                    // print sixteen f instead of eight.
                    const std::uint64_t x = wide ? bits : bits & 0xFFFFFFFFu;
                    const char* len = conv == 'u'   ? PRIu64
                                      : conv == 'x' ? PRIx64
                                      : conv == 'X' ? PRIX64
                                                    : PRIo64;
                    // The length comes from the PRI macros and not from the script's l or h, so
                    // the format matches the 64-bit argument passed here.
                    n = std::snprintf(buf, sizeof buf, (spec + len).c_str(), x);
                }
                break;
            }
            case 's': {
                // Padding by hand: a text may be longer than any buffer.
                std::string sv = hasText(v) ? scriptText(v) : std::string();
                if (precision >= 0 && sv.size() > static_cast<std::size_t>(precision))
                    sv.resize(static_cast<std::size_t>(precision));
                const bool left = spec.find('-') != std::string::npos;
                const std::size_t pad =
                    sv.size() < static_cast<std::size_t>(width) ? width - sv.size() : 0;
                if (!left)
                    out.append(pad, ' ');
                out += sv;
                if (left)
                    out.append(pad, ' ');
                // The text is already in out; continue skips the append from buf, which was not
                // filled.
                continue;
            }
            default: {
                FloatVar x;
                assignInto(x, v);
                n = std::snprintf(buf, sizeof buf, (spec + conv).c_str(), x.getValue());
                break;
            }
        }
        // snprintf returns the length it wanted to write, so the count is capped at what the
        // buffer can hold without its NUL.
        if (n > 0)
            out.append(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
    }
    return true;
}

}  // namespace host::ctrl
