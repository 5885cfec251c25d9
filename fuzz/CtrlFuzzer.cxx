// Fuzzes the CTRL interpreter of tarvo run with any script text: lexer, parser, checker and
// evaluator, with the extension's functions, on a bounded number of steps.
#include <CtrlThread.hxx>
#include <DpStore.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <Manager.hxx>
#include <string>

#include "fuzz/FuzzExtension.hxx"
#include "fuzz/FuzzRequire.hxx"
#include "host/ctrl/Checker.hxx"
#include "host/ctrl/Interpreter.hxx"
#include "host/ctrl/Parser.hxx"

namespace {

using fuzzing::require;

// Few enough that every input ends in a fraction of a second.
constexpr std::uint64_t kSteps = 20000;

// A message is one short line of printable text: the script's own text in it is escaped.
void requireShortLine(const std::string& m) {
    require(!m.empty() && m.size() < 400, "a message is short and not empty");
    for (const char c : m) {
        const auto u = static_cast<unsigned char>(c);
        require(u >= 0x20 && u < 0x7F, "a message holds no control or non-ASCII character");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    host::ctrl::Script script;
    try {
        script = host::ctrl::parse("f.ctl", text);
        host::ctrl::check(script);
    } catch (const host::ctrl::ScriptError& e) {
        require(e.kind() == host::ctrl::ScriptError::Kind::Refused, "parse errors are refusals");
        require(e.pos().line >= 1 && e.pos().col >= 1, "a refusal has a place");
        requireShortLine(e.what());
        return 0;
    }
    // The store of every run starts alike: what an earlier input set is gone.
    DpStore& store = DpStore::instance();
    store.clear();
    store.setValue("System1:Tarvo01.Ingress.Status", new FloatVar(2.5));
    store.setValue("D.A", new IntegerVar(5));

    CtrlThread thread;
    host::ctrl::Environment env;
    env.extension = &fuzzing::extension();
    env.thread = &thread;
    env.print = [](const std::string&) {};
    env.maxSteps = kSteps;
    env.nameOf = [](const DpIdentifier& id) { return id.toString(); };
    try {
        host::ctrl::runScript(script, env);
    } catch (const host::ctrl::ScriptError& e) {
        require(e.kind() == host::ctrl::ScriptError::Kind::Runtime, "run errors are run-time");
        requireShortLine(e.what());
    }
    Manager::dispatch();
    return 0;
}
