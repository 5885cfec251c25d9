// Tests of the value scanner: hand-picked cases and comparisons with this machine's sscanf.
#include "tables/ValueScanner.hxx"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using tarvo::kScanTextSize;
using tarvo::ScanTarget;
using namespace std::string_literals;

// Each text buffer has this many guard bytes on either side. The guard value isn't zero, so a NUL
// written one place past the buffer shows up just as a stray character would.
constexpr std::size_t kGuard = 8;
constexpr char kGuardByte = '\x5a';
// A new table row must not scan to 48879 (0xBEEF) or 3735928559 (0xDEADBEEF): untouched() couldn't
// tell a write of that value from no write at all.
constexpr std::uint16_t kU16Untouched = 0xBEEF;
constexpr std::uint32_t kI32Untouched = 0xDEADBEEF;

// Shows control and high bytes so a failing format or text can be read off the log.
std::string escaped(const std::string& s) {
    std::string out;
    for (const char c : s) {
        // Plain char may be signed. Without this cast '\xe9' would be negative, fail the range
        // test for the wrong reason and reach %02x as ffffffe9 instead of e9. A backslash is
        // escaped too, as \x5c, so one in the input can't be mistaken for the start of an escape.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\') {
            out += c;
            continue;
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", u);
        out += buf;
    }
    return "\"" + out + "\"";
}

// Destinations for one scan: text buffers with guard bytes on both sides, integers preset to a
// value no scan in these tests produces, so any write outside a target or to an unassigned
// target shows.
class Targets {
  public:
    // kinds: one letter per target, 't' Text, 'u' U16, 'i' I32.
    explicit Targets(const std::string& kinds) : slots_(kinds.size()) {
        // slots_ already has its full size here and only targets_ grows, so the addresses taken
        // below stay good. Entry i of targets_ points into slot i.
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            Slot& s = slots_[i];
            s.bytes.fill(kGuardByte);
            // Zeroes just the middle of the block, which leaves guard bytes, kScanTextSize zero
            // bytes, then guard bytes. The zeros are what untouched() looks for, and they keep the
            // last byte NUL after a c conversion, which writes no terminator.
            std::memset(s.bytes.data() + kGuard, 0, kScanTextSize);
            // Starts value-initialised, then sets only the pointer that goes with the kind.
            ScanTarget t{};
            if (kinds[i] == 't') {
                t.kind = ScanTarget::Kind::Text;
                t.text = s.bytes.data() + kGuard;
            } else if (kinds[i] == 'u') {
                t.kind = ScanTarget::Kind::U16;
                t.u16 = &s.u16;
            } else {
                // Any letter other than 't' and 'u' lands here, so a mistyped kind becomes an I32
                // target without complaint.
                t.kind = ScanTarget::Kind::I32;
                t.i32 = &s.i32;
            }
            targets_.push_back(t);
        }
    }

    // The tests hold Targets as const although a scan writes through it. That works because the
    // ScanTarget entries hold plain pointers into the slots, taken in the constructor.
    const ScanTarget* data() const { return targets_.data(); }
    std::size_t size() const { return targets_.size(); }
    ScanTarget::Kind kind(std::size_t i) const { return targets_[i].kind; }
    // Meaningful only for a Text target. u16() and i32() read the slot itself, so for a target of
    // another kind they just return the preset value.
    const char* text(std::size_t i) const { return targets_[i].text; }
    std::uint16_t u16(std::size_t i) const { return slots_[i].u16; }
    std::uint32_t i32(std::size_t i) const { return slots_[i].i32; }

    // All bytes of the text buffer, or the number in decimal.
    std::string result(std::size_t i) const {
        switch (kind(i)) {
            case ScanTarget::Kind::Text:
                // Built with an explicit length, so the terminator and the bytes behind it take
                // part in comparisons. A scan that stores "ab" gives "ab" followed by six NULs.
                return std::string(text(i), kScanTextSize);
            case ScanTarget::Kind::U16:
                return std::to_string(u16(i));
            case ScanTarget::Kind::I32:
                return std::to_string(i32(i));
        }
        return {};
    }

    // Tells whether a target still holds what the constructor put there. For text that means all
    // zeros, so a lone NUL stored into the buffer counts as untouched. OnlySAndSetWriteTheirNul
    // fills its buffer with other bytes for that reason.
    bool untouched(std::size_t i) const {
        switch (kind(i)) {
            case ScanTarget::Kind::Text:
                return std::all_of(text(i), text(i) + kScanTextSize, [](char c) { return c == 0; });
            case ScanTarget::Kind::U16:
                return u16(i) == kU16Untouched;
            case ScanTarget::Kind::I32:
                return i32(i) == kI32Untouched;
        }
        return false;
    }

    // Guards intact and the last byte of every text buffer still NUL.
    void expectSound() const {
        // Goes over every slot, whatever its kind. The byte block of an integer target was filled
        // in the same way and never handed to the scanner, so the same checks hold for it.
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            const auto& b = slots_[i].bytes;
            for (std::size_t k = 0; k < kGuard; ++k) {
                EXPECT_EQ(b[k], kGuardByte) << "guard before target " << i << " byte " << k;
                EXPECT_EQ(b[kGuard + kScanTextSize + k], kGuardByte)
                    << "guard after target " << i << " byte " << k;
            }
            EXPECT_EQ(b[kGuard + kScanTextSize - 1], '\0')
                << "text target " << i << " unterminated";
        }
    }

  private:
    // A slot carries all three destinations, and the kind decides which one gets a pointer in
    // targets_. The block is guard, text and guard in one array, so a write slightly outside the
    // text still lands in memory the test owns and can inspect.
    struct Slot {
        std::array<char, kGuard + kScanTextSize + kGuard> bytes{};
        std::uint16_t u16 = kU16Untouched;
        std::uint32_t i32 = kI32Untouched;
    };
    std::vector<Slot> slots_;  // sized once, so the pointers in targets_ stay valid
    std::vector<ScanTarget> targets_;
};

// Copies s into a heap block of exactly its size, with no NUL after it, so that a read past
// the end of a range is caught by the address sanitizer.
struct ExactBuffer {
    // An empty string gives a zero-length array: begin() equals end(), and reading even one byte
    // from it is already out of bounds.
    explicit ExactBuffer(const std::string& s) : bytes(new char[s.size()]), size(s.size()) {
        std::memcpy(bytes.get(), s.data(), s.size());
    }
    const char* begin() const { return bytes.get(); }
    const char* end() const { return bytes.get() + size; }
    std::unique_ptr<char[]> bytes;
    std::size_t size;
};

// Scans through the range entry with both inputs in exact-size blocks. The ranges run to size(),
// not to the first NUL, so a NUL inside a std::string reaches the scanner. The blocks are freed on
// return, and the results live on in targets.
int scan(const std::string& text, const std::string& format, const Targets& targets) {
    const ExactBuffer t(text);
    const ExactBuffer f(format);
    return tarvo::scanValue(t.begin(), t.end(), f.begin(), f.end(), targets.data(), targets.size());
}

