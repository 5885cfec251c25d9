// What tarvo run and tarvo test share: the options that find a script's libraries and bound
// its run, the place of a position as messages show it, and the interpreter's environment.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "host/ctrl/Ast.hxx"
#include "host/ctrl/Interpreter.hxx"
#include "host/runtime/Library.hxx"

namespace host {

struct ScriptOptions {
    std::vector<std::string> libPaths;
    std::uint64_t maxSteps = 10'000'000;
    std::uint64_t maxMemoryMiB = 256;
    std::vector<std::string> debugFlags;
};

// Adds --lib-path DIR..., --max-steps N, --max-memory MIB and --dbg FLAG...; what names whose
// values --max-memory bounds ("the script", "a test").
void addScriptOptions(CLI::App& command, ScriptOptions& options, const std::string& what);

// "FILE:LINE:COL" of pos, in the script or in the library it lies in.
std::string scriptPlace(const ctrl::Script& script, ctrl::Pos pos);

// The environment of a run on lib's extension and thread, with the options' limits and debug
// flags; DebugN prints with printResult, identifiers by their element names.
ctrl::Environment scriptEnvironment(Library& lib, const ScriptOptions& options);

}  // namespace host
