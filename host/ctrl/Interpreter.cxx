// Runs a checked script.
#include "host/ctrl/Interpreter.hxx"

#include "host/ctrl/Evaluator.hxx"

namespace host::ctrl {

int runScript(const Script& script, const Environment& env) {
    Evaluator ev(script, env);
    return ev.run();
}

}  // namespace host::ctrl