// One table entry. The values list only the targets that get assigned; runRows() requires the
// remaining ones to be untouched. With text "5 6", format "%hu%hu" and kinds "u", the scan assigns
// one target and then finds none for the second conversion, so the row holds 1 and {"5"}.
struct Row {
    const char* why;
    // A std::string rather than a char pointer, as is the format, so that rows can put a NUL in
    // the middle.
    std::string text;
    std::string format;
    std::string kinds;                // one letter per target, see Targets
    int assigned;                     // expected return
    std::vector<std::string> values;  // results of the assigned targets, in order; text without
                                      // its zero padding
};

void runRows(const std::vector<Row>& rows) {
    // Each row gets fresh Targets, so nothing written for one row can hide a mistake in the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.why) + ": format " + escaped(row.format) + " text " +
                     escaped(row.text));
        // A row whose count and values disagree is a mistake in the table, not in the scanner. The
        // ASSERT returns from runRows(), so the rows after it don't run.
        ASSERT_EQ(row.values.size(), static_cast<std::size_t>(row.assigned)) << "bad table row";
        const Targets targets(row.kinds);
        EXPECT_EQ(scan(row.text, row.format, targets), row.assigned);
        // Runs over the targets, not over the values, so that a write past the last assigned
        // target is also noticed.
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (i < row.values.size()) {
                std::string want = row.values[i];
                if (targets.kind(i) == ScanTarget::Kind::Text) {
                    // Pads the expected text to the whole buffer, so "abc" is compared as three
                    // letters and five NULs. Anything longer than the buffer would be cut here,
                    // which is why rows spell out the seven characters that fit.
                    want.resize(kScanTextSize, '\0');
                }
                EXPECT_EQ(targets.result(i), want) << "target " << i;
            } else {
                EXPECT_TRUE(targets.untouched(i)) << "target " << i << " written";
            }
        }
        targets.expectSound();
    }
}

// Of the text conversions only s skips leading white space; c and [ take the next character as it
// comes. The return value counts assigned targets, so a c that meets the end after reading
// something still counts, while one that reads nothing fails.
TEST(ValueScanner, TextConversions) {
    // The width 4294967299 is 2^32 + 3. A width kept in 32 bits would wrap to 3 and give "abc",
    // but the row expects it to count as no width, so c reads "a" alone and s gets "bcdef".
    runRows({
        {"s stops at white space", "abc def", "%s", "t", 1, {"abc"}},
        {"s skips every kind of leading white space", " \t\n\v\f\rabc", "%s", "t", 1, {"abc"}},
        {"s width leaves the rest for the next", "abcdef", "%2s%s", "tt", 2, {"ab", "cdef"}},
        {"s at the end of the text fails", "   ", "%s", "t", 0, {}},
        {"h on s is still narrow text", "abc", "%hs", "t", 1, {"abc"}},
        {"c without width reads one", "abc", "%c%s", "tt", 2, {"a", "bc"}},
        {"c does not skip white space", " a", "%c%s", "tt", 2, {" ", "a"}},
        {"white space before c skips", "  a", " %c", "t", 1, {"a"}},
        {"c with width reads white space too", "a b c", "%5c", "t", 1, {"a b c"}},
        {"c meeting the end keeps what it read", "abcd", "%5c", "t", 1, {"abcd"}},
        {"c at the end of the text fails", "", "%c", "t", 0, {}},
        {"width 0 counts as no width", "abc", "%0c%s", "tt", 2, {"a", "bc"}},
        {"width past INT_MAX is no width", "abcdef", "%4294967299c%s", "tt", 2, {"a", "bcdef"}},
        {"leading zeros in a width", "abcdef", "%003c%s", "tt", 2, {"abc", "def"}},
        {"[ does not skip white space", " a", "%[a ]", "t", 1, {" a"}},
        {"[ matching nothing fails", "xyz", "%[a-c]", "t", 0, {}},
        {"[ at the end of the text fails", "", "%[a]", "t", 0, {}},
    });
}

TEST(ValueScanner, ScanSets) {
    // The second conversion shows where the set stopped. In "%[a-c-e]" the c ends one range and
    // starts the next, so a to e all match and "f" is left. In "%[]-a]" the range runs from 0x5d
    // to 0x61, which takes ], ^, ` and a but not the minus sign at 0x2d. In "%[c-a]" the ends are
    // reversed, so the members are c, - and a, and the scan stops at b.
    runRows({
        {"^ negates", "abc def", "%[^ ]%s", "tt", 2, {"abc", "def"}},
        {"] first is a member", "]]a", "%[]]%s", "tt", 2, {"]]", "a"}},
        {"] first after ^ is a member", "ab]c", "%[^]]%s", "tt", 2, {"ab", "]c"}},
        {"^ later is a member", "^a^b", "%[a^]%s", "tt", 2, {"^a^", "b"}},
        {"a range", "abc-z", "%[a-c]%s", "tt", 2, {"abc", "-z"}},
        {"a reversed range is three members", "ac-b", "%[c-a]%s", "tt", 2, {"ac-", "b"}},
        {"- first is a member", "-a-b", "%[-a]%s", "tt", 2, {"-a-", "b"}},
        {"- first after ^ is a member", "ab-c", "%[^-]%s", "tt", 2, {"ab", "-c"}},
        {"- last is a member", "a-b", "%[a-]%s", "tt", 2, {"a-", "b"}},
        {"ranges chain through a shared end", "abcdef", "%[a-c-e]%s", "tt", 2, {"abcde", "f"}},
        {"] first can start a range", "]^`a-", "%[]-a]%s", "tt", 2, {"]^`a", "-"}},
        {"- first can start a range", "-.a,", "%[--a]%s", "tt", 2, {"-.a", ","}},
        {"bytes above 127 compare unsigned",
         "\xe9\xff-",
         "%[\x80-\xff]%s",
         "tt",
         2,
         {"\xe9\xff", "-"}},
        {"%[] is open: its ] is a member", "]", "%[]", "t", 0, {}},
    });
}

TEST(ValueScanner, LiteralsAndWhiteSpace) {
    // A mismatch ends the scan but keeps the count so far: "5" against "%hu,%hu" assigns 5, meets
    // the end at the comma and returns 1. An ordinary literal doesn't skip white space, while %%
    // does. In "%5%%c%*%%c" both "%5%" and "%*%" match a percent sign, so the two c conversions
    // read a and b from "%a%b".
    runRows({
        {"literal matches itself", "a=5", "a=%hu", "u", 1, {"5"}},
        {"literal mismatch ends the scan", "a:5", "a=%hu", "u", 0, {}},
        {"literal does not skip white space", "a =5", "a=%hu", "u", 0, {}},
        {"format white space matches none", "a5", "a %hu", "u", 1, {"5"}},
        {"format white space matches a mixed run", "a \t\n\v 5", "a\n%c", "t", 1, {"5"}},
        {"literal after the last value meets the end", "5", "%hu,%hu", "uu", 1, {"5"}},
        {"trailing format white space at the end", "5", "%hu ", "u", 1, {"5"}},
        {"byte above 127 is a literal", "\xe9=7", "\xe9=%hu", "u", 1, {"7"}},
        {"%% matches a percent sign", "50%x", "%hu%%%s", "ut", 2, {"50", "x"}},
        {"%% skips white space first", "5 \t%x", "%hu%%%s", "ut", 2, {"5", "x"}},
        {"%% with width or * still matches %", "%a%b", "%5%%c%*%%c", "tt", 2, {"a", "b"}},
        {"%% mismatch ends the scan", "5x", "%hu%%%s", "ut", 1, {"5"}},
        {"%% at the end of the text", "5", "%hu%%", "u", 1, {"5"}},
    });
}

