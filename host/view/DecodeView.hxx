// A decoded register-write sequence for programs: one JSON document, made as it is printed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/input/JsonDocument.hxx"
#include "host/model/Decode.hxx"
#include "host/model/Provenance.hxx"

namespace host {

// One record: {"record", "offset", "register", "name", "value", "hex", "decoded", "fields",
// "reserved", "mailbox"}. "fields" holds a word register's fields by name ({} for other
// registers), "mailbox" what a write of the mailbox is to the units it reaches (null for
// other registers): {"units", "broadcast", "role", "word", "command", "channel", "allChannels",
// "fields", "reserved"}.
Json recordJson(const DecodedRecord& record);

// The document of a sequence, {"header": {"count", "records", "bytes", "resetDump"}, "records":
// [...], "errors": [...]}, with the members of `head` in front, handed to line one line at a
// time without its line break as it is made, so a long sequence is never held whole. Each record
// and each error is one line. Returns true when the sequence has an error.
// With a board's sources every record also has "why": one fieldWhyJson per field.
bool streamDecodeJson(const std::vector<std::uint8_t>& bytes, const Json& head,
                      const std::function<void(const std::string&)>& line,
                      const BoardSources* why = nullptr);

}  // namespace host
