// What check finds in a board file, for programs: one JSON document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/input/BoardFile.hxx"
#include "host/model/Check.hxx"
#include "host/view/WordJson.hxx"

namespace host {

// {"file": name, "findings": [{"file", "line", "column", "row", "element", "pointer",
// "message"}...]}; "element" is null for a finding about no row of a table (the mode, the PROM).
std::string checkJson(const std::string& name, const BoardFile& board,
                      const std::vector<Finding>& findings);
// The same document in pieces.
void writeCheckJson(const std::string& name, const BoardFile& board,
                    const std::vector<Finding>& findings, const DocumentPieces& emit);

// Appends the findings as the value of a member of a document's top level ("findings" of the
// document above, and of simulate's), in the bytes that documentText gives their tree: a board of
// many rows has as many findings, and their tree costs more than finding them. With emit, out is
// handed to it and emptied whenever it has grown to a piece.
void appendFindingsJson(std::string& out, const BoardFile& board,
                        const std::vector<Finding>& findings, const DocumentPieces* emit = nullptr);
void appendFindingsJson(std::string& out, const std::vector<PlacedFinding>& findings,
                        const DocumentPieces* emit = nullptr);

// One line per finding, "FILE:LINE:COL: ROW: MESSAGE.", after a line that counts them; empty
// for none.
std::string findingsText(const std::vector<PlacedFinding>& findings);
// The same lines in pieces; nothing for none.
void writeFindingsText(const std::vector<PlacedFinding>& findings, const DocumentPieces& emit);

// A finding as a compiler's line, "FILE:LINE:COL: ROW: MESSAGE", appended to out without a line
// break; with stop, a message that does not end in one gets a stop.
void appendFindingLine(std::string& out, std::string_view file, const TextPosition& at,
                       const Finding& finding, bool stop);

}  // namespace host