TEST(ValueScanner, Suppression) {
    // A suppressed conversion consumes text but neither takes a target nor counts in the result.
    // The cap of seven characters belongs to stored text only: "%*10s" on "abcdefghijkl" drops ten
    // letters and leaves "kl", where the cap would have left "hijkl". A suppressed conversion that
    // matches nothing still ends the scan.
    runRows({
        {"%*s consumes a word, needs no target", "abc def", "%*s%s", "t", 1, {"def"}},
        {"suppressed text keeps its own width", "abcdefghijkl mn", "%*10s%s", "t", 1, {"kl"}},
        {"%*5c consumes five", "abcdefg", "%*5c%s", "t", 1, {"fg"}},
        {"%*[...] consumes a long run", "aaaaaaaaaaab", "%*[a]%s", "t", 1, {"b"}},
        {"%*d consumes a number", "12 34", "%*d%hu", "u", 1, {"34"}},
        {"repeated * is one suppression", "12 34", "%**d%hu", "u", 1, {"34"}},
        {"suppressed value takes no target", "1 2", "%*hu%hu", "uu", 1, {"2"}},
        {"suppressed conversion that fails ends", "x 5", "%*d%hu", "u", 0, {}},
        {"suppressed U16-range check does not apply", "70000 5", "%*u%hu", "u", 1, {"5"}},
    });
}

// n, p and the floats have no destination of ours; suppressed, they need none and run as in C.
TEST(ValueScanner, SuppressedConversionsWithoutADestinationKind) {
    // What the next conversion gets shows where the suppressed one stopped. A float gives back
    // nothing it has consumed: from "1e+x" it takes "1e+" and leaves "x". After "inf" a further i
    // commits it to the whole word "infinity", so "infin" fails instead of leaving "in". From
    // "1..2" it takes "1." and leaves ".2", because a number has one point.
    runRows({
        {"%*n does nothing", "5 6", "%hu%*n%hu", "uu", 2, {"5", "6"}},
        {"%*n skips no white space", "5 x", "%hu%*n%c", "ut", 2, {"5", " "}},
        {"%*p reads a hex number", "0x1f 6", "%*p%hu", "u", 1, {"6"}},
        {"%*f reads a float and drops it", "1.5 2", "%*f%d", "i", 1, {"2"}},
        {"%*e with an exponent", "-1.5e+3x", "%*e%s", "t", 1, {"x"}},
        {"%*a takes a hex float", "0x1.8p-2x", "%*a%s", "t", 1, {"x"}},
        {"%*G in upper case", "2E5 x", "%*G%s", "t", 1, {"x"}},
        {"%*f takes inf and infinity", "inf INFINITY x", "%*f%*f%s", "t", 1, {"x"}},
        {"%*f takes nan without its parentheses", "nan(1)", "%*f%s", "t", 1, {"(1)"}},
        {"%*f ends at a second point", "1..2", "%*f%s", "t", 1, {".2"}},
        {"%*f keeps an exponent sign it cannot use", "1e+x", "%*f%s", "t", 1, {"x"}},
        {"%*f with a width", "12345", "%*3f%s", "t", 1, {"45"}},
        {"%*f that matches nothing ends the scan", "x 5", "%*f%hu", "u", 0, {}},
        {"%*f of a lone point ends the scan", ". 5", "%*f%hu", "u", 0, {}},
        {"%*a of a bare 0x ends the scan", "0x 5", "%*a%hu", "u", 0, {}},
        {"%*f of a cut infinity ends the scan", "infin 5", "%*f%hu", "u", 0, {}},
        {"%*f at the end of the text", "5", "%hu%*f", "u", 1, {"5"}},
    });
}

TEST(ValueScanner, FailuresEndTheScan) {
    // A failing directive stops the scan for good; it isn't skipped. In "%hu%n%hu" on "5 6" the %n
    // ends it after one value, so neither the I32 target nor the last U16 may be written.
    // Suppression doesn't rescue a wide or m conversion. A format cut off inside a directive keeps
    // the values assigned before it.
    runRows({
        {"text conversion into U16", "abc", "%s", "u", 0, {}},
        {"text conversion into I32", "abc", "%c", "i", 0, {}},
        {"integer into Text", "5", "%d", "t", 0, {}},
        {"wrong kind keeps what came before", "5 abc", "%hu%s", "uu", 1, {"5"}},
        {"no target left", "5 6", "%hu%hu", "u", 1, {"5"}},
        {"no target at all", "5", "%hu", "", 0, {}},
        {"%n", "5 6", "%hu%n%hu", "uiu", 1, {"5"}},
        {"%p", "0x10", "%p", "i", 0, {}},
        {"%f", "1.5", "%f", "i", 0, {}},
        {"%e", "1.5", "%e", "i", 0, {}},
        {"%g", "1.5", "%g", "i", 0, {}},
        {"%a", "abc", "%as", "t", 0, {}},
        {"%C", "ab", "%C", "t", 0, {}},
        {"%S", "ab", "%S", "t", 0, {}},
        {"wide %ls", "abc", "%ls", "t", 0, {}},
        {"wide %lc", "abc", "%lc", "t", 0, {}},
        {"wide %l[", "abc", "%l[a-c]", "t", 0, {}},
        {"wide %zs", "abc", "%zs", "t", 0, {}},
        {"suppressed wide", "abc def", "%*ls%s", "t", 0, {}},
        {"m modifier", "abc", "%ms", "t", 0, {}},
        {"suppressed m modifier", "abc def", "%*ms%s", "t", 0, {}},
        {"positional", "abc", "%1$s", "t", 0, {}},
        {"' flag", "5", "%'d", "i", 0, {}},
        {"unknown specifier", "5", "%y", "i", 0, {}},
        {"* after width is no specifier", "5", "%5*d", "i", 0, {}},
        {"lone % at the end", "5 6", "%hu %", "u", 1, {"5"}},
        {"width at the end", "5 6", "%hu %5", "u", 1, {"5"}},
        {"length at the end", "5 6", "%hu %hh", "uu", 1, {"5"}},
        {"unterminated scan set", "5 abc", "%hu %[abc", "ut", 1, {"5"}},
        {"scan set cut after ^", "5 abc", "%hu %[^", "ut", 1, {"5"}},
        {"U16 out of range ends before later ones", "70000 5", "%u%hu", "uu", 0, {}},
    });
}

