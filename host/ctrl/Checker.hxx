// Checks a parsed script against the subset and resolves its names before it runs.
#pragma once

#include "host/ctrl/Ast.hxx"

namespace host::ctrl {

// Resolves every type, variable and call of script in place. Throws ScriptError (Refused) at
// the first thing outside the subset ("'mapping' is not supported by tarvo run") or that
// cannot run: an undeclared or twice declared name, a write to a const, break or continue
// outside a loop, a call of a script function or built-in with the wrong number of
// arguments, a reference argument that is no variable or element, a missing main().
// A test file (tarvo test) needs no main() and may call the assertion built-ins.
enum class Purpose { Run, Test };
void check(Script& script, Purpose purpose = Purpose::Run);

}  // namespace host::ctrl
