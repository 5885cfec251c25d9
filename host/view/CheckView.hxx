// What check finds in a board file, for programs: one JSON document.
#pragma once

#include <string>
#include <vector>

#include "host/input/BoardFile.hxx"
#include "host/model/Check.hxx"
#include "host/view/WordJson.hxx"

namespace host {

// {"file": name, "findings": [{"file", "line", "column", "row", "element", "pointer",
// "message"}...]}; "element" is null for a finding about no row of a table (the mode, the PROM).
std::string checkJson(const std::string& name, const BoardFile& board,
                      const std::vector<Finding>& findings);

// One finding as an element of "findings" above.
Json findingJson(const PlacedFinding& finding);

// One line per finding, "FILE:LINE:COL: ROW: MESSAGE.", after a line that counts them; empty
// for none.
std::string findingsText(const std::vector<PlacedFinding>& findings);

}  // namespace host
