// Interprets table-supplied scanf formats the way glibc does, with bounds checked at every step.
#include "tables/ValueScanner.hxx"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarvo {
namespace {

constexpr std::size_t kTextCap = kScanTextSize - 1;
constexpr std::size_t kNoWidth = SIZE_MAX;

// The C locale's isspace set; the platform's locale must not change what a format means.
bool isSpace(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Value of c as a digit in base (8, 10 or 16), or -1.
int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
    }
    return v < base ? v : -1;
}

// The text still to be read, [pos, end); every read is checked against end first.
struct Input {
    const char* pos;
    const char* end;

    bool atEnd() const { return pos == end; }
    void skipSpace() {
        while (pos != end && isSpace(*pos)) {
            ++pos;
        }
    }
};

enum class Length { None, Char, Short, Long, Malloc };

struct Conversion {
    bool suppress = false;
    std::size_t width = kNoWidth;  // kNoWidth when absent, 0 or beyond INT_MAX, as glibc reads it
    Length length = Length::None;
    char specifier = '\0';
    bool negated = false;  // [ only
    // [ only: the members, indexed by unsigned char. The set lives with the scan and is
    // cleared only when a [ conversion fills it.
    std::array<bool, UCHAR_MAX + 1>* set = nullptr;
};

// Reads the width digits at *pos. glibc treats a width of 0, or one that overflows an int, as no
// width at all, so this returns kNoWidth for those.
std::size_t readWidth(const char*& pos, const char* end) {
    int value = 0;
    bool overflow = false;
    while (pos != end && isDigit(*pos)) {
        const int digit = *pos - '0';
        ++pos;
        overflow = overflow || __builtin_mul_overflow(value, 10, &value) ||
                   __builtin_add_overflow(value, digit, &value);
    }
    if (overflow || value == 0) {
        return kNoWidth;
    }
    return static_cast<std::size_t>(value);
}

// Reads a scan set body after '[' up to and including its ']'. glibc's rules: a ']' or '-' right
// after '[' or "[^" is a member; "a-z" is a range only if both ends are there and a <= z, else the
// three are members; "a-c-e" chains. Returns false when the format ends before the closing ']'.
bool readScanSet(const char*& pos, const char* end, Conversion& conv) {
    std::array<bool, UCHAR_MAX + 1>& set = *conv.set;
    set.fill(false);
    if (pos != end && *pos == '^') {
        conv.negated = true;
        ++pos;
    }
    unsigned char prev = 0;
    if (pos != end && (*pos == ']' || *pos == '-')) {
        prev = static_cast<unsigned char>(*pos);
        set[prev] = true;
        ++pos;
    }
    while (pos != end) {
        const auto fc = static_cast<unsigned char>(*pos);
        ++pos;
        if (fc == ']') {
            return true;
        }
        if (fc == '-' && pos != end && *pos != ']' && prev <= static_cast<unsigned char>(*pos)) {
            // The upper end itself is added as the next member on the next round.
            const auto upper = static_cast<unsigned char>(*pos);
            for (unsigned int ch = prev; ch < upper; ++ch) {
                set[ch] = true;
            }
        } else {
            set[fc] = true;
        }
        prev = fc;
    }
    return false;
}

// Parses a conversion after its '%' up to its specifier (and scan set). Returns false when the
// format ends inside it. A positional "%1$d" or a flag other than '*' leaves an unknown specifier.
bool readConversion(const char*& pos, const char* end, Conversion& conv) {
    // glibc accepts '*' repeated; "%**d" is one suppressed %d.
    while (pos != end && *pos == '*') {
        conv.suppress = true;
        ++pos;
    }
    if (pos != end && isDigit(*pos)) {
        conv.width = readWidth(pos, end);
    }
    if (pos == end) {
        return false;
    }
    switch (*pos) {
        case 'h':
            ++pos;
            conv.length = Length::Short;
            if (pos != end && *pos == 'h') {
                ++pos;
                conv.length = Length::Char;
            }
            break;
        case 'l':
            ++pos;
            conv.length = Length::Long;
            if (pos != end && *pos == 'l') {
                ++pos;
            }
            break;
        case 'q':
        case 'L':
        case 'j':
        case 'z':
        case 't':
            ++pos;
            conv.length = Length::Long;
            break;
        case 'm':
            ++pos;
            conv.length = Length::Malloc;
            break;
        default:
            break;
    }
    if (pos == end) {
        return false;
    }
    conv.specifier = *pos;
    ++pos;
    if (conv.specifier == '[') {
        return readScanSet(pos, end, conv);
    }
    return true;
}