TEST(ValueScanner, Integers) {
    // Results are compared as unsigned 32-bit decimals, so -12 appears as 4294967296 - 12 =
    // 4294967284. The width counts the sign and the prefix as well as the digits: "%3x" on "0x123"
    // spends it on "0x1", giving 1 and leaving "23". "%2i" on "0x12" takes just "0x", which reads
    // as 0 and leaves "12", while "%2x" on "-0x1" stops after "-0" and leaves "x1".
    runRows({
        {"d with signs", "-12 +7", "%d%d", "ii", 2, {"4294967284", "7"}},
        {"leading white space skipped", "\t\n 42", "%d", "i", 1, {"42"}},
        {"digits stop at a non-digit", "12ab", "%d%s", "it", 2, {"12", "ab"}},
        {"i reads hex", "0x1F", "%i", "i", 1, {"31"}},
        {"i reads octal", "-017", "%i", "i", 1, {"4294967281"}},
        {"i octal stops at 8", "089", "%i%s", "it", 2, {"0", "89"}},
        {"x takes a 0x prefix", "0x1f", "%x", "i", 1, {"31"}},
        {"X takes 0X and mixed case", "0XaB", "%X", "i", 1, {"171"}},
        {"x without prefix", "ff", "%x", "i", 1, {"255"}},
        {"o", "777", "%o", "i", 1, {"511"}},
        {"0x then no hex digit reads 0 and eats the x", "0xg", "%x%s", "it", 2, {"0", "g"}},
        {"0x at the end reads 0", "0x", "%i", "i", 1, {"0"}},
        {"-0x at the end reads 0", "-0x", "%x", "i", 1, {"0"}},
        {"d leaves 0x alone", "0x10", "%d%s", "it", 2, {"0", "x10"}},
        {"o leaves 0x alone", "0x10", "%o%s", "it", 2, {"0", "x10"}},
        {"lone - fails", "-", "%d", "i", 0, {}},
        {"sign then space fails", "+ 5", "%d", "i", 0, {}},
        {"width counts the sign", "-123", "%2d%s", "it", 2, {"4294967295", "23"}},
        {"width of 1 spent on the sign", "+5", "%1d", "i", 0, {}},
        {"width counts the prefix", "0x123", "%3x%s", "it", 2, {"1", "23"}},
        {"width ending on the x eats it", "0x12", "%2i%s", "it", 2, {"0", "12"}},
        {"width ending after the 0 leaves the x", "-0x1", "%2x%s", "it", 2, {"0", "x1"}},
        {"u negates a minus", "-1", "%u", "i", 1, {"4294967295"}},
        {"every wide length reads 64 bits",
         "1 2 3 4 5 6 7",
         "%jd%zd%td%qd%Ld%lld%li",
         "iiiiiii",
         7,
         {"1", "2", "3", "4", "5", "6", "7"}},
    });
}

// Two rules meet here. The h and hh lengths wrap: 70000 - 65536 = 4464 for %hu, and 300 - 256 = 44
// for %hhu. Without them a U16 target takes only 0 to 65535 and otherwise ends the scan, whereas
// an I32 target keeps the low 32 bits, so 4294967297 becomes 1.
TEST(ValueScanner, Narrowing) {
    // Saturation to 64 bits comes before narrowing. LONG_MAX has its low 32 bits all set, giving
    // 4294967295, and LONG_MIN has them all clear, giving 0. So 9223372036854775808, one above
    // LONG_MAX, must give 4294967295 and not 0. For %lu an in-range magnitude is negated modulo
    // 2^64, which turns -18446744073709551615 into 1, but a saturated one stays ULONG_MAX despite
    // its minus sign.
    runRows({
        {"%hu of -1", "-1", "%hu", "u", 1, {"65535"}},
        {"%hu of 70000", "70000", "%hu", "u", 1, {"4464"}},
        {"%hd of 70000", "70000", "%hd", "u", 1, {"4464"}},
        {"%hhu of 300", "300", "%hhu", "u", 1, {"44"}},
        {"%hhd of -1 zero-extended in U16", "-1", "%hhd", "u", 1, {"255"}},
        {"U16 takes 65535", "65535", "%u", "u", 1, {"65535"}},
        {"U16 takes 0", "0", "%d", "u", 1, {"0"}},
        {"U16 rejects 65536", "65536", "%u", "u", 0, {}},
        {"U16 rejects negative %d", "-1", "%d", "u", 0, {}},
        {"U16 rejects %u of -1 (ULONG_MAX)", "-1", "%u", "u", 0, {}},
        {"U16 rejects a saturated %ld", "99999999999999999999", "%ld", "u", 0, {}},
        {"U16 takes a %lu negated back into range", "-18446744073709551615", "%lu", "u", 1, {"1"}},
        {"U16 takes -0", "-0", "%ld", "u", 1, {"0"}},
        {"U16 takes 0xffff", "0xffff", "%x", "u", 1, {"65535"}},
        {"U16 rejects 0x10000 with ll", "0x10000", "%llx", "u", 0, {}},
        {"I32 keeps the low 32 bits", "4294967297", "%d", "i", 1, {"1"}},
        {"I32 -1 as bit pattern", "-1", "%d", "i", 1, {"4294967295"}},
        {"I32 %hd zero-extended", "-1", "%hd", "i", 1, {"65535"}},
        {"I32 %hhd zero-extended", "-2", "%hhd", "i", 1, {"254"}},
        {"I32 %x low 32 bits", "0x123456789", "%x", "i", 1, {"591751049"}},
        {"I32 %ld saturates to LONG_MAX", "99999999999999999999", "%ld", "i", 1, {"4294967295"}},
        {"I32 %ld saturates to LONG_MIN", "-99999999999999999999", "%ld", "i", 1, {"0"}},
        {"I32 %d saturates before narrowing", "9223372036854775808", "%d", "i", 1, {"4294967295"}},
        {"I32 %lu saturates to ULONG_MAX", "-99999999999999999999", "%lu", "i", 1, {"4294967295"}},
        {"I32 LONG_MIN exactly", "-9223372036854775808", "%ld", "i", 1, {"0"}},
        {"I32 LONG_MIN + 1", "-9223372036854775807", "%ld", "i", 1, {"1"}},
    });
}

TEST(ValueScanner, TextWidthIsCapped) {
    // The cap limits what is consumed as well as what is stored. "%20s" on twelve letters takes
    // seven, and the following %s goes on with "hijkl". For c the limit is also seven, which keeps
    // the last byte of the zeroed buffer NUL.
    runRows({
        {"%20s writes 7 and a NUL", "abcdefghijkl", "%20s%s", "tt", 2, {"abcdefg", "hijkl"}},
        {"%s without width writes 7", "abcdefghij", "%s", "t", 1, {"abcdefg"}},
        {"%100[a-z] writes 7", "abcdefghij", "%100[a-z]", "t", 1, {"abcdefg"}},
        {"%9c writes 7", "abcdefghij", "%9c%s", "tt", 2, {"abcdefg", "hij"}},
        {"%7s fills exactly", "abcdefg", "%7s", "t", 1, {"abcdefg"}},
        {"width past INT_MAX on s is still capped",
         "abcdefghij",
         "%99999999999s",
         "t",
         1,
         {"abcdefg"}},
    });
}

