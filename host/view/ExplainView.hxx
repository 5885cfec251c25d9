// An explained register value for people (a few lines of text) and for programs (JSON).
#pragma once

#include <string>

#include "host/input/JsonDocument.hxx"
#include "host/model/Explain.hxx"

namespace host {

// A title line ("15 egress_ctl 0x06D9 (1753): egress control word"), decode's row of fields,
// then one line per field (bits, name, value, meaning) and a line for set reserved bits.
std::string explainText(const Explanation& e);

// {"register": 15, "name": "egress_ctl", "meaning": ..., "value": 1753, "hex": "0x06D9",
// "decoded": ..., "fields": [{"name", "lo", "width", "value", "meaning"}...], "reserved": 0};
// "register" is null for a word given by its type.
std::string explainJson(const Explanation& e);

// The object that explainJson prints.
Json explanationJson(const Explanation& e);

}  // namespace host