bool isTextSpecifier(char specifier) {
    return specifier == 'c' || specifier == 's' || specifier == '[';
}

bool isIntSpecifier(char specifier) {
    return specifier == 'd' || specifier == 'i' || specifier == 'u' || specifier == 'o' ||
           specifier == 'x' || specifier == 'X';
}

// Carries out c, s or [ into dest (nullptr when suppressed). Returns false on no match.
bool scanText(Input& in, const Conversion& conv, char* dest) {
    std::size_t limit = conv.width;
    if (conv.specifier == 'c' && limit == kNoWidth) {
        limit = 1;
    }
    if (dest != nullptr) {
        limit = std::min(limit, kTextCap);
    }
    if (in.atEnd()) {
        return false;
    }
    std::size_t n = 0;
    while (n < limit && !in.atEnd()) {
        const char c = *in.pos;
        if (conv.specifier == 's' && isSpace(c)) {
            break;
        }
        if (conv.specifier == '[' && (*conv.set)[static_cast<unsigned char>(c)] == conv.negated) {
            break;
        }
        if (dest != nullptr) {
            dest[n] = c;
        }
        ++n;
        ++in.pos;
    }
    // Only [ can stop before its first character: s starts on non-space, c takes anything.
    if (n == 0) {
        return false;
    }
    if (dest != nullptr && conv.specifier != 'c') {
        dest[n] = '\0';
    }
    return true;
}

// Reads an integer for d, i, u, o, x or X the way glibc does, width counting sign and prefix.
// Stores in out the value as strtol (d, i) or strtoul would return it, as a 64-bit pattern.
// Returns false when no digit was read (a lone sign included).
bool scanInteger(Input& in, const Conversion& conv, std::uint64_t& out) {
    const bool isSigned = conv.specifier == 'd' || conv.specifier == 'i';
    int base = 10;
    if (conv.specifier == 'i') {
        base = 0;
    } else if (conv.specifier == 'o') {
        base = 8;
    } else if (conv.specifier == 'x' || conv.specifier == 'X') {
        base = 16;
    }
    std::size_t width = conv.width;
    const auto take = [&] {
        ++in.pos;
        if (width != kNoWidth) {
            --width;
        }
    };

    if (in.atEnd()) {
        return false;
    }
    bool minus = false;
    if (*in.pos == '-' || *in.pos == '+') {
        minus = *in.pos == '-';
        take();
    }
    bool sawDigit = false;
    if (width != 0 && !in.atEnd() && *in.pos == '0') {
        take();
        sawDigit = true;
        if (width != 0 && !in.atEnd() && (*in.pos == 'x' || *in.pos == 'X')) {
            if (base == 0) {
                base = 16;
            }
            // glibc consumes the 'x' even when no hex digit follows: "0xg" reads 0, leaves "g".
            if (base == 16) {
                take();
            }
        } else if (base == 0) {
            base = 8;
        }
    }
    if (base == 0) {
        base = 10;
    }

    std::uint64_t magnitude = 0;
    bool overflow = false;
    const auto ubase = static_cast<std::uint64_t>(base);
    while (width != 0 && !in.atEnd()) {
        const int digit = digitValue(*in.pos, base);
        if (digit < 0) {
            break;
        }
        take();
        sawDigit = true;
        overflow = overflow || __builtin_mul_overflow(magnitude, ubase, &magnitude) ||
                   __builtin_add_overflow(magnitude, static_cast<std::uint64_t>(digit), &magnitude);
    }
    if (!sawDigit) {
        return false;
    }

    constexpr std::uint64_t kSignedMax = static_cast<std::uint64_t>(INT64_MAX);
    if (isSigned) {
        // strtol saturates to LONG_MAX or LONG_MIN.
        if (!minus) {
            out = (overflow || magnitude > kSignedMax) ? kSignedMax : magnitude;
            return true;
        }
        out = (overflow || magnitude > kSignedMax + 1) ? kSignedMax + 1 : 0 - magnitude;
        return true;
    }
    // strtoul saturates to ULONG_MAX, sign or not, and otherwise negates a '-' value.
    if (overflow) {
        out = UINT64_MAX;
    } else {
        out = minus ? 0 - magnitude : magnitude;
    }
    return true;
}

bool isFloatSpecifier(char specifier) {
    return specifier == 'a' || specifier == 'A' || specifier == 'e' || specifier == 'E' ||
           specifier == 'f' || specifier == 'F' || specifier == 'g' || specifier == 'G';
}

