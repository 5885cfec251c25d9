// The state of a simulated board for people (text) and for programs (one JSON document).
#pragma once

#include <string>
#include <vector>

#include "host/model/BoardSim.hxx"
#include "host/model/Check.hxx"
#include "host/model/Provenance.hxx"
#include "host/view/WordJson.hxx"

namespace host {

// {"registers": [{"register", "count", "name", "kind", "written", "words", "value", "fields",
// "reserved"}...], "units": [{"unit", "state", "channels": [{"channel", "state", "ctl",
// "fields", "reserved", "masks": [{"address", "pattern"}...]}...]}...], "mailboxes": [{"unit",
// "waiting": [...]}...], "errors": [...], "findings": [...]}. Every register field of the map in
// register order; a register's "value" is its address text for MAC and IP addresses, its 32-bit
// number for a number over two registers, else the word of its first register. "findings" are
// check's for the board file, as check --json gives them (none for sequence files).
// With the sources of a board file, every word register gets "sources" (its fields by name, each
// with where it came from, as sourceJson gives it), every other register one "source", and every
// configured channel "sources" for its control word's fields.
std::string simulateJson(const BoardSim& sim, const std::vector<std::string>& errors,
                         const std::vector<PlacedFinding>& findings,
                         const SimSources* sources = nullptr);
// The same document in pieces.
void writeSimulateJson(const BoardSim& sim, const std::vector<std::string>& errors,
                       const std::vector<PlacedFinding>& findings, const SimSources* sources,
                       const DocumentPieces& emit);

// The board state as text: egress settings, the channel grid with unit inhibits, masks,
// mailboxes.
std::string simulateText(const BoardSim& sim);

}  // namespace host
