// Turns script text into tokens with their places, one at a time as the parser asks.
#include "host/ctrl/Lexer.hxx"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host::ctrl {
namespace {

// Longest first, so that the first match is the longest one.
const char* const kPuncts[] = {
    "<<=", ">>=", "...", "::", "&&", "||", "==", "!=", "<=", ">=", "<<", ">>",
    "++",  "--",  "+=",  "-=", "*=", "/=", "%=", "&=", "|=", "^=", "+",  "-",
    "*",   "/",   "%",   "&",  "|",  "^",  "~",  "!",  "<",  ">",  "=",  "?",
    ":",   ";",   ",",   ".",  "(",  ")",  "[",  "]",  "{",  "}"};

// Bytes of 0x80 and above count as no letter, so UTF-8 text may stand in strings and comments,
// while in a name it falls through to punct() and is refused.
bool isIdentStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isHex(unsigned char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The caller must have checked c with isHex() or isDigit(). Setting bit 0x20 turns 'A' to 'F' into
// lower case: 'B' is 0x42, becomes 0x62 and gives 0x62 - 0x61 + 10 = 11.
int hexValue(unsigned char c) {
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

}  // namespace

// The mark is jumped by setting i_ and not by advance(), so that the first character behind it is
// still column 1.
Lexer::Lexer(const std::string& text, int file, const std::string& fileName)
    : s_(text), fileName_(fileName), file_(file) {
    // A byte-order mark that an editor put in front says only that the text is UTF-8.
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0)
        i_ = 3;
}

// The first character picks the scanner, except for '.', which needs the one after it: .5 is a
// number, a lone . a punctuator. Each branch leaves i_ just behind its token, where the next call
// goes on.
Token Lexer::next() {
    for (;;) {
        skipBlanks();
        Token t;
        t.pos = here();
        // A new Token has the kind End, and i_ stays at the end, so further calls give End again.
        if (i_ >= s_.size())
            return t;
        const unsigned char c = at(i_);
        if (c == '#') {
            directive(t);
            return t;
        }
        if (isIdentStart(c)) {
            const std::size_t b = i_;
            while (i_ < s_.size() && (isIdentStart(at(i_)) || isDigit(at(i_))))
                advance();
            t.kind = Tok::Ident;
            t.text = s_.substr(b, i_ - b);
            // Both names become plain constants here, so the parser needs no case for them;
            // intType keeps its default, Int.
            if (t.text == "__LINE__") {
                t.kind = Tok::Int;
                t.ival = t.pos.line;
            } else if (t.text == "__FILE__") {
                t.kind = Tok::String;
                t.text = fileName_;
            }
        } else if (isDigit(c) || (c == '.' && i_ + 1 < s_.size() && isDigit(at(i_ + 1)))) {
            number(t);
        } else if (c == '"') {
            t.kind = Tok::String;
            t.text = quoted('"', t.pos);
        } else if (c == '\'') {
            const std::string v = quoted('\'', t.pos);
            // The size is in bytes after decoding: '\n' and '\x41' pass, while '' and a letter
            // that takes two bytes in UTF-8 are refused.
            if (v.size() != 1)
                refuse(t.pos, "a char literal holds exactly one character");
            t.kind = Tok::Char;
            // The cast keeps bytes above 0x7F positive where char is signed: '\xFF' gives 255, not
            // -1.
            t.ival = static_cast<unsigned char>(v[0]);
        } else {
            punct(t);
        }
        return t;
    }
}

// After the constructor i_ moves only through here, which keeps line_ and col_ in step with it. i_
// must be below s_.size(). Columns count bytes, so a tab is one column and a two-byte letter is
// two.
void Lexer::advance() {
    if (s_[i_] == '\n') {
        ++line_;
        col_ = 1;
    } else {
        ++col_;
    }
    ++i_;
}

// Near the end of the text compare() sees fewer characters than p has and reports a difference, so
// callers need no length check of their own.
bool Lexer::startsWith(const char* p) const {
    return s_.compare(i_, std::strlen(p), p) == 0;
}

void Lexer::skipBlanks() {
    while (i_ < s_.size()) {
        const unsigned char c = at(i_);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            advance();
        } else if (startsWith("//")) {
            while (i_ < s_.size() && s_[i_] != '\n')
                advance();
        } else if (startsWith("/*")) {
            const Pos open = here();
            advance();
            advance();
            while (i_ < s_.size() && !startsWith("*/"))
                advance();
            if (i_ >= s_.size())
                refuse(open, "the comment is not closed; expected '*/'");
            advance();
            advance();
        } else {
            return;
        }
    }
}

