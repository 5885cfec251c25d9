// Decoded sequences and register values for people: the rows of decode and the texts of values.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/model/Decode.hxx"
#include "host/model/Provenance.hxx"
#include "seq/tarvo.hxx"

namespace host {

// The fields of a word, in bit order, separated by blanks: a one-bit field by its name when it is
// set, a wider field always as name=value, set reserved bits as "reserved=0x...". The inhibit
// field of the ingress control word also lists the inhibited units: "inhibit=0xE (units 1 2 3)".
std::string describeWord(tarvo::WordId kind, std::uint16_t value);

// "00:11:22:33:44:55" and "10.1.2.3" for address bytes in their order.
std::string macText(const std::uint8_t* bytes);
std::string ipText(const std::uint8_t* bytes);

// What a record's value means, as its row shows it: the address or number, the word's fields,
// what a mailbox word is to the units it reaches.
std::string recordFieldsText(const DecodedRecord& record);

// The text report: header line, column titles, one row per record, each line ending in a line
// break; the errors are not part of it.
std::string decodeText(const Decoded& decoded);

// The text report of a sequence, then one "error: ..." line per error, handed to line one line at
// a time without its line break as it is made. Returns true when there was an error.
// With a board's sources, every record's row is followed by one line per field saying where it
// came from (fieldWhyText).
bool streamDecodeText(const std::vector<std::uint8_t>& bytes,
                      const std::function<void(const std::string&)>& line,
                      const BoardSources* why = nullptr);

}  // namespace host