TEST(ValueScanner, NulEndsEitherRange) {
    // The s suffix matters: without it the conversion to std::string would stop at the first NUL,
    // and the bytes behind it would never reach the scanner. In "a\0b" the "%2c" stores the one
    // character before the NUL and counts, then the next c finds the text ended.
    runRows({
        {"NUL in the text ends s", "ab\0cd"s, "%s%s", "tt", 1, {"ab"}},
        {"NUL in the text ends a negated set", "ab\0cd"s, "%[^x]", "t", 1, {"ab"}},
        {"NUL in the text ends c", "a\0b"s, "%2c%c", "tt", 1, {"a"}},
        {"NUL in the text ends a literal match", "a\0b"s, "a%c", "t", 0, {}},
        {"NUL in the text is no white space", "5\0 6"s, "%hu %hu", "uu", 1, {"5"}},
        {"NUL in the format ends it", "5 6", "%hu\0%hu"s, "uu", 1, {"5"}},
        {"NUL inside a scan set leaves it open", "a]", "%[a\0]"s, "t", 0, {}},
    });
}

// The caller zeroes buffers, which would hide whether a NUL is written; here they hold an
// older value, so s and [ must end what they store with a NUL and c must not write one.
TEST(ValueScanner, OnlySAndSetWriteTheirNul) {
    // Each expected value is the full eight bytes. For input "ab" the byte at index 2 decides: NUL
    // after s and [, still Q after c. The Qs behind it show that nothing pads the rest of the
    // buffer.
    const struct {
        const char* format;
        std::string want;
    } rows[] = {
        {"%s", "ab\0QQQQ\0"s},     // s terminates
        {"%[ab]", "ab\0QQQQ\0"s},  // [ terminates
        {"%2c", "abQQQQQ\0"s},     // c writes exactly its characters
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        char buf[kScanTextSize] = {'Q', 'Q', 'Q', 'Q', 'Q', 'Q', 'Q', '\0'};
        const ScanTarget target{ScanTarget::Kind::Text, buf};
        // Targets can't be used here because it zeroes its buffers. This call goes through the
        // string_view form, with a single hand-made target.
        EXPECT_EQ(tarvo::scanValue("ab", row.format, &target, 1), 1);
        EXPECT_EQ(std::string(buf, sizeof buf), row.want);
    }
}

TEST(ValueScanner, ReadsOnlyInsideTheRanges) {
    // Both strings go on past the ranges given below, with characters that would be valid input. A
    // scanner that ignored the end of the text would read 123456, which wraps to 57920 in 16 bits
    // instead of 123.
    const std::string text = "123456";
    const std::string format = "%hu%hu";
    std::uint16_t a = kU16Untouched;
    std::uint16_t b = kU16Untouched;
    ScanTarget targets[2] = {{ScanTarget::Kind::U16, nullptr, &a, nullptr},
                             {ScanTarget::Kind::U16, nullptr, &b, nullptr}};
    // Text cut after three digits, format after the first conversion.
    EXPECT_EQ(tarvo::scanValue(text.data(), text.data() + 3, format.data(), format.data() + 3,
                               targets, 2),
              1);
    EXPECT_EQ(a, 123);
    EXPECT_EQ(b, kU16Untouched);
    // The string_view form takes the same ranges.
    EXPECT_EQ(tarvo::scanValue(std::string_view(text).substr(0, 2), "%hu", targets + 1, 1), 1);
    EXPECT_EQ(b, 12);
}

TEST(ValueScanner, TargetWithoutPointerEndsScan) {
    // The text "12" satisfies all three conversions, so the missing pointer is the only thing that
    // can bring the result down to 0.
    const std::vector<std::pair<ScanTarget::Kind, const char*>> rows = {
        {ScanTarget::Kind::Text, "%s"},  // text conversion, no buffer
        {ScanTarget::Kind::U16, "%hu"},  // U16, no destination
        {ScanTarget::Kind::I32, "%d"},   // I32, no destination
    };
    for (const auto& [kind, format] : rows) {
        SCOPED_TRACE(format);
        const ScanTarget target{kind};
        EXPECT_EQ(tarvo::scanValue("12", format, &target, 1), 0);
    }
}

// ---- Comparison with this machine's sscanf ----

// What sscanf writes for a conversion, and so how our result is compared with it.
enum class Theirs { Text, UShort, UChar, Long, ULong };

// Must equal the number of pointers passed to sscanf in compareWithSscanf(). CaseMaker stays below
// it: a case has at most seven pieces, and a piece adds at most one destination.
constexpr std::size_t kMaxDest = 8;

// Destinations on the sscanf side. They are passed as void* since the types vary per case;
// every one is a pointer to the type its conversion stores, as sscanf needs.
struct TheirSlot {
    // Same size and same zero fill as our text targets, so the two buffers can be compared whole.
    // A stored conversion in a sscanf format must therefore be at most seven wide.
    char text[kScanTextSize] = {};
    unsigned short us = 0;
    unsigned char uc = 0;
    long l = 0;
    unsigned long ul = 0;
    // The address points into this object, so the slot has to stay where it is until its result
    // has been read.
    void* pointer(Theirs t) {
        switch (t) {
            case Theirs::Text:
                return text;
            case Theirs::UShort:
                return &us;
            case Theirs::UChar:
                return &uc;
            case Theirs::Long:
                return &l;
            case Theirs::ULong:
                return &ul;
        }
        return nullptr;
    }
};

// One input for both scanners. kinds and dest run in parallel, with one entry for each conversion
// that isn't suppressed. They vary independently: an "%hu" stores an unsigned short on the sscanf
// side but may go to a U16 or an I32 on ours.
struct Case {
    std::string text;
    std::string ours;    // format given to scanValue
    std::string theirs;  // format given to sscanf, with 'l' added where ours has no length
    std::string kinds;   // our targets, see Targets
    std::vector<Theirs> dest;
};

