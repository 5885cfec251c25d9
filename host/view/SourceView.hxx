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

}  // namespace host
