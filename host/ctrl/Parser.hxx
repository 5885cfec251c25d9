// Recursive-descent parser from tokens to the script's tree.
#pragma once

#include <string>

#include "host/ctrl/Ast.hxx"

namespace host::ctrl {

// The deepest nesting of statements and expressions that a script may have, so that neither
// the parser nor the evaluator can run out of stack.
constexpr int kMaxNesting = 200;

// Parses the script text of file. Throws ScriptError (Refused) at the first syntax error,
// saying what was expected, and at constructs the subset leaves out. Type names are kept as
// written; the checker resolves them.
Script parse(const std::string& file, const std::string& text);

}  // namespace host::ctrl
