// Runs a checked script: what it needs from outside, and the one call that runs it.
#pragma once

#include <BaseExternHdl.hxx>
#include <CtrlThread.hxx>
#include <DpIdentifier.hxx>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/ctrl/Ast.hxx"

namespace host::ctrl {

struct Environment {
    // The extension whose function table serves every call that names no function of the
    // script and no built-in; null: such calls are undefined.
    BaseExternHdl* extension = nullptr;
    CtrlThread* thread = nullptr;  // the thread the calls run on; its last errors
    // Writes one line of DebugN or DebugTN (without its line break). An exception it throws
    // ends the run and reaches the caller of runScript.
    std::function<void(const std::string&)> print;
    std::uint64_t maxSteps = 10'000'000;
    // What all of the script's values may take of the heap together; 0: no limit. Running out
    // of it, or the allocator failing, stops the script with a run-time error.
    std::uint64_t maxMemory = std::uint64_t{256} << 20;
    // The debug flags that are set, by name or number, for DebugFN and DebugFTN.
    std::vector<std::string> debugFlags;
    // The name that DebugN prints for an identifier.
    std::function<std::string(const DpIdentifier&)> nameOf;
    // When set, called after each call of an extension function that returned, with the
    // function's name, the place of the call, the argument values as the extension evaluated
    // them (null for one it did not evaluate) and its result (null for none).
    std::function<void(const std::string& name, Pos pos, const std::vector<const Variable*>& args,
                       const Variable* result)>
        traceCall;
    // Under tarvo test: each assertion that failed, at pos, with what failed (one line, or a
    // dyn's lines after it); an exception it throws ends the run.
    std::function<void(Pos pos, const std::string& what)> assertionFailed;
    // Under tarvo test: how the sequence got differs from the one that the hex text expected,
    // as lines for assertionFailed; empty when the two are the same bytes.
    std::function<std::string(const std::vector<std::uint8_t>& got, const std::string& hex)>
        sequenceDiff;
};

// The deepest nesting of calls, statements and expressions while the script runs.
constexpr int kMaxRunDepth = 1000;

// Initialises the globals in file order, then runs main(). Returns main's integer result (0
// when main returns none). Throws ScriptError (Runtime) at the first run-time error, after
// what the script printed so far, and when the script runs more than maxSteps statements
// and loop turns.
int runScript(const Script& script, const Environment& env);

// The same for a test of a test file: the globals in file order, then the script's function
// number function, which takes no arguments. Throws as runScript does; a failed assertion
// throws nothing, it goes to env.assertionFailed.
void runTest(const Script& script, const Environment& env, int function);

}  // namespace host::ctrl
