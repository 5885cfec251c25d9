// Scanner for setting value texts whose scanf-style format comes from the data table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvo {

// Every text destination is a buffer of this many bytes. Text conversions store at most
// kScanTextSize - 1 characters, so the last byte of a zeroed buffer always stays NUL.
constexpr std::size_t kScanTextSize = 8;

// One destination; the assigning conversions of a format take the targets in order.
struct ScanTarget {
    enum class Kind { Text, U16, I32 };
    Kind kind;
    char* text = nullptr;          // Kind::Text: kScanTextSize bytes, zeroed by the caller
    std::uint16_t* u16 = nullptr;  // Kind::U16
    std::uint32_t* i32 = nullptr;  // Kind::I32: a C int/unsigned destination, as its bit pattern
};

// What a scan did with each target that it assigned, for a reader that tells what it read.
struct ScanTrace {
    struct Assigned {
        std::string_view written;  // the part of the text that the conversion read
        std::uint64_t read = 0;    // a number as read, before it was stored (a 64-bit pattern)
        unsigned keptBits = 0;     // 0 when the number was stored whole, else the bits kept of it
    };
    static constexpr std::size_t kMaxTargets = 4;  // targets after these are not traced
    Assigned assigned[kMaxTargets];
};

// Scans [textBegin, textEnd) with the format [fmtBegin, fmtEnd) into targets[0..count) in order,
// reading the format as glibc's sscanf does in the C locale, without ever handing it to the C
// library. A NUL ends either range, as it ends a C string.
//
// Directives: white space (matches any amount of white space, none included), an ordinary
// character (matches itself), and %[*][width][length]specifier, the length one of
// hh h l ll q L j z t, the specifier one of % c s [ d i u o x X. "%%" skips white space, then
// matches '%'. A width of 0, or one beyond INT_MAX, counts as no width, as in glibc.
// - c, s and [...] need a Text target and store at most min(width, 7) characters; s and [ add a
//   NUL, c does not (as in C). Suppressed, they consume with their own width.
// - d, i, u, o, x, X need a U16 or I32 target. The number is read as strtol (d, i) or strtoul
//   (u, o, x, X) reads it into 64 bits, saturation and strtoul's negation included, then stored:
//   U16 with h: low 16 bits; with hh: low 8 bits; otherwise the value (signed for d, i) must lie
//   in 0..65535. I32 with hh or h: low 8 or 16 bits; otherwise low 32 bits. Narrowed values are
//   stored zero-extended.
// - n, p and the floats a A e E f F g G have no target kind, so only their suppressed forms run,
//   as in glibc: %*n does nothing, %*p reads a hex number, %*f and its kin read a float.
//
// Returns the number of targets assigned: the scan stops at the first failure, keeping what was
// assigned before it (0 when the first conversion fails, also at end of input; never EOF).
// The scan stops at: a literal or conversion that does not match (or meets the end of the text),
// a conversion whose kind does not fit the next target (or whose target pointer is null), an
// assigning conversion with no target left, a U16 value out of range, an incomplete directive at
// the end of the format (%, %5, %[abc), and n, p or a float conversion that is not suppressed.
// It also stops, suppressed or not, at conversions it does not carry out: C, S, wide text (c, s,
// [ with l ll q L j z t), the m modifier, positional %N$, the ' and I flags, and any unknown
// specifier.
// Nothing is ever written outside a target's own destination. With a trace, each assigned
// target's entry tells what was read into it.
int scanValue(const char* textBegin, const char* textEnd, const char* fmtBegin, const char* fmtEnd,
              const ScanTarget* targets, std::size_t count, ScanTrace* trace = nullptr);

// The same scan of a NUL-terminated text with a NUL-terminated format, as a table's texts come;
// fails as above. The format "%s" reads the text without measuring it first.
int scanCString(const char* text, const char* format, const ScanTarget* targets, std::size_t count,
                ScanTrace* trace = nullptr);

namespace detail {
// scanValue without its shortcut for "%s" and "%hu": every format read directive by directive.
// The scanner's tests compare the two.
int scanValueGeneral(const char* textBegin, const char* textEnd, const char* fmtBegin,
                     const char* fmtEnd, const ScanTarget* targets, std::size_t count,
                     ScanTrace* trace = nullptr);
}  // namespace detail

// Same as above on string views; fails as above.
inline int scanValue(std::string_view text, std::string_view format, const ScanTarget* targets,
                     std::size_t count, ScanTrace* trace = nullptr) {
    return scanValue(text.data(), text.data() + text.size(), format.data(),
                     format.data() + format.size(), targets, count, trace);
}

}  // namespace tarvo