// Runs both scanners on c and compares the counts and every assigned destination.
void compareWithSscanf(const Case& c) {
    SCOPED_TRACE("format " + escaped(c.ours) + " (sscanf " + escaped(c.theirs) + ") text " +
                 escaped(c.text));
    // These stop the case before anything is indexed. More destinations than slots would run past
    // the arrays, and the loops below use one index for both kinds and dest.
    ASSERT_LE(c.dest.size(), kMaxDest);
    ASSERT_EQ(c.dest.size(), c.kinds.size());
    std::array<TheirSlot, kMaxDest> slots{};
    std::array<void*, kMaxDest> p{};
    for (std::size_t i = 0; i < kMaxDest; ++i) {
        // Positions without a conversion get a valid pointer as well, since the call below always
        // passes all eight. sscanf ignores the ones its format doesn't use.
        p[i] = slots[i].pointer(i < c.dest.size() ? c.dest[i] : Theirs::Text);
    }
    // c_str() makes sscanf stop at the first NUL, while our scan gets the whole string. Both see
    // the same input because our scanner also treats a NUL as the end.
    int theirCount = std::sscanf(c.text.c_str(), c.theirs.c_str(), p[0], p[1], p[2], p[3], p[4],
                                 p[5], p[6], p[7]);
    if (theirCount < 0) {
        theirCount = 0;  // EOF: we return 0 for "nothing assigned"
    }

    // Our scan stops where an unmodified value does not fit a U16; sscanf goes on.
    int expected = theirCount;
    // Finds the first value that our U16 range check refuses. With "70000 5" and "%u%d" into a U16
    // and an I32, sscanf reports 2 but we must report 0, as the first value already ends our scan.
    for (int i = 0; i < theirCount; ++i) {
        if (c.kinds[i] != 'u') {
            continue;
        }
        const TheirSlot& s = slots[i];
        // A signed value needs both bounds. An unsigned one needs only the upper bound, because %u
        // of -1 arrives as ULONG_MAX and fails it. The h and hh results always fit, since sscanf
        // has already narrowed them.
        const bool fits = (c.dest[i] == Theirs::Long && s.l >= 0 && s.l <= 65535) ||
                          (c.dest[i] == Theirs::ULong && s.ul <= 65535) ||
                          c.dest[i] == Theirs::UShort || c.dest[i] == Theirs::UChar;
        if (!fits) {
            expected = i;
            break;
        }
    }

    const Targets targets(c.kinds);
    EXPECT_EQ(scan(c.text, c.ours, targets), expected);
    targets.expectSound();
    for (std::size_t i = 0; i < c.dest.size(); ++i) {
        if (static_cast<int>(i) >= expected) {
            // sscanf may well have written its own copy of this value, but our scan ended earlier
            // and must have left the target alone.
            EXPECT_TRUE(targets.untouched(i)) << "target " << i << " written";
            continue;
        }
        const TheirSlot& s = slots[i];
        std::uint64_t want = 0;
        switch (c.dest[i]) {
            case Theirs::Text:
                // Compares all the bytes, not just up to the terminator. Both buffers began as
                // zeros, so a missing or extra character shows wherever it is.
                EXPECT_EQ(std::memcmp(targets.text(i), s.text, kScanTextSize), 0)
                    << "target " << i << ": ours " << escaped(std::string(targets.text(i), 8))
                    << " sscanf " << escaped(std::string(s.text, 8));
                continue;
            case Theirs::UShort:
                want = s.us;
                break;
            case Theirs::UChar:
                want = s.uc;
                break;
            case Theirs::Long:
                // The conversion keeps the two's complement bits, so after narrowing to 32 bits
                // -12 is 4294967284, the same value our I32 target holds.
                want = static_cast<std::uint64_t>(s.l);
                break;
            case Theirs::ULong:
                want = s.ul;
                break;
        }
        if (c.kinds[i] == 'u') {
            // Nothing is lost in this cast: a value above 65535 has already lowered expected and
            // never gets here. For an I32 target the cast below does drop the upper half, as our
            // scan does.
            EXPECT_EQ(targets.u16(i), static_cast<std::uint16_t>(want)) << "target " << i;
        } else {
            EXPECT_EQ(targets.i32(i), static_cast<std::uint32_t>(want)) << "target " << i;
        }
    }
}

// Builds random cases from pieces that are safe for sscanf: text conversions at most 7 wide
// into char[8], integers into destinations of their own length. The text is made to mostly
// fit the format, with slips, so that scans get past their first directive.
class CaseMaker {
  public:
    explicit CaseMaker(std::uint32_t seed) : rng_(seed) {}

    // Every piece appends to the formats and to the text together, so the text lines up with the
    // format in order. All choices come from one generator, so adding or removing a single draw
    // changes every case after it.
    Case make() {
        Case c;
        // One to seven pieces, which keeps the destinations within kMaxDest.
        const std::size_t pieces = 1 + pick(7);
        for (std::size_t i = 0; i < pieces; ++i) {
            addPiece(c);
        }
        return c;
    }

  private:
    // mt19937's sequence is fixed by the standard, unlike the distributions.
    std::size_t pick(std::size_t n) { return rng_() % n; }
    // pick(100) yields 0 to 99, so 0 percent never happens and 100 percent always does.
    bool chance(std::size_t percent) { return pick(100) < percent; }
    template <typename T, std::size_t N>
    const T& oneOf(const T (&items)[N]) {
        // Each entry is equally likely, so listing one twice doubles its weight. Not meant for a
        // char array initialised from a string literal, because its closing NUL would be among the
        // choices.
        return items[pick(N)];
    }

    // For directives that read the same in both formats. Integers don't use it, as their sscanf
    // format may need an added length.
    void both(Case& c, const std::string& s) {
        c.ours += s;
        c.theirs += s;
    }

    void addPiece(Case& c) {
        // Out of ten draws, two give a literal, one white space, one a percent sign, three a text
        // conversion and three an integer.
        const std::size_t what = pick(10);
        if (what < 2) {
            addLiteral(c);
        } else if (what < 3) {
            addSpace(c);
        } else if (what < 4) {
            addPercent(c);
        } else if (what < 7) {
            addText(c);
        } else {
            addInteger(c);
        }
    }

    void addLiteral(Case& c) {
        // Must not contain '%', which would start a conversion in the format instead of standing
        // for itself.
        static const char kLiterals[] = {'a', '=', ':', ',', 'x', '-', ']', '0', '\xe9'};
        const char lit = oneOf(kLiterals);
        both(c, std::string(1, lit));
        c.text += chance(85) ? std::string(1, lit) : std::string(oneOf(kNoise));
    }

    void addSpace(Case& c) {
        static const char* const kFormat[] = {" ", "\t", "\n ", "  "};
        both(c, oneOf(kFormat));
        // May append nothing, which checks that white space in the format also matches an empty
        // run.
        c.text += oneOf(kSpaces);
    }

    void addPercent(Case& c) {
        // "%3%" and "%h%" match too, but the sanitizers' sscanf hook stops checking at them;
        // the table above covers them.
        static const char* const kFormat[] = {"%%", " %%", "%*%"};
        // The "x" makes a percent directive fail now and then; the other four entries match all
        // three formats.
        static const char* const kText[] = {"%", " %", "\t %", "%", "x"};
        both(c, oneOf(kFormat));
        c.text += oneOf(kText);
    }

    void addText(Case& c) {
        static const char kSpecifiers[] = {'c', 's', '['};
        static const char* const kSets[] = {"a-c",  "^ ",  "]a",        "^]",    "a-",
                                            "-a",   "c-a", "]-a",       "a-c-e", "^a-c",
                                            "0-9x", "^-",  "\x80-\xff", "^,=:",  "a^"};
        const char specifier = oneOf(kSpecifiers);
        const bool suppress = chance(20);
        std::string conv = chance(30) ? " %" : "%";
        if (suppress) {
            conv += '*';
        }
        // Suppressed conversions store nothing, so any width is safe there, none included.
        const std::size_t width = suppress ? pick(13) : 1 + pick(7);
        // Only a stored c may drop its width, because it then writes a single character. A stored
        // s or [ without one would let sscanf write past its buffer.
        if (width > 0 && !(specifier == 'c' && !suppress && chance(25))) {
            conv += std::to_string(width);
        }
        // h and hh on text would be ignored by both, but the sanitizers' sscanf hook stops
        // checking at them; the table above covers %hs.
        conv += specifier;
        if (specifier == '[') {
            conv += oneOf(kSets);
            conv += ']';
        }
        both(c, conv);
        if (!suppress) {
            // kinds and dest have to grow together, and only for conversions that store something.
            c.kinds += 't';
            c.dest.push_back(Theirs::Text);
        }
        if (chance(30)) {
            c.text += oneOf(kSpaces);
        }
        // Mostly letters that the sets take, now and then a character that ends a conversion.
        static const char kWordChars[] = "-]^,=:% 0123456789\t\xe9xyz";
        // Up to ten characters against a width of at most seven for stored text, so what is left
        // over often runs into the next directive.
        const std::size_t len = pick(11);
        for (std::size_t i = 0; i < len; ++i) {
            c.text += chance(75) ? static_cast<char>('a' + pick(5))
                                 : kWordChars[pick(sizeof kWordChars - 1)];
        }
        if (chance(50)) {
            c.text += ' ';
        }
    }