char lowerAscii(int c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Reads and drops a floating-point number the way glibc does for a suppressed e, f, g or a,
// width counting every character taken. Like glibc it reads one character ahead and puts back
// only that one, so "1e+" is taken whole and "infin" fails. Returns false when glibc reports
// a matching failure (a lone sign or point, "0x" alone, a cut "nan" or "infinity").
bool skipFloat(Input& in, std::size_t width) {
    constexpr int kEnd = -1;
    // c is the character read last, already taken from the text and counted in the width.
    int c = kEnd;
    const auto read = [&]() {
        c = in.atEnd() ? kEnd : static_cast<unsigned char>(*in.pos++);
        return c;
    };
    const auto count = [&] {
        if (width != kNoWidth && width > 0) {
            --width;
        }
    };
    const auto unread = [&] {
        if (c != kEnd) {
            --in.pos;
        }
    };
    // Takes the characters of word after the first, each one counted; false at the first miss.
    const auto takeRest = [&](const char* word) {
        for (const char* w = word; *w != '\0'; ++w) {
            if (width == 0 || read() == kEnd || lowerAscii(c) != *w) {
                return false;
            }
            count();
        }
        return true;
    };

    if (read() == kEnd) {
        return false;
    }
    count();
    std::size_t size = 0;  // the characters of the number, sign included
    bool gotSign = false;
    if (c == '-' || c == '+') {
        gotSign = true;
        ++size;
        if (width == 0 || read() == kEnd) {
            return false;
        }
        count();
    }
    if (lowerAscii(c) == 'n') {
        return takeRest("an");
    }
    if (lowerAscii(c) == 'i') {
        if (!takeRest("nf")) {
            return false;
        }
        if (width == 0 || read() == kEnd) {
            return true;
        }
        if (lowerAscii(c) != 'i') {
            unread();
            return true;
        }
        count();
        return takeRest("nity");
    }

    char expChar = 'e';
    bool hex = false;
    bool gotDigit = false;
    bool gotDot = false;
    bool gotE = false;
    char last = '\0';
    if (width != 0 && c == '0') {
        ++size;
        last = '0';
        read();
        count();
        if (width != 0 && lowerAscii(c) == 'x') {
            ++size;
            last = 'x';
            hex = true;
            expChar = 'p';
            read();
            count();
        } else {
            gotDigit = true;
        }
    }
    while (c != kEnd) {
        const int base = hex && !gotE ? 16 : 10;
        const bool digit = digitValue(static_cast<char>(c), base) >= 0;
        const bool expSign = gotE && last == expChar && (c == '-' || c == '+');
        const bool exponent = gotDigit && !gotE && lowerAscii(c) == expChar;
        const bool point = !gotDot && c == '.';
        if (!digit && !expSign && !exponent && !point) {
            unread();
            break;
        }
        gotDigit = gotDigit || digit;
        // The exponent ends the mantissa: no point may follow it.
        gotE = gotE || exponent;
        gotDot = gotDot || point || exponent;
        ++size;
        last = exponent ? expChar : static_cast<char>(c);
        if (width == 0 || read() == kEnd) {
            break;
        }
        count();
    }
    const std::size_t prefix = hex ? 2 : 0;
    // A sign, "0x" or a point alone is no number.
    if (size == prefix + (gotSign ? 1 : 0)) {
        return false;
    }
    return !(size == 1 + (gotSign ? 1 : 0) && last == '.');
}

// n, p and the floats have no destination kind here; suppressed, they need none and are carried
// out as glibc does: %*n does nothing (and skips no white space), %*p reads a hex number as
// %*lx does, a float is read and dropped.
bool isSuppressedOnly(char specifier) {
    return specifier == 'n' || specifier == 'p' || isFloatSpecifier(specifier);
}

bool skipSuppressed(Input& in, const Conversion& conv) {
    if (conv.specifier == 'n') {
        return true;
    }
    in.skipSpace();
    if (conv.specifier == 'p') {
        Conversion hex = conv;
        hex.specifier = 'x';
        std::uint64_t dropped = 0;
        return scanInteger(in, hex, dropped);
    }
    return skipFloat(in, conv.width);
}

bool fitsText(const ScanTarget& t) {
    return t.kind == ScanTarget::Kind::Text && t.text != nullptr;
}

bool fitsInteger(const ScanTarget& t) {
    return (t.kind == ScanTarget::Kind::U16 && t.u16 != nullptr) ||
           (t.kind == ScanTarget::Kind::I32 && t.i32 != nullptr);
}

// Stores bits into t narrowed as the length asks. Returns false when a U16 without h or hh
// would not hold the value; a negative d or i value is at least 2^63 as a pattern, so it fails too.
bool storeInteger(const ScanTarget& t, Length length, std::uint64_t bits) {
    std::uint64_t value = bits;
    if (length == Length::Char) {
        value &= 0xFFu;
    } else if (length == Length::Short) {
        value &= 0xFFFFu;
    } else if (t.kind == ScanTarget::Kind::U16 && value > 0xFFFFu) {
        return false;
    }
    if (t.kind == ScanTarget::Kind::U16) {
        *t.u16 = static_cast<std::uint16_t>(value);
        return true;
    }
    // The low 32 bits, as C's store into an int does.
    *t.i32 = static_cast<std::uint32_t>(value);
    return true;
}

// The bits that storeInteger kept of a number it narrowed; 0 when the target holds the number
// whole (a d or i value read back with its sign).
unsigned narrowedTo(const ScanTarget& t, Length length, bool isSigned, std::uint64_t bits) {
    unsigned width = t.kind == ScanTarget::Kind::U16 ? 16 : 32;
    if (length == Length::Char) {
        width = 8;
    } else if (length == Length::Short) {
        width = 16;
    }
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    std::uint64_t back = bits & mask;
    const bool negative = ((back >> (width - 1)) & 1u) != 0;
    if (isSigned && t.kind == ScanTarget::Kind::I32 && negative) {
        back |= ~mask;
    }
    return back == bits ? 0 : width;
}

// Notes in the trace what the conversion of target `index` read, [from, to) of the text.
void traceText(ScanTrace* trace, std::size_t index, const char* from, const char* to) {
    if (trace == nullptr || index >= ScanTrace::kMaxTargets) {
        return;
    }
    trace->assigned[index] = {std::string_view(from, static_cast<std::size_t>(to - from)), 0, 0};
}

void traceNumber(ScanTrace* trace, std::size_t index, const char* from, const char* to,
                 const ScanTarget& t, Length length, bool isSigned, std::uint64_t bits) {
    if (trace == nullptr || index >= ScanTrace::kMaxTargets) {
        return;
    }
    trace->assigned[index] = {std::string_view(from, static_cast<std::size_t>(to - from)), bits,
                              narrowedTo(t, length, isSigned, bits)};
}

// Notes in the trace what the conversion of target `index` assigned, read from [from, to) of the
// text; out of the scan's way, as only a reader that tells what it read asks for it.
[[gnu::cold, gnu::noinline]] void traceAssigned(ScanTrace& trace, std::size_t index,
                                                const char* from, const char* to,
                                                const ScanTarget& t, const Conversion& conv,
                                                std::uint64_t number) {
    if (isTextSpecifier(conv.specifier)) {
        traceText(&trace, index, from, to);
        return;
    }
    const bool isSigned = conv.specifier == 'd' || conv.specifier == 'i';
    traceNumber(&trace, index, from, to, t, conv.length, isSigned, number);
}

enum class Shortcut { None, Text, Hu };

// Whether the format [fmt, fend) reads as "%s" or "%hu" up to its end or its first NUL.
Shortcut shortcutOf(const char* fmt, const char* fend) {
    const auto length = fend - fmt;
    if (length < 2 || fmt[0] != '%')
        return Shortcut::None;
    if (fmt[1] == 's' && (length == 2 || fmt[2] == '\0'))
        return Shortcut::Text;
    if (length >= 3 && fmt[1] == 'h' && fmt[2] == 'u' && (length == 3 || fmt[3] == '\0'))
        return Shortcut::Hu;
    return Shortcut::None;
}

// The formats that the tables use most, "%s" and "%hu", read straight from the text: what the
// general path does for them, without reading the format. The text's first NUL needs no search
// first: it is neither white space nor a digit, so it stops both conversions where the general
// path's end of text would. A text end of null stands for a NUL-terminated text (only "%s"
// reads one, since it reads nothing but characters).
template <bool kTraced>
int scanShortcut(Shortcut kind, Input in, const ScanTarget* targets, std::size_t count,
                 ScanTrace* trace) {
    if (count == 0 || targets == nullptr)
        return 0;
    const ScanTarget& target = targets[0];
    if (kind == Shortcut::Text) {
        if (!fitsText(target))
            return 0;
        const char* p = in.pos;
        const char* const end = in.end;
        while (p != end && *p != '\0' && isSpace(*p))
            ++p;
        std::size_t n = 0;
        for (; n < kTextCap && p + n != end; ++n) {
            const char c = p[n];
            if (c == '\0' || isSpace(c))
                break;
            target.text[n] = c;
        }
        if (n == 0)
            return 0;
        target.text[n] = '\0';
        if (kTraced)
            traceText(trace, 0, p, p + n);
        return 1;
    }
    if (!fitsInteger(target))
        return 0;
    in.skipSpace();
    const char* const start = in.pos;
    Conversion conv;
    conv.specifier = 'u';
    std::uint64_t number = 0;
    if (!scanInteger(in, conv, number) || !storeInteger(target, Length::Short, number))
        return 0;
    if (kTraced)
        traceNumber(trace, 0, start, in.pos, target, Length::Short, false, number);
    return 1;
}

}  // namespace

