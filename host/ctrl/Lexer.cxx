// Turns script text into tokens with their places.
#include "host/ctrl/Lexer.hxx"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host::ctrl {
namespace {

// Longest first, so that the first match is the longest one.
const char* const kPuncts[] = {"<<=", ">>=", "&&", "||", "==", "!=", "<=", ">=", "<<", ">>", "++",
                               "--",  "+=",  "-=", "*=", "/=", "%=", "&=", "|=", "^=", "+",  "-",
                               "*",   "/",   "%",  "&",  "|",  "^",  "~",  "!",  "<",  ">",  "=",
                               "?",   ":",   ";",  ",",  ".",  "(",  ")",  "[",  "]",  "{",  "}"};

bool isIdentStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isHex(unsigned char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int hexValue(unsigned char c) {
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

class Lexer {
  public:
    explicit Lexer(const std::string& text) : s_(text) {}

    Lexed run() {
        Lexed out;
        for (;;) {
            skipBlanks();
            Token t;
            t.pos = here();
            if (i_ >= s_.size()) {
                out.tokens.push_back(t);
                return out;
            }
            const unsigned char c = at(i_);
            if (c == '#') {
                directive(out);
                continue;
            }
            if (isIdentStart(c)) {
                const std::size_t b = i_;
                while (i_ < s_.size() && (isIdentStart(at(i_)) || isDigit(at(i_))))
                    advance();
                t.kind = Tok::Ident;
                t.text = s_.substr(b, i_ - b);
            } else if (isDigit(c) || (c == '.' && i_ + 1 < s_.size() && isDigit(at(i_ + 1)))) {
                number(t);
            } else if (c == '"') {
                t.kind = Tok::String;
                t.text = quoted('"', t.pos);
            } else if (c == '\'') {
                const std::string v = quoted('\'', t.pos);
                if (v.size() != 1)
                    refuse(t.pos, "a char literal holds exactly one character");
                t.kind = Tok::Char;
                t.ival = static_cast<unsigned char>(v[0]);
            } else {
                punct(t);
            }
            out.tokens.push_back(std::move(t));
        }
    }

  private:
    unsigned char at(std::size_t k) const { return static_cast<unsigned char>(s_[k]); }
    Pos here() const { return Pos{line_, col_}; }

    void advance() {
        if (s_[i_] == '\n') {
            ++line_;
            col_ = 1;
        } else {
            ++col_;
        }
        ++i_;
    }

    bool startsWith(const char* p) const { return s_.compare(i_, std::strlen(p), p) == 0; }

    void skipBlanks() {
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

    // #uses "file" is accepted; every other directive is outside the subset.
    void directive(Lexed& out) {
        const Pos pos = here();
        advance();
        const std::size_t b = i_;
        while (i_ < s_.size() && isIdentStart(at(i_)))
            advance();
        const std::string word = s_.substr(b, i_ - b);
        if (word != "uses")
            refuse(pos, notSupported("#" + word));
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t'))
            advance();
        if (i_ >= s_.size() || s_[i_] != '"')
            refuse(here(), "expected a file name in quotes after #uses");
        quoted('"', here());
        out.uses.push_back(pos);
    }

    void number(Token& t) {
        const std::size_t b = i_;
        if (startsWith("0x") || startsWith("0X")) {
            advance();
            advance();
            std::uint64_t v = 0;
            if (i_ >= s_.size() || !isHex(at(i_)))
                refuse(t.pos, "expected hex digits after '0x'");
            while (i_ < s_.size() && isHex(at(i_))) {
                v = v * 16 + static_cast<std::uint64_t>(hexValue(at(i_)));
                if (v > 0xFFFFFFFFu)
                    refuse(t.pos, "the number does not fit in 32 bits");
                advance();
            }
            t.kind = Tok::Int;
            t.ival = static_cast<std::int64_t>(v);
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
            const std::string digits = s_.substr(b, i_ - b);
            if (isFloat) {
                errno = 0;
                t.kind = Tok::Float;
                t.fval = std::strtod(digits.c_str(), nullptr);
                if (errno == ERANGE)
                    refuse(t.pos, "the number " + shown(digits) + " is out of range");
            } else {
                std::uint64_t v = 0;
                for (char d : digits) {
                    v = v * 10 + static_cast<std::uint64_t>(d - '0');
                    if (v > 0xFFFFFFFFu)
                        refuse(t.pos, "the number " + shown(digits) + " does not fit in 32 bits");
                }
                t.kind = Tok::Int;
                t.ival = static_cast<std::int64_t>(v);
            }
        }
        if (i_ < s_.size() && (isIdentStart(at(i_)) || isDigit(at(i_))))
            refuse(t.pos, "unexpected " + shown(std::string(1, s_[i_])) + " after a number");
    }

    // A literal between quote characters, with C escapes; the decoded text.
    std::string quoted(char quote, Pos open) {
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

    void punct(Token& t) {
        for (const char* p : kPuncts) {
            if (startsWith(p)) {
                t.kind = Tok::Punct;
                t.text = p;
                for (std::size_t k = std::strlen(p); k > 0; --k)
                    advance();
                return;
            }
        }
        refuse(t.pos, "unexpected character " + shown(std::string(1, s_[i_])));
    }

    const std::string& s_;
    std::size_t i_ = 0;
    int line_ = 1;
    int col_ = 1;
};

}  // namespace

Lexed lex(const std::string& text) {
    return Lexer(text).run();
}

}  // namespace host::ctrl