// #uses "library" names a library to load; every other directive is outside the language
// that tarvo run knows.
void Lexer::directive(Token& t) {
    // Passes the '#'. Spaces and tabs may stand between the word and the quote, but no newline and
    // no comment.
    advance();
    const std::size_t b = i_;
    while (i_ < s_.size() && isIdentStart(at(i_)))
        advance();
    const std::string word = s_.substr(b, i_ - b);
    if (word != "uses")
        refuse(t.pos, notSupported("#" + word));
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t'))
        advance();
    if (i_ >= s_.size() || s_[i_] != '"')
        refuse(here(), "expected a library name in quotes after #uses");
    t.kind = Tok::Uses;
    // The name is read like any string, so a backslash in it begins an escape.
    t.text = quoted('"', here());
}

// Integer constants: decimal, 0x hex or 0 octal, then U (uint), L (long) or UL (ulong). A
// decimal one without suffix must fit in an int; a hex or octal one of up to 32 bits is that
// bit pattern as an int.
void Lexer::number(Token& t) {
    // Finds the end of the digits and the radix first, then the suffix, and works out the value
    // last, because the limit depends on both.
    const std::size_t b = i_;
    int radix = 10;
    if (startsWith("0x") || startsWith("0X")) {
        radix = 16;
        advance();
        advance();
        if (i_ >= s_.size() || !isHex(at(i_)))
            refuse(t.pos, "expected hex digits after '0x'");
        while (i_ < s_.size() && isHex(at(i_)))
            advance();
    } else {
        bool isFloat = false;
        while (i_ < s_.size() && isDigit(at(i_)))
            advance();
        if (i_ < s_.size() && s_[i_] == '.') {
            isFloat = true;
            advance();
            while (i_ < s_.size() && isDigit(at(i_)))
                advance();
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            // An e begins an exponent only when a digit follows, so k looks ahead without moving
            // i_. In 1e+ the e stays unread and is refused below as an unexpected character.
            std::size_t k = i_ + 1;
            if (k < s_.size() && (s_[k] == '+' || s_[k] == '-'))
                ++k;
            if (k < s_.size() && isDigit(at(k))) {
                isFloat = true;
                while (i_ < k)
                    advance();
                while (i_ < s_.size() && isDigit(at(i_)))
                    advance();
            }
        }
        if (isFloat) {
            const std::string digits = s_.substr(b, i_ - b);
            // strtod() sets errno on a range error but does not clear it, so a stale ERANGE would
            // refuse a good number.
            errno = 0;
            t.kind = Tok::Float;
            t.fval = std::strtod(digits.c_str(), nullptr);
            if (errno == ERANGE)
                refuse(t.pos, "the number " + shown(digits) + " is out of range");
            if (i_ < s_.size() && (isIdentStart(at(i_)) || isDigit(at(i_))))
                refuse(t.pos, "unexpected " + shown(std::string(1, s_[i_])) + " after a number");
            return;
        }
        // A lone 0 stays decimal, 017 is octal. Floats have returned by now, so 08.5 is a float
        // and no bad octal number.
        if (at(b) == '0' && i_ - b > 1)
            radix = 8;
    }
    const std::string digits = s_.substr(b, i_ - b);
    bool isUnsigned = false, isLong = false;
    // U comes before L: in 1LU the U is left over and refused.
    if (i_ < s_.size() && (s_[i_] == 'u' || s_[i_] == 'U')) {
        isUnsigned = true;
        advance();
    }
    if (i_ < s_.size() && (s_[i_] == 'l' || s_[i_] == 'L')) {
        isLong = true;
        advance();
    }
    if (i_ < s_.size() && (isIdentStart(at(i_)) || isDigit(at(i_))))
        refuse(t.pos, "unexpected " + shown(std::string(1, s_[i_])) + " after a number");
    // Decimal constants get the signed range, hex and octal ones the full width: 0xFFFFFFFF passes
    // and leaves 4294967295 in ival with the type Int, while decimal 4294967295 needs a suffix.
    const std::uint64_t limit = isLong ? (isUnsigned || radix != 10 ? UINT64_MAX : INT64_MAX)
                                : isUnsigned || radix != 10 ? UINT32_MAX
                                                            : INT32_MAX;
    const char* what = isLong        ? (isUnsigned ? "a ulong" : "a long")
                       : isUnsigned  ? "a uint"
                       : radix == 10 ? "an int (write an L after a long constant)"
                                     : "32 bits";
    std::uint64_t v = 0;
    for (std::size_t k = radix == 16 ? 2 : 0; k < digits.size(); ++k) {
        const int d = hexValue(static_cast<unsigned char>(digits[k]));
        // Only octal can fail here, since the scan above took nothing but digits valid for 10 or
        // 16.
        if (d >= radix)
            refuse(t.pos, "the octal number " + shown(digits) + " has a digit 8 or 9");
        const auto r = static_cast<std::uint64_t>(radix);
        const auto ud = static_cast<std::uint64_t>(d);
        // Testing before the multiplication keeps v from wrapping round, even at the 64-bit
        // limits. For 2147483648 as an int, v is 214748364 and ud is 8: (2147483647 - 8) / 10 is
        // 214748363, so it is refused. With 7 as the last digit the quotient is 214748364 and the
        // number fits.
        if (v > (limit - ud) / r)
            refuse(t.pos, "the number " + shown(digits) + " does not fit in " + what);
        v = v * r + ud;
    }
    t.kind = Tok::Int;
    t.ival = static_cast<std::int64_t>(v);
    t.intType = isLong       ? (isUnsigned ? Base::ULong : Base::Long)
                : isUnsigned ? Base::UInt
                             : Base::Int;
}

