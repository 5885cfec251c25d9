// Runs a checked script.
#include "host/ctrl/Interpreter.hxx"

#include "host/ctrl/Evaluator.hxx"

namespace host::ctrl {

int runScript(const Script& script, const Environment& env) {
    // Each call builds its own evaluator, which ends with the run.
    Evaluator ev(script, env);
    return ev.run(script.mainIndex);
}

void runTest(const Script& script, const Environment& env, int function) {
    Evaluator ev(script, env);
    // Unlike in runScript, the result of run is dropped here.
    ev.run(function);
}

}  // namespace host::ctrl
