// Turns script text into tokens with their places, one at a time as the parser asks.
#pragma once

#include <cstdint>
#include <string>

#include "host/ctrl/Ast.hxx"
#include "host/ctrl/ScriptError.hxx"

namespace host::ctrl {

enum class Tok {
    Ident,
    Int,     // ival, with the constant's type in intType
    Float,   // fval
    String,  // text, decoded
    Char,    // ival
    Punct,   // text
    Uses,    // #uses "text"
    End,
};

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier, punctuator, the decoded string, the library name
    std::int64_t ival = 0;
    double fval = 0;
    Base intType = Base::Int;
    Pos pos;
};

// The tokens of one file. next() throws ScriptError (Refused) at the first character that
// begins no token: an unterminated comment, string or char literal, an unknown escape, a number
// out of the range of its type, a directive other than #uses. A UTF-8 byte-order mark at the
// start is skipped; __LINE__ and __FILE__ become the line number and fileName.
class Lexer {
  public:
    // text and fileName must outlive the lexer.
    Lexer(const std::string& text, int file, const std::string& fileName);

    // The next token; End at the end, again and again.
    Token next();

  private:
    unsigned char at(std::size_t k) const { return static_cast<unsigned char>(s_[k]); }
    Pos here() const { return Pos{line_, col_, file_}; }
    bool startsWith(const char* p) const;
    void advance();
    void skipBlanks();
    void directive(Token& t);
    void number(Token& t);
    std::string quoted(char quote, Pos open);
    void punct(Token& t);

    const std::string& s_;
    const std::string& fileName_;
    std::size_t i_ = 0;
    int line_ = 1;
    int col_ = 1;
    int file_ = 0;
};

}  // namespace host::ctrl