// A literal between quote characters, with C escapes; the decoded text.
std::string Lexer::quoted(char quote, Pos open) {
    // i_ is at the opening quote on entry and behind the closing one on return. An unclosed
    // literal is reported at open, a bad escape at its own backslash.
    advance();
    std::string v;
    for (;;) {
        if (i_ >= s_.size() || s_[i_] == '\n')
            refuse(open, std::string("the literal is not closed; expected ") + quote);
        const char c = s_[i_];
        if (c == quote) {
            advance();
            return v;
        }
        if (c != '\\') {
            v += c;
            advance();
            continue;
        }
        const Pos esc = here();
        advance();
        if (i_ >= s_.size())
            refuse(open, std::string("the literal is not closed; expected ") + quote);
        const char e = s_[i_];
        advance();
        switch (e) {
            case 'n':
                v += '\n';
                break;
            case 't':
                v += '\t';
                break;
            case 'r':
                v += '\r';
                break;
            case 'a':
                v += '\a';
                break;
            case 'b':
                v += '\b';
                break;
            case 'f':
                v += '\f';
                break;
            case 'v':
                v += '\v';
                break;
            // This takes a single digit: "\012" is a zero byte and then the characters 1 and 2,
            // not one octal escape.
            case '0':
                v += '\0';
                break;
            case '\\':
                v += '\\';
                break;
            case '"':
                v += '"';
                break;
            case '\'':
                v += '\'';
                break;
            case 'x': {
                // Two digits at most: "\x414" is the letter A followed by 4.
                int n = 0, digits = 0;
                while (digits < 2 && i_ < s_.size() && isHex(at(i_))) {
                    n = n * 16 + hexValue(at(i_));
                    ++digits;
                    advance();
                }
                if (digits == 0)
                    refuse(esc, "expected hex digits after '\\x'");
                v += static_cast<char>(n);
                break;
            }
            default:
                refuse(esc, "unknown escape " + shown(std::string("\\") + e));
        }
    }
}

void Lexer::punct(Token& t) {
    for (const char* p : kPuncts) {
        // The test of the first character passes over other entries without a call to
        // startsWith().
        if (s_[i_] == p[0] && startsWith(p)) {
            t.kind = Tok::Punct;
            t.text = p;
            for (std::size_t k = std::strlen(p); k > 0; --k)
                advance();
            return;
        }
    }
    refuse(t.pos, "unexpected character " + shown(std::string(1, s_[i_])));
}

}  // namespace host::ctrl
