// Where a bit came from, for people (a few words) and for programs (a JSON object).
#pragma once

#include <string>

#include "host/input/JsonDocument.hxx"
#include "host/model/Provenance.hxx"

namespace host {

// "board.json:12:7: egress row 3 .Egress.Settings.Port", "PROM bytes 0-5 (macdst)",
// "mode \"ALICE\"", "default (no row sets it)", "the start sequence".
std::string sourceText(const BitSource& s);

// {"kind": "row", "file", "line", "column", "row", "element", "key"}, {"kind": "prom", "name",
// "offset", "bytes"}, {"kind": "mode", "mode"}, {"kind": "default"}, {"kind": "sequence",
// "sequence"}.
Json sourceJson(const BitSource& s);

// A decoded record's field and where it came from: "gbe_port: board.json:35:5: egress row 7
// .Egress...", "cfg_xfer: a step of the sequence, no row", "value: not this board's".
std::string fieldWhyText(const FieldWhy& why);

// {"field", "from": "board" | "step" | "unexplained", "source" (for "board", as sourceJson)}.
Json fieldWhyJson(const FieldWhy& why);

}  // namespace host