namespace detail {

int scanValueGeneral(const char* textBegin, const char* textEnd, const char* fmtBegin,
                     const char* fmtEnd, const ScanTarget* targets, std::size_t count,
                     ScanTrace* trace) {
    Input in{textBegin, std::find(textBegin, textEnd, '\0')};
    const char* fmt = fmtBegin;
    const char* const fend = std::find(fmtBegin, fmtEnd, '\0');
    int assigned = 0;
    std::size_t next = 0;
    std::array<bool, UCHAR_MAX + 1> scanSet;

    while (fmt != fend) {
        const char fc = *fmt;
        ++fmt;
        if (isSpace(fc)) {
            in.skipSpace();
            continue;
        }
        if (fc != '%') {
            if (in.atEnd() || *in.pos != fc) {
                return assigned;
            }
            ++in.pos;
            continue;
        }

        Conversion conv;
        conv.set = &scanSet;
        if (!readConversion(fmt, fend, conv)) {
            return assigned;
        }
        if (conv.length == Length::Malloc) {
            return assigned;
        }
        const bool text = isTextSpecifier(conv.specifier);
        if (conv.specifier == '%') {
            in.skipSpace();
            if (in.atEnd() || *in.pos != '%') {
                return assigned;
            }
            ++in.pos;
            continue;
        }
        if (conv.suppress && isSuppressedOnly(conv.specifier)) {
            if (!skipSuppressed(in, conv)) {
                return assigned;
            }
            continue;
        }
        if (!text && !isIntSpecifier(conv.specifier)) {
            return assigned;
        }
        // With l and its kin, c, s and [ store wide characters decoded by the locale.
        if (text && conv.length == Length::Long) {
            return assigned;
        }
        const ScanTarget* target = nullptr;
        if (!conv.suppress) {
            if (next >= count || targets == nullptr) {
                return assigned;
            }
            target = &targets[next];
            if (text ? !fitsText(*target) : !fitsInteger(*target)) {
                return assigned;
            }
        }
        if (conv.specifier != 'c' && conv.specifier != '[') {
            in.skipSpace();
        }

        const char* const start = in.pos;
        std::uint64_t number = 0;
        if (text) {
            if (!scanText(in, conv, target != nullptr ? target->text : nullptr)) {
                return assigned;
            }
        } else {
            if (!scanInteger(in, conv, number)) {
                return assigned;
            }
            if (target != nullptr && !storeInteger(*target, conv.length, number)) {
                return assigned;
            }
        }
        if (target != nullptr) {
            if (trace != nullptr) {
                traceAssigned(*trace, next, start, in.pos, *target, conv, number);
            }
            ++next;
            ++assigned;
        }
    }
    return assigned;
}

}  // namespace detail

