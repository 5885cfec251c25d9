// Checks of a board file for rows that the library would read otherwise than they seem to mean.
#pragma once

#include <string>
#include <vector>

#include "host/input/BoardFile.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/model/BoardReading.hxx"
#include "tables/SettingsKeys.hxx"

namespace host {

// One thing the library would silently do otherwise than the file seems to ask for.
// The file is the board's, the same for every finding: findingFile names it.
struct Finding {
    std::string message;  // one sentence
    std::string row;      // the row alone: "channel row 3"; else the part of the file: "mode"
    std::string pointer;  // the JSON pointer of what causes it in the board file: "/channel/2"
    std::string element;  // the row's element (".Ingress.Settings.Enable"); empty for no row
};

// Where a finding is: the file as messages name it, and the line and column of its row (1:1
// when the board has no document or the finding no row in it).
struct FindingPosition {
    std::string file;
    TextPosition at;
};
FindingPosition findingPosition(const BoardFile& board, const Finding& finding);
// Its two parts, for a caller that names the file once for many findings: the file ("board" for
// a board read from no file) and the place in it.
std::string findingFile(const BoardFile& board);
TextPosition findingAt(const BoardFile& board, const Finding& finding);

// A finding with the place of what causes it, as the views show it.
struct PlacedFinding {
    Finding finding;
    FindingPosition position;
};
std::vector<PlacedFinding> placeFindings(const BoardFile& board, std::vector<Finding> findings);

// True when the finding is about a part of the board file that the configure call reads (the
// channel, enable and mask tables, the mode); false for the reset call's (egress rows, PROM).
bool isConfigureFinding(const Finding& finding);

// Runs the library's own readers on the board's tables and words what they tell, row by row: keys
// that match no key of their table, truth values that are not exactly "TRUE" or "FALSE", a mask
// mode that is "NAND" in another letter case, values that the row's format cannot read, a later row
// overriding an earlier one, ALICE mode overriding a table row, a mode that is "ALICE" in another
// case or with blanks, enable rows and mask texts that name no channel of the enable matrix, mask
// texts that do not read as four fields or whose address or pattern will be cut to its field,
// numbers that do not fit their field (the port), a configure sequence over the records that its
// count byte holds, and a PROM that is not as long as the board's, of bytes from 0 to 255; and an
// element that names no datapoint element, which no table can carry. Empty when nothing is found.
std::vector<Finding> checkBoard(const BoardFile& board);
// The same with the board's tables built beforehand, for a caller that passes them on after.
std::vector<Finding> checkBoard(const BoardFile& board, const ReadTables& tables);

// The number of records of the configure sequence the library would build for the board: the
// library's readers give the enabled channels and the valid mask texts.
unsigned configureRecordCount(const BoardFile& board);

// The two settings tables of a board file.
enum class SettingsTableKind { Channel, Egress };

// The keys of a settings table's reader, which check names in its hints (a key in another
// letter case, a key of the other table) and tarvo keys lists.
tarvo::KeyTable checkedKeys(SettingsTableKind table);

}  // namespace host
