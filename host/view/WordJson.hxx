// The pieces that the JSON documents share: a word's fields by name, and a document as text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/input/JsonDocument.hxx"
#include "seq/BoardDescription.hxx"

namespace host {

// Every field of the word by name, in bit order, with its value in `value`:
// {"inhb": 0, "mode": 1, ...}.
Json wordFieldsJson(const tarvo::WordDesc& word, std::uint16_t value);

// The bits of value that no field of the word covers.
std::uint16_t reservedBits(const tarvo::WordDesc& word, std::uint16_t value);

// "0x06D9".
std::string hexWord(std::uint16_t value);

// A document handed on in pieces as it is made, so that a document of many findings is never
// held whole: each piece is of whole lines, without the line break after its last one.
using DocumentPieces = std::function<void(const std::string& lines)>;

// A document as it is printed: indented by two blanks, ending in a line break.
std::string documentText(const Json& document);

// A value on one line, as the lines of a streamed document hold it.
std::string lineText(const Json& value);

// Appends text as a JSON string, in the very bytes that documentText and lineText write for it;
// for the documents of many findings, written without building their tree.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace host