int scanValue(const char* textBegin, const char* textEnd, const char* fmtBegin, const char* fmtEnd,
              const ScanTarget* targets, std::size_t count, ScanTrace* trace) {
    const Shortcut shortcut = shortcutOf(fmtBegin, fmtEnd);
    if (shortcut != Shortcut::None && trace != nullptr)
        return scanShortcut<true>(shortcut, Input{textBegin, textEnd}, targets, count, trace);
    if (shortcut != Shortcut::None)
        return scanShortcut<false>(shortcut, Input{textBegin, textEnd}, targets, count, nullptr);
    return detail::scanValueGeneral(textBegin, textEnd, fmtBegin, fmtEnd, targets, count, trace);
}

int scanCString(const char* text, const char* format, const ScanTarget* targets, std::size_t count,
                ScanTrace* trace) {
    // "%s" reads the text up to its NUL without measuring it first; "%s" is a format of at
    // least two bytes, and the third is read only after the first two matched.
    if (format[0] == '%' && format[1] == 's' && format[2] == '\0')
        return trace != nullptr
                   ? scanShortcut<true>(Shortcut::Text, Input{text, nullptr}, targets, count, trace)
                   : scanShortcut<false>(Shortcut::Text, Input{text, nullptr}, targets, count,
                                         nullptr);
    const char* const textEnd = text + std::strlen(text);
    return scanValue(text, textEnd, format, format + std::strlen(format), targets, count, trace);
}

}  // namespace tarvo
