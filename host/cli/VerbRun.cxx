// tarvo run: a board script written in CTRL, run against the library and the datapoint store.
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>
#include <DpStore.hxx>
#include <DynVar.hxx>

#include <cstdio>
#include <memory>

#include "host/cli/ScriptSetup.hxx"
#include "host/cli/SequenceVerb.hxx"
#include "host/cli/Verbs.hxx"
#include "host/ctrl/Checker.hxx"
#include "host/ctrl/Evaluator.hxx"
#include "host/ctrl/Interpreter.hxx"
#include "host/ctrl/Libraries.hxx"
#include "host/input/Datapoints.hxx"
#include "host/input/Files.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/ValueJson.hxx"
#include "host/runtime/Library.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/DecodeText.hxx"

namespace host {
namespace {

struct RunOptions {
    std::string script;
    std::string datapoints;
    std::string datapointsOut;
    bool quiet = false;
    bool checkOnly = false;
    bool trace = false;
    ScriptOptions scriptOptions;
};

// While alive and on, what is written to standard error (the library's own lines) is dropped.
class QuietStderr {
  public:
    explicit QuietStderr(bool on) {
        if (!on)
            return;
        std::fflush(stderr);
        saved_ = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0)
            dup2(null, 2);
        if (null >= 0)
            close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

std::string where(const ctrl::Script& script, const ctrl::ScriptError& e) {
    return fmt::format("tarvo: {}: {}.", scriptPlace(script, e.pos()), e.what());
}

// One call of the extension on fd (standard error as it was before -q silenced the library):
// the place, the name with the arguments in value JSON, and the result: a sequence decoded
// record by record as decode shows it, any other value in value JSON.
void traceCall(int fd, const ctrl::Script& script, const std::string& name, ctrl::Pos pos,
               const std::vector<const Variable*>& args, const Variable* result) {
    std::fflush(stderr);
    std::string line = fmt::format("tarvo: trace: {}: {}(", scriptPlace(script, pos), name);
    for (std::size_t i = 0; i < args.size(); ++i)
        line += (i ? ", " : "") + printValue(args[i]);
    const bool sequence = result && result->isA() == DYNCHAR_VAR &&
                          static_cast<const DynVar*>(result)->getArrayLength() > 0;
    if (!sequence) {
        dprintf(fd, "%s) = %s\n", line.c_str(), printValue(result).c_str());
        return;
    }
    const std::vector<std::uint8_t> bytes = sequenceBytes(result, name + "()");
    dprintf(fd, "%s) = %zu bytes:\n", line.c_str(), bytes.size());
    streamDecodeText(bytes, [fd](const std::string& l) { dprintf(fd, "  %s\n", l.c_str()); });
}

// A value that a script may build must be one that the saved store can be read back with.
static_assert(kMaxJsonDepth >= ctrl::kMaxValueNesting + 2,
              "a datapoints file holds a value of the deepest nesting within its object");

// The store's elements that the datapoints file named (names, as it spelled them), with their
// values now, as a datapoints file; to standard output for -.
void saveDatapoints(const std::vector<std::string>& names, const std::string& out) {
    std::string text = "{";
    bool first = true;
    for (const std::string& name : names) {
        DpIdentifier id;
        const Variable* value =
            DpStore::instance().lookup(name, id) ? DpStore::instance().getValue(id) : nullptr;
        text += (first ? "\n  " : ",\n  ") + Json(name).dump() + ": " + printValue(value);
        first = false;
    }
    text += "\n}\n";
    writeDocument(std::move(text), out);
}

int runRun(const RunOptions& options, const GlobalOptions& global) {
    const std::string text = readFile(options.script);
    ctrl::Script script;
    try {
        ctrl::load(script, options.script, text, options.scriptOptions.libPaths);
        ctrl::check(script);
    } catch (const ctrl::ScriptError& e) {
        std::fprintf(stderr, "%s\n", where(script, e).c_str());
        return kExitBadInput;
    }
    if (!options.quiet) {
        for (const ctrl::Warning& w : script.warnings)
            std::fprintf(stderr, "tarvo: %s: %s.\n", scriptPlace(script, w.pos).c_str(),
                         w.sentence.c_str());
    }
    if (options.checkOnly)
        return kExitOk;
    const std::vector<std::string> names = options.datapoints.empty()
                                               ? std::vector<std::string>{}
                                               : loadDatapoints(options.datapoints);
    // Its inputs are read: an output onto one of them is refused before the script runs.
    if (!options.datapointsOut.empty())
        checkOutput(options.datapointsOut);
    int status = 0;
    std::string stopped;
    // The trace goes where standard error went before -q, which silences only the library.
    const int traceFd = options.trace ? dup(2) : -1;
    {
        const QuietStderr quiet(options.quiet);
        Library lib(libraryPath(global));
        ctrl::Environment env = scriptEnvironment(lib, options.scriptOptions);
        if (options.trace) {
            env.traceCall = [&script, traceFd](const std::string& name, ctrl::Pos pos,
                                               const std::vector<const Variable*>& args,
                                               const Variable* result) {
                traceCall(traceFd, script, name, pos, args, result);
            };
        }
        try {
            status = ctrl::runScript(script, env);
        } catch (const ctrl::ScriptError& e) {
            stopped = where(script, e);
        }
    }
    if (traceFd >= 0)
        close(traceFd);
    if (!stopped.empty()) {
        std::fprintf(stderr, "%s\n", stopped.c_str());
        return kExitScriptStopped;
    }
    if (!options.datapointsOut.empty())
        saveDatapoints(names, options.datapointsOut);
    return status == 0 ? kExitOk : kExitFinding;
}

}  // namespace

Verb setupRun(CLI::App& app, const GlobalOptions& global) {
    auto options = std::make_shared<RunOptions>();
    CLI::App* cmd = app.add_subcommand("run", "Run a CTRL board script against the library");
    cmd->add_option("SCRIPT", options->script, "The script, such as examples/configure-board.ctl")
        ->required();
    addDatapointsOption(*cmd, options->datapoints);
    addOutputOption(*cmd, "--datapoints-out", options->datapointsOut,
                    "Save the store to FILE at the end (- standard output)");
    cmd->add_flag("--check", options->checkOnly, "Check the script and its libraries; run nothing");
    cmd->add_flag("--trace", options->trace, "Show each call of the library on standard error");
    cmd->add_flag("-q,--quiet", options->quiet, "No warnings, nor the library's own lines");
    addScriptOptions(*cmd, options->scriptOptions, "the script");
    setHelp(*cmd,
            "Runs main() of SCRIPT, a CTRL script in the subset that tarvo run supports (see\n"
            "README.md). Its calls of the library's functions go through the function table\n"
            "and execute, as the platform makes them; dpGet and dpSet read and write the\n"
            "datapoint store. DebugN prints to standard output. #uses \"name\" loads the\n"
            "library libs/name or libs/name.ctl from each --lib-path DIR in turn, then from\n"
            "beside the script. --check only checks the script and its libraries. --trace\n"
            "shows each call of the library on standard error: its arguments in value JSON\n"
            "and its result, a sequence decoded as tarvo decode shows it. Exit status: 0 when\n"
            "the script finished (1 when main() returned a value other than 0), 2 for a\n"
            "script that cannot run (tarvo: FILE:LINE:COL: ...), 3 when it stopped on a\n"
            "run-time error.",
            {"tarvo run examples/configure-board.ctl --datapoints examples/datapoints.json",
             "tarvo run examples/configure-board.ctl --datapoints examples/datapoints.json \\\n"
             "      -q --datapoints-out store.json",
             "tarvo run --check examples/configure-board.ctl"});
    return Verb{cmd, [options, &global] { return runRun(*options, global); }};
}

}  // namespace host
