// Our own sentence for a JSON text that the parser refused: what is wrong, and what to write.
#include "host/input/JsonSyntax.hxx"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "host/input/JsonDocument.hxx"

namespace host {
namespace {

// Turns the parser's refusal of a JSON text into an offset and a sentence that says what to
// repair. describeJsonSyntaxError clamps the two offsets to the text, then chooses a sentence by
// phrases in the parser's own message: bad strings go to inText, bad words and numbers to badWord,
// and misplaced tokens are told apart by what the parser expected. The phrases follow the wording
// of nlohmann::json, so a changed wording there silently leads to a later, more general sentence.
// The helpers keep no state and read the text around the offset again to name what stands there.
constexpr std::size_t kWordBytes = 24;
constexpr const char* kValues =
    "a value (a number, a text in double quotes, true, false, null, [...] or {...})";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// These characters end a word in both directions: wordAt stops at them going forward,
// describeJsonSyntaxError going back.
bool isDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ':' || c == '[' ||
           c == ']' || c == '{' || c == '}' || c == '"';
}

// The word that starts at at: up to the next blank or bracket, at most kWordBytes of it.
std::string_view wordAt(std::string_view text, std::size_t at) {
    // at may equal text.size(), which gives an empty word; beyond that, substr throws
    // std::out_of_range. The limit counts bytes, so the cut can fall inside a UTF-8 character.
    std::size_t end = at;
    while (end < text.size() && end - at < kWordBytes && !isDelimiter(text[end]))
        ++end;
    return text.substr(at, end - at);
}

// The last character before at that is no blank; '\0' when there is none.
std::size_t previousSignificant(std::string_view text, std::size_t at) {
    // at stays one past the character under test, so the unsigned offset cannot drop below 0. The
    // result is an offset, not the character, and npos when only blanks come before; callers must
    // test for npos before they index.
    while (at > 0) {
        const char c = text[at - 1];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return at - 1;
        --at;
    }
    return std::string_view::npos;
}

// What stands at at, as "found ..." names it.
std::string foundAt(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return "the end of the text";
    const char c = text[at];
    if (c == '"')
        return "a text in double quotes";
    const std::string_view word = wordAt(text, at);
    // An empty word means that c is itself a delimiter, such as ']' or ',', so it is shown alone.
    if (word.empty())
        return fmt::format("'{}'", c);
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c)))
        return "the number " + std::string(word);
    return inQuotes(word);
}

// 0x123 as a JSON number, when the word is a hex number that fits 64 bits.
std::string decimalOfHex(std::string_view word) {
    const bool negative = !word.empty() && word[0] == '-';
    std::string_view digits = word.substr(negative ? 1 : 0);
    // At least one digit must follow "0x", and at most 16 may (18 characters with the prefix), so
    // value below cannot overflow. A word that wordAt cut at 24 bytes is still too long here, so
    // no shortened number is ever offered.
    if (digits.size() < 3 || digits.size() > 18 || digits[0] != '0' ||
        (digits[1] != 'x' && digits[1] != 'X'))
        return "";
    std::uint64_t value = 0;
    for (const char c : digits.substr(2)) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return "";
        const int d = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        // For 0x123 the value goes 1, 18, 291.
        value = value * 16 + static_cast<std::uint64_t>(d);
    }
    return fmt::format("{}{}", negative ? "-" : "", value);
}

// A ',' at comma right before the bracket that closes a list or an object.
JsonSyntaxError trailingComma(std::size_t comma, const char* container, const char* part) {
    return {comma, fmt::format("a ',' ends the {}; JSON allows no comma after the last {}, so "
                               "remove it",
                               container, part)};
}

JsonSyntaxError inText(std::size_t tokenStart, std::size_t failedAt, const std::string& detail) {
    // A missing quote shows only where the text ends, far from the cause, so this case points at
    // the opening quote; the others point at the place of failure.
    if (contains(detail, "missing closing quote"))
        return {tokenStart, "the text in double quotes that starts here has no closing '\"'"};
    if (contains(detail, "control character"))
        return {failedAt,
                "a line break or other control character inside a text in double "
                "quotes; write it as an escape, such as \\n or \\t"};
    if (contains(detail, "after backslash"))
        return {failedAt,
                "a '\\' before a character that JSON does not escape; write \\\\ for "
                "a backslash"};
    if (contains(detail, "UTF-8"))
        return {failedAt,
                "a byte that is no UTF-8 inside a text in double quotes; save the "
                "file as UTF-8"};
    return {failedAt, "a \\u escape that is not four hex digits, or half of a surrogate pair"};
}

