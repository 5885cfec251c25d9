// The verbs of the tarvo command: each file sets one up on the command line and runs it.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/input/InputError.hxx"

namespace host {

// Options that every verb sees.
struct GlobalOptions {
    std::string library;  // the extension library; empty: the one beside the tarvo program
    bool quiet = false;   // -q: no warnings, nor the library's own lines
};

// Where option descriptions begin in help texts, so that each line fits in 80 columns.
constexpr std::size_t kHelpColumn = 26;

// What tarvo's exit status tells, for its help and so for the man page made from it.
constexpr const char* kExitStatusText =
    "Exit status:\n"
    "  0  success\n"
    "  1  a finding: check found something, decode read a broken sequence, simulate\n"
    "     or diff could not apply a sequence, diff found the boards differ, import\n"
    "     found no board file that gives the sequences, status found no such element\n"
    "     or no value, run's main() returned another value than 0, a test of test\n"
    "     failed, or --strict met a warning\n"
    "  2  bad input or usage, or results that could not be written\n"
    "  3  run stopped the script on a run-time error";

// A verb as main uses it: its subcommand, and what runs it once its options are parsed.
struct Verb {
    CLI::App* command;
    std::function<int()> run;  // the exit status; throws InputError for bad input
};

// The library that the verbs load: --library, or the one beside the program.
std::string libraryPath(const GlobalOptions& global);

// Sets the help text shown after a verb's options: what it does, then its examples, one command
// line each, as they run from the top of the source tree.
void setHelp(CLI::App& command, const std::string& about, const std::vector<std::string>& examples);

// Adds --datapoints FILE, the datapoints file that loads the store before the call.
void addDatapointsOption(CLI::App& command, std::string& path);

// Adds the option name that names a file to write (FILE) into path. An empty name is refused
// when the command line is read; the rest of the rule is checkOutput's, applied when the verb
// writes (and by the verbs that check before their work).
CLI::Option* addOutputOption(CLI::App& command, const std::string& name, std::string& path,
                             const std::string& description);

// Adds the numeric option name (N) into value: a whole number from min to max, decimal or 0x hex
// (parseUnsigned). Anything else is refused when the command line is read, with a sentence that
// names the option, the text and the range.
CLI::Option* addNumberOption(CLI::App& command, const std::string& name, std::uint64_t& value,
                             std::uint64_t min, std::uint64_t max, const std::string& description);

// A whole text document (ending in a line break) written to the file out (writeFile), or, when
// out is empty (no output option given) or "-", to standard output as one result.
void writeDocument(std::string text, const std::string& out);

Verb setupCall(CLI::App& app, const GlobalOptions& global);
Verb setupStart(CLI::App& app, const GlobalOptions& global);
Verb setupStop(CLI::App& app, const GlobalOptions& global);
Verb setupReset(CLI::App& app, const GlobalOptions& global);
Verb setupConfigure(CLI::App& app, const GlobalOptions& global);
Verb setupStatus(CLI::App& app, const GlobalOptions& global);
Verb setupDecode(CLI::App& app, const GlobalOptions& global);
Verb setupSimulate(CLI::App& app, const GlobalOptions& global);
Verb setupCheck(CLI::App& app, const GlobalOptions& global);
Verb setupDiff(CLI::App& app, const GlobalOptions& global);
Verb setupExplain(CLI::App& app, const GlobalOptions& global);
Verb setupImport(CLI::App& app, const GlobalOptions& global);
Verb setupKeys(CLI::App& app, const GlobalOptions& global);
Verb setupMap(CLI::App& app, const GlobalOptions& global);
Verb setupRun(CLI::App& app, const GlobalOptions& global);
Verb setupTest(CLI::App& app, const GlobalOptions& global);

}  // namespace host
