// Turns script text into tokens with their places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/ctrl/ScriptError.hxx"

namespace host::ctrl {

enum class Tok { Ident, Int, Float, String, Char, Punct, End };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier, punctuator, or the decoded string
    std::int64_t ival = 0;
    double fval = 0;
    Pos pos;
};

struct Lexed {
    std::vector<Token> tokens;  // ends with one End token
    std::vector<Pos> uses;      // the places of the #uses lines, which are ignored
};

// Tokenises text. Throws ScriptError (Refused) at the first character that begins no token:
// an unterminated comment, string or char literal, an unknown escape, a number out of range,
// a directive other than #uses.
Lexed lex(const std::string& text);

}  // namespace host::ctrl