JsonSyntaxError badWord(std::string_view text, std::size_t at, const std::string& detail) {
    const std::string_view word = wordAt(text, at);
    const char c = at < text.size() ? text[at] : '\0';
    // Tested before the key case, so that {'a': 1} is told about its quotes and not asked to put
    // quotes around 'a'.
    if (c == '\'')
        return {at, "a text in single quotes; JSON texts go in double quotes"};
    if (contains(detail, "object key"))
        return {at, fmt::format("expected a key in double quotes, found {}; write \"{}\"",
                                inQuotes(word), std::string(word))};
    const std::string decimal = decimalOfHex(word);
    if (!decimal.empty())
        return {at, fmt::format("{} is not a JSON number: JSON numbers are decimal, so write {}",
                                std::string(word), decimal)};
    // Takes words that begin like a number but are no hex, such as 12abc or a lone '-'.
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c)))
        return {at, fmt::format("{} is not a JSON number: write digits, such as 12, -3 or 0.5",
                                inQuotes(word))};
    return {at, fmt::format("{} is not a JSON value: write true, false or null in lower case, "
                            "or a text in double quotes",
                            inQuotes(word))};
}

}  // namespace

JsonSyntaxError describeJsonSyntaxError(std::string_view text, std::size_t tokenStart,
                                        std::size_t failedAt, const std::string& parserDetail) {
    // Both may point one past the text, where the parser met its end.
    failedAt = std::min(failedAt, text.size());
    // From here on tokenStart <= failedAt <= text.size(), which the indexing and wordAt calls
    // below rely on.
    tokenStart = std::min(tokenStart, failedAt);
    if (contains(parserDetail, "invalid string"))
        return inText(tokenStart, failedAt, parserDetail);
    // Must come before the tests on what was expected: the message for a bad word can carry an
    // "expected" part too, as for the key in {name: 1}.
    if (contains(parserDetail, "invalid literal") || contains(parserDetail, "invalid number")) {
        // The parser may have taken the word's first digits as a number of their own (the 0 of
        // 0x123): the word begins at the delimiter before them.
        std::size_t start = tokenStart;
        // In [0x123] the token that failed starts at the x; stepping back to the '[' gives the
        // whole word, which badWord can then convert to 291.
        while (start > 0 && tokenStart - start < kWordBytes && !isDelimiter(text[start - 1]))
            --start;
        return badWord(text, start, parserDetail);
    }
    if (contains(parserDetail, "number overflow"))
        return {tokenStart, fmt::format("the number {} is too large for any value",
                                        std::string(wordAt(text, tokenStart)))};

    // A token in the wrong place: the parser names what it expected.
    const std::size_t at = tokenStart;
    const std::string found = foundAt(text, at);
    const bool atEnd = at >= text.size();
    // '\0' at the end of the text matches neither the bracket nor the digit tests below.
    const char c = atEnd ? '\0' : text[at];
    const std::size_t before = previousSignificant(text, at);
    const bool afterComma = before != std::string_view::npos && text[before] == ',';
    // The last match is needed, because "unexpected " contains "expected " as well: "unexpected
    // end of input; expected '}'" must yield "'}'". The 9 is the length of "expected ".
    const std::size_t expectedAt = parserDetail.rfind("expected ");
    const std::string expected =
        expectedAt == std::string::npos ? "" : parserDetail.substr(expectedAt + 9);
    // The parser ends a number after a leading 0, so in [01] the 1 arrives as a second token.
    // Without this test the message would be "expected ',' or ']' after an element, found the
    // number 1".
    if (before != std::string_view::npos && before + 1 == at && text[before] == '0' &&
        std::isdigit(static_cast<unsigned char>(c)))
        return {before,
                "a JSON number does not begin with 0 before other digits; leave the "
                "leading zero out"};
    if (expected == "'[', '{', or a literal") {
        // In [1, 2,] the refused token is the ']' at offset 6, but the message points at the comma
        // at offset 5, which is what has to go.
        if (c == ']' && afterComma)
            return trailingComma(before, "list", "element");
        if (atEnd)
            return {at, fmt::format("the text ends where {} is expected", kValues)};
        return {at, fmt::format("expected {}, found {}", kValues, found)};
    }
    if (expected == "string literal") {
        if (c == '}' && afterComma)
            return trailingComma(before, "object", "member");
        if (atEnd)
            return {at,
                    "the text ends inside an object, where a key in double quotes or '}' is "
                    "expected"};
        return {at, fmt::format("expected a key in double quotes, found {}", found)};
    }
    if (expected == "':'")
        return {at, fmt::format("expected ':' between a key and its value, found {}", found)};
    if (expected == "'}'") {
        if (atEnd)
            return {at, "the text ends inside an object, where ',' or '}' is expected"};
        // fmt prints the doubled brace as a single '}'.
        return {at, fmt::format("expected ',' or '}}' after a member's value, found {}", found)};
    }
    if (expected == "']'") {
        if (atEnd)
            return {at, "the text ends inside a list, where ',' or ']' is expected"};
        return {at, fmt::format("expected ',' or ']' after an element, found {}", found)};
    }
    // Must follow the branches above: "unexpected end of input" contains this phrase too, and
    // those branches have already returned for a text that ends too early.
    if (contains(parserDetail, "end of input"))
        return {at, fmt::format("expected the end of the text after the value, found {}", found)};
    return {failedAt, fmt::format("found {} where JSON does not allow it", found)};
}

}  // namespace host
