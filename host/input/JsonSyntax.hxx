// Our own sentence for a JSON text that the parser refused: what is wrong, and what to write.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

struct JsonSyntaxError {
    std::size_t offset = 0;  // where the message points: the fault, or the comma before it
    std::string sentence;    // "a ',' ends the list: ...", without "not valid JSON" or a stop
};

// The fault of text as the parser met it: tokenStart is where the token that failed begins
// (after blanks, comments, ',' and ':'), failedAt the character the parser stopped on, and
// parserDetail the parser's own words, which tell the kind of fault only.
JsonSyntaxError describeJsonSyntaxError(std::string_view text, std::size_t tokenStart,
                                        std::size_t failedAt, const std::string& parserDetail);

}  // namespace host
