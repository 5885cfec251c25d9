// Reading and writing hex text of byte sequences.
#include "host/input/Hex.hxx"

#include <gtest/gtest.h>

namespace {

// Pins down host::parseHex by a table of texts and host::toHex by its output for all 256 byte
// values, which is then read back. The table compares parsed bytes through toHex, so a fault in
// toHex can fail its rows as well; the second test checks that format on its own.
TEST(Hex, ParsesSeparatorsAndPrefixesAndStopsAtTheFirstFault) {
    struct Row {
        const char* text;
        bool ok;
        // After a fault, the bytes of the runs before it stay and those of the faulty run do not:
        // "01 0g" leaves 01, while "01;02" leaves nothing although its first two digits are good.
        const char* bytes;  // what `out` holds afterwards, as hex
        // Offsets count from 0. An odd run is reported at its first digit, a bad character at its
        // own place, and a bare 0x at the start of the prefix.
        const char* error;
        const char* why;
    } rows[] = {
        {"01 00 0f", true, "01 00 0F", "", "blanks, lower case"},
        {"01000F", true, "01 00 0F", "", "no separators at all"},
        {"0x01,0x00", true, "01 00", "", "0x per byte, commas"},
        {"0X0a, 0xFf\n\r\n\t10,,", true, "0A FF 10", "",
         "upper-case prefix, blank after comma, line breaks, tab, trailing commas"},
        {"0x0102", true, "01 02", "", "one prefix before several bytes"},
        {"", true, "", "", "no text is no bytes"},
        {" \n, ", true, "", "", "only separators"},
        {"01 00 0f 1", false, "01 00 0F", "hex text: odd number of digits at offset 9",
         "a lone digit at the end"},
        {"abc", false, "", "hex text: odd number of digits at offset 0",
         "odd run with nothing read before it"},
        {"01 0x123", false, "01", "hex text: odd number of digits at offset 5",
         "the offset is that of the digits after 0x"},
        {"01 0g", false, "01", "hex text: 'g' is not a hex digit at offset 4",
         "a letter beyond f inside a byte"},
        {"01;02", false, "", "hex text: ';' is not a hex digit at offset 2",
         "a separator we do not accept"},
        {"00x12", false, "", "hex text: 'x' is not a hex digit at offset 2",
         "0x counts as a prefix only at the start of a run"},
        {"01\x01", false, "", "hex text: \\x01 is not a hex digit at offset 2",
         "an unprintable character is shown by its code"},
        {"01 0x, 02", false, "01", "hex text: 0x without digits at offset 3",
         "a prefix with no digits"},
        {"0x", false, "", "hex text: 0x without digits at offset 0", "a prefix at the very end"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        std::vector<std::uint8_t> out{0xEE};  // stale contents must not survive
        // Good rows expect an empty error, so parseHex has to clear old text on success too.
        std::string error = "stale";
        EXPECT_EQ(host::parseHex(r.text, out, error), r.ok);
        EXPECT_EQ(host::toHex(out), r.bytes);
        EXPECT_EQ(error, r.error);
    }
}

TEST(Hex, WritesUpperCasePairsAndReadsThemBack) {
    std::vector<std::uint8_t> all;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<std::uint8_t>(b));
    const std::string text = host::toHex(all);
    // Twelve characters take in the blank after the fourth pair, so the separator is checked too.
    EXPECT_EQ(text.substr(0, 12), "00 01 02 03 ");
    EXPECT_EQ(text.substr(text.size() - 9), " FD FE FF");
    EXPECT_EQ(text.size(), 256u * 3 - 1);  // one blank between pairs, none at the ends

    std::vector<std::uint8_t> back;
    std::string error;
    ASSERT_TRUE(host::parseHex(text, back, error)) << error;
    EXPECT_EQ(back, all);
    EXPECT_EQ(host::toHex({}), "");
}

}  // namespace
