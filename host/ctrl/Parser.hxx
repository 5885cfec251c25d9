// Recursive-descent parser from tokens to the script's tree.
#pragma once

#include <string>
#include <vector>

#include "host/ctrl/Ast.hxx"

namespace host::ctrl {

// The deepest nesting of statements and expressions that a script may have, so that neither
// the parser nor the evaluator can run out of stack. A chain of operators of any length is one
// level.
constexpr int kMaxNesting = 200;

// A library that a file names with #uses, and where.
struct Use {
    std::string name;
    Pos pos;
};

// Parses text, the file numbered file called fileName (for __FILE__), adding its functions and
// file-level variables to script and its #uses lines to uses. Throws ScriptError (Refused) at
// the first syntax error, saying what was expected, and at constructs that tarvo run leaves
// out. Type names are kept as written; the checker resolves them.
void parseFile(Script& script, int file, const std::string& fileName, const std::string& text,
               std::vector<Use>& uses);

// A script of one file, file: the same, refusing #uses (load() in Libraries.hxx follows them).
Script parse(const std::string& file, const std::string& text);

}  // namespace host::ctrl
