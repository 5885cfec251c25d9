// A board written as the JSON text of a board file, the form loadBoardFile reads.
#pragma once

#include <string>

#include "host/input/BoardFile.hxx"

namespace host {

// The board as a board file that loadBoardFile reads back to the same tables: a settings value
// whose format is the number format and whose text is a decimal number is written as a JSON
// number, every other value as a string, and "format" only where it is not the one the value's
// kind gets by default. Ends with a line break.
std::string boardFileJson(const BoardFile& board);

}  // namespace host
