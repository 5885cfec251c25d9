// Strict readings of texts as numbers and truth values, shared by the value conversions.
#include "ValueText.hxx"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform_detail {
namespace {
// Reads texts strictly as numbers or truth values and formats doubles. The number parsers trim
// first and refuse any leftover character; all parsers write out only on success, so a failed
// reading leaves it untouched.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trimmed(const std::string& text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isSpace(text[b]))
        ++b;
    while (e > b && isSpace(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}
}  // namespace

bool parseInteger(const std::string& text, std::int32_t& out) {
    const std::string t = trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    if (i == t.size())
        return false;
    std::int64_t value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        value = value * 10 + (t[i] - '0');
        // 2^31 itself passes, because "-2147483648" needs it; checking after each digit keeps long
        // texts from overflowing the 64-bit value.
        if (value > std::int64_t{1} << 31)
            return false;
    }
    if (negative)
        value = -value;
    // Without a minus sign, "2147483648" gets this far and is refused here.
    if (value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool parseDouble(const std::string& text, double& out) {
    const std::string t = trimmed(text);
    if (t.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(t.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves end short; it also reads
    // "inf" and "nan", which isfinite refuses.
    if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Nothing is trimmed here: " 1" is no bit, though parseInteger reads it as 1.
bool parseBit(const std::string& text, bool& out) {
    if (text == "TRUE" || text == "1") {
        out = true;
        return true;
    }
    if (text == "FALSE" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

std::string formatDouble(double value) {
    char buf[64];
    // 17 significant digits restore any finite double; 0.1 already matches at precision 1.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value)
            break;
    }
    return buf;
}
}  // namespace platform_detail