    void addInteger(Case& c) {
        static const char kSpecifiers[] = {'d', 'i', 'u', 'o', 'x', 'X'};
        static const char* const kLengths[] = {"",   "",  "h", "h", "hh", "l",
                                               "ll", "j", "z", "t", "L",  "q"};
        const char specifier = oneOf(kSpecifiers);
        const std::string length = oneOf(kLengths);
        const bool suppress = chance(15);
        // Decides whether sscanf is handed a long or an unsigned long, and with it which half of
        // the range check in compareWithSscanf() applies.
        const bool isSigned = specifier == 'd' || specifier == 'i';
        std::string head = chance(20) ? " %" : "%";
        if (suppress) {
            head += '*';
        }
        if (chance(35)) {
            head += std::to_string(1 + pick(6));
        }
        c.ours += head + length + specifier;
        // Unmodified values are read by sscanf into a long, the width we read them in.
        c.theirs += head + (length.empty() ? "l" : length) + specifier;
        if (!suppress) {
            // The target kind doesn't depend on the conversion, so a plain %d meets the U16 range
            // check and %hhd meets the zero-extension into an I32.
            c.kinds += chance(50) ? 'u' : 'i';
            if (length == "h") {
                c.dest.push_back(Theirs::UShort);
            } else if (length == "hh") {
                c.dest.push_back(Theirs::UChar);
            } else {
                // All lengths other than h and hh end up here, j, z, t, L and q among them. This
                // relies on long being as wide as the types those lengths store, as it is on
                // 64-bit Linux.
                c.dest.push_back(isSigned ? Theirs::Long : Theirs::ULong);
            }
        }
        if (chance(40)) {
            c.text += oneOf(kSpaces);
        }
        c.text += number(specifier);
    }

    // Mostly a number that specifier reads, with some sign, prefix and digits it stops at.
    std::string number(char specifier) {
        static const char* const kEdges[] = {"65535",
                                             "65536",
                                             "-1",
                                             "70000",
                                             "18446744073709551615",
                                             "18446744073709551616",
                                             "-9223372036854775808",
                                             "9223372036854775807",
                                             "9223372036854775808",
                                             "4294967296",
                                             "-0",
                                             "0x",
                                             "0xg",
                                             "-",
                                             "+",
                                             "0X1f",
                                             "-0x10",
                                             "077",
                                             "089",
                                             "0xffff"};
        // A quarter of the numbers come from the fixed list, which holds values at and just past
        // the 16-bit and 64-bit limits, bare signs and incomplete prefixes that random digits
        // would rarely hit.
        if (chance(25)) {
            return oneOf(kEdges);
        }
        static const char* const kSigns[] = {"", "", "-", "+"};
        static const char* const kPrefixes[] = {"", "", "0", "0x", "0X"};
        static const char kAnyDigit[] = "0123456789abcdefABCDEFgx";
        // For i, half the numbers use hex digits. Without a 0x prefix such a number stops early,
        // which is worth comparing too.
        const bool hex = specifier == 'x' || specifier == 'X' || (specifier == 'i' && chance(50));
        const char* const own = hex                ? "0123456789abcdefABCDEF"
                                : specifier == 'o' ? "01234567"
                                                   : "0123456789";
        std::string s = oneOf(kSigns);
        s += hex && chance(60) ? oneOf(kPrefixes) : "";
        const std::size_t ownCount = std::strlen(own);
        // Up to 22 digits, enough to pass 64 bits in each base: 2^64 has 20 digits in decimal, 17
        // in hex and 22 in octal.
        const std::size_t len = 1 + pick(22);
        for (std::size_t i = 0; i < len; ++i) {
            // About one digit in twelve comes from the mixed list, which can end the number early
            // or put an x or g in the middle. Subtracting 1 from sizeof leaves out the closing
            // NUL.
            s += chance(92) ? own[pick(ownCount)] : kAnyDigit[pick(sizeof kAnyDigit - 1)];
        }
        return s;
    }

    static constexpr const char* kNoise[] = {"b", " ", "", "%", "9"};
    // The empty entry means that a place for white space may get none. The others cover all six
    // white space characters between them.
    static constexpr const char* kSpaces[] = {"", " ", "\t\t", "\n ", "\v\f\r"};
    std::mt19937 rng_;
};

TEST(ValueScannerVsSscanf, RandomFormats) {
    // One maker serves all the cases, and its fixed seed gives the same sequence on every run, so
    // a failure can be reproduced.
    CaseMaker maker(20240611u);
    for (int i = 0; i < 5000; ++i) {
        compareWithSscanf(maker.make());
    }
}

// Every short scan set body over the characters with a meaning inside [...], against texts of
// the same characters; what glibc makes of ranges and of ] and - at the ends shows here.
TEST(ValueScannerVsSscanf, AllShortScanSets) {
    static const char kChars[] = {'a', 'c', '-', ']', '^'};
    static const char* const kTexts[] = {"abc-]^", "]-^cab", "-a", "^]c", "cab", "b-", "`_"};
    std::vector<std::string> bodies = {""};
    // Builds the bodies length by length. The range from first to last holds those of the previous
    // length, and each is extended by every character: 1 empty body, then 5, 25, 125 and 625, or
    // 781 in all. last is taken before the inner loop because bodies grows while it runs.
    for (std::size_t first = 0, len = 1; len <= 4; ++len) {
        const std::size_t last = bodies.size();
        for (std::size_t i = first; i < last; ++i) {
            for (const char ch : kChars) {
                bodies.push_back(bodies[i] + ch);
            }
        }
        first = last;
    }
    for (const std::string& body : bodies) {
        // A ] inside the body may close the set early, which turns the rest into literals. An
        // empty body or a lone ^ makes the closing ] a member, so the set stays open. Both
        // scanners have to agree on those formats as well. The widths of 7 keep sscanf inside its
        // buffers.
        const std::string format = "%7[" + body + "]%7s";
        for (const char* text : kTexts) {
            compareWithSscanf({text, format, format, "tt", {Theirs::Text, Theirs::Text}});
        }
    }
}

