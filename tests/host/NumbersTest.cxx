// The reader of whole numbers typed on the command line, at the edges of its ranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "host/input/Numbers.hxx"

namespace {

constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

TEST(Numbers, WholeNumbersInRangeAndNothingElse) {
    struct Row {
        const char* text;
        std::uint64_t max;
        std::optional<std::uint64_t> value;  // empty: refused
    } rows[] = {
        {"0", 0, 0},                                     // the smallest range
        {"7", 5, std::nullopt},                          // a digit past a small max, no wrap-around
        {"65535", 0xFFFF, 0xFFFF},                       // the largest value
        {"65536", 0xFFFF, std::nullopt},                 // one past it
        {"0xFFFF", 0xFFFF, 0xFFFF},                      // hex, upper-case digits
        {"0X1f", 0xFFFF, 0x1F},                          // 0X and lower-case digits
        {"0x10000", 0xFFFF, std::nullopt},               // one past in hex
        {"18446744073709551615", kMax64, kMax64},        // the largest of 64 bits
        {"18446744073709551616", kMax64, std::nullopt},  // one past 64 bits, no overflow
        {"0x10000000000000000", kMax64, std::nullopt},   // the same in hex
        {"000000000000000000000001", kMax64, 1},         // leading zeros are no overflow
        {"", kMax64, std::nullopt},                      // no digits
        {"0x", kMax64, std::nullopt},                    // a prefix without digits
        {"-1", kMax64, std::nullopt},                    // a sign
        {"+1", kMax64, std::nullopt},
        {" 1", kMax64, std::nullopt},    // blanks
        {"1e3", kMax64, std::nullopt},   // other characters
        {"12ab", kMax64, std::nullopt},  // hex digits without 0x
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(host::parseUnsigned(row.text, row.max), row.value);
    }
}

}  // namespace
