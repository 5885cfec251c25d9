// What tarvo run and tarvo test share.
#include "host/cli/ScriptSetup.hxx"

#include <fmt/format.h>

#include <limits>

#include "host/cli/Verbs.hxx"
#include "host/input/Datapoints.hxx"
#include "host/input/Files.hxx"
#include "host/runtime/Output.hxx"

namespace host {

// Connects the command line of a script run to the interpreter: the options are parsed into
// ScriptOptions, and scriptEnvironment copies the limits and debug flags into the interpreter's
// settings. scriptPlace serves messages about a position.
void addScriptOptions(CLI::App& command, ScriptOptions& options, const std::string& what) {
    // Each --lib-path takes one DIR; without allow_extra_args(false) the vector option would also
    // take the words after it.
    command
        .add_option("--lib-path", options.libPaths,
                    "Look for #uses libraries in DIR/libs (repeatable)")
        ->type_name("DIR")
        ->allow_extra_args(false);
    addNumberOption(command, "--max-steps", options.maxSteps, 1,
                    std::numeric_limits<std::uint64_t>::max(),
                    "Stop after N statements and loop turns (10000000)");
    // The upper bound of 2^20 MiB keeps the later shift to bytes at 2^40 at most, well within 64
    // bits.
    addNumberOption(command, "--max-memory", options.maxMemoryMiB, 1, std::uint64_t{1} << 20,
                    "Memory for all of " + what + "'s values, in MiB (256)")
        ->type_name("MIB");
    command.add_option("--dbg", options.debugFlags, "A debug flag set for DebugFN and DebugFTN")
        ->type_name("FLAG");
}

std::string scriptPlace(const ctrl::Script& script, ctrl::Pos pos) {
    // A negative file index turns into a huge unsigned one, fails the bounds check and falls back
    // to the script's own file.
    const auto file = static_cast<std::size_t>(pos.file);
    return fmt::format("{}:{}:{}",
                       inputName(file < script.files.size() ? script.files[file] : script.file),
                       pos.line, pos.col);
}

ctrl::Environment scriptEnvironment(Library& lib, const ScriptOptions& options) {
    ctrl::Environment env;
    // The environment holds plain pointers obtained from lib, so lib must outlive it.
    env.extension = &lib.extension();
    env.thread = &lib.thread();
    env.print = printResult;
    env.maxSteps = options.maxSteps;
    // MiB to bytes: the default 256 becomes 268435456.
    env.maxMemory = options.maxMemoryMiB << 20;
    env.debugFlags = options.debugFlags;
    env.nameOf = elementName;
    return env;
}

}  // namespace host