// Suppressed floats and pointers over texts that probe where each reading stops: signs, points,
// exponents, hex floats, inf and nan, cut short by the text or by a width.
TEST(ValueScannerVsSscanf, SuppressedFloatsAndPointers) {
    static const char* const kSigns[] = {"", "-", "+"};
    static const char* const kBodies[] = {
        "",         "1",         "1.5", ".5",     ".",   "1e", "1e+", "1e-5",  "1E5",     "1e5e6",
        "1e5.3",    "1..2",      "0",   "00",     "0e",  "0x", "0x1", "0X1P3", "0x1.8p-", "0x.p1",
        "0xe+1",    "0xep1",     "0xg", "0x0x",   "1p5", "e5", "inf", "INF",   "infin",   "infinit",
        "iNfInItY", "infinityx", "nan", "NaN(1)", "na",  "n",  "i",   "0.e1",  "9,5",     " 7"};
    static const char* const kWidths[] = {"", "1", "2", "3", "4", "5", "8"};
    static const char kSpecifiers[] = {'f', 'e', 'g', 'a', 'E', 'F', 'G', 'A', 'p'};
    for (const char* sign : kSigns) {
        for (const char* body : kBodies) {
            // The z can't continue any of these numbers, so it marks the end of the body, and the
            // %7s in the format picks up whatever the suppressed conversion left. For "1..2z"
            // without a width, %*f takes "1." and the target shows ".2z".
            const std::string text = std::string(sign) + body + "z";
            for (const char* width : kWidths) {
                for (const char specifier : kSpecifiers) {
                    const std::string format = std::string("%*") + width + specifier + "%7s";
                    compareWithSscanf({text, format, format, "t", {Theirs::Text}});
                }
            }
        }
    }
}

// Every combination of sign, base prefix, digits and width for each integer conversion.
TEST(ValueScannerVsSscanf, AllShortNumbers) {
    static const char* const kSigns[] = {"", "-", "+"};
    static const char* const kPrefixes[] = {"", "0", "0x", "0X", "00"};
    static const char* const kDigits[] = {"", "7", "9", "f", "g", "12", "1f", "0"};
    static const char* const kWidths[] = {"", "1", "2", "3", "4"};
    static const char kSpecifiers[] = {'d', 'i', 'u', 'o', 'x', 'X'};
    for (const char* sign : kSigns) {
        for (const char* prefix : kPrefixes) {
            for (const char* digits : kDigits) {
                // z is no digit in any base, so the number has to stop there at the latest. The
                // text read after it shows how much of the sign, prefix and digits was consumed.
                const std::string text = std::string(sign) + prefix + digits + "z";
                for (const char* width : kWidths) {
                    for (const char specifier : kSpecifiers) {
                        // The h keeps sscanf's destination an unsigned short and avoids the U16
                        // range check, so both counts should agree directly. As an example, "%2hx"
                        // on "0x1z" spends its width on "0x", gives 0 and leaves "1z".
                        const std::string format =
                            std::string("%") + width + "h" + specifier + "%7s";
                        compareWithSscanf(
                            {text, format, format, "ut", {Theirs::UShort, Theirs::Text}});
                    }
                }
            }
        }
    }
}

// "%s" and "%hu" take a shortcut past the format reader. Over texts that probe where each one
// stops (blanks, signs, prefixes, the 7-character cap, 16-bit wrap and 64-bit saturation, NUL)
// and every target list, the shortcut gives what the general path gives, and what sscanf gives.
TEST(ValueScannerVsSscanf, ShortcutFormatsMatchTheGeneralPath) {
    // The last text is three bytes: '1', NUL and '2'. An octal escape takes at most three digits,
    // so "\0002" is a NUL followed by the digit 2, and the explicit length keeps what follows the
    // NUL.
    static const std::string kTexts[] = {
        "",       " ",     "7",        " \t\n42",  "-1",         "+5",
        "0x10",   "00017", "65535",    "65536",    "4294967297", "99999999999999999999",
        "-65537", "abc",   "abcdefgh", "abcdefg",  "  ab cd",    "TRUE FALSE",
        "12abc",  "-",     "+",        "\xff\x80", "\v\f\r9z",   std::string("1\0002", 3)};
    // The lists include the wrong kind for each format, no target at all, and one target too many,
    // which must stay untouched.
    static const char* const kKinds[] = {"t", "u", "i", "", "tt", "ut", "it", "uu"};
    // A NUL ends a format as it ends a C string: what follows it is never read.
    static const std::string kFormats[] = {"%s", "%hu", std::string("%s\0%d", 5),
                                           std::string("%hu\0%s", 6)};
    for (const std::string& format : kFormats) {
        for (const std::string& text : kTexts) {
            for (const char* kinds : kKinds) {
                SCOPED_TRACE(escaped(format) + " text " + escaped(text) + " targets " + kinds);
                // Each path gets targets of its own, so neither can pass on what the other wrote.
                const Targets shortcut(kinds);
                const Targets general(kinds);
                const ExactBuffer t(text);
                const ExactBuffer f(format);
                const int a = tarvo::scanValue(t.begin(), t.end(), f.begin(), f.end(),
                                               shortcut.data(), shortcut.size());
                const int b = tarvo::detail::scanValueGeneral(
                    t.begin(), t.end(), f.begin(), f.end(), general.data(), general.size());
                EXPECT_EQ(a, b);
                for (std::size_t i = 0; i < shortcut.size(); ++i) {
                    // Compares unassigned targets as well. They hold the same preset on both
                    // sides, so a stray write by one path makes them differ.
                    EXPECT_EQ(shortcut.result(i), general.result(i)) << "target " << i;
                }
                shortcut.expectSound();
            }
            // sscanf's %s has no cap of its own: it is given the cap our text targets have.
            if (format.rfind("%s", 0) == 0) {
                // Our side still gets the format with everything behind its NUL, while sscanf gets
                // the plain equivalent. If our scanner read on past the NUL, the two could
                // disagree.
                compareWithSscanf({text, format, "%7s", "t", {Theirs::Text}});
            } else {
                compareWithSscanf({text, format, "%hu", "u", {Theirs::UShort}});
            }
        }
    }
}

// The entry for NUL-terminated texts gives what the range entry gives on the same bytes: its
// shortcut for "%s" reads the text without measuring it, every other format is measured first.
TEST(ValueScannerVsSscanf, CStringEntryMatchesTheRangeEntry) {
    static const char* const kTexts[] = {"",         " ",          "TRUE", "FALSE",  " \tNAND ",
                                         "abcdefgh", "TRUE FALSE", "42",   "0x1f 7", "%x"};
    static const char* const kFormats[] = {"%s", "%hu", "%s %s", "%3s", "%hx %d", "%%%s",
                                           "",   "%",   "%s%",   " %c", "%[A-Z]"};
    // Formats and kinds are crossed freely, so many combinations fail on purpose, and both entries
    // have to fail alike. A pair that fits is "%hx %d" with "ui": on "0x1f 7" it gives 31 and 7.
    static const char* const kKinds[] = {"t", "u", "tt", "ui", ""};
    for (const char* format : kFormats) {
        for (const char* text : kTexts) {
            for (const char* kinds : kKinds) {
                SCOPED_TRACE(std::string(format) + " text " + escaped(text) + " targets " + kinds);
                const Targets cstring(kinds);
                const Targets range(kinds);
                const int a = tarvo::scanCString(text, format, cstring.data(), cstring.size());
                // scan() copies the same bytes into a block with no NUL behind them. The two calls
                // agree only if one stops at the terminator and the other at the end of its range.
                const int b = scan(text, format, range);
                EXPECT_EQ(a, b);
                for (std::size_t i = 0; i < cstring.size(); ++i)
                    EXPECT_EQ(cstring.result(i), range.result(i)) << "target " << i;
                cstring.expectSound();
            }
        }
    }
}

}  // namespace
