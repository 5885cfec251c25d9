// The verbs that print a register-write sequence: start and stop from a register value, reset
// and configure from a board file. They differ only in their help and in the call they make.
#pragma once

#include <CLI/CLI.hpp>
#include <Variable.hxx>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/cli/Verbs.hxx"
#include "host/input/BoardFile.hxx"
#include "host/input/Call.hxx"
#include "host/model/Check.hxx"

namespace host {

// The help of a sequence verb.
struct SequenceHelp {
    std::string name;                   // the verb, such as "start"
    std::string summary;                // its line in tarvo --help
    std::string about;                  // what the sequence is
    std::vector<std::string> examples;  // command lines, as setHelp shows them
    std::string details = {};           // more, after the lines on how the sequence is printed
};

// A verb of REGIN that prints the sequence of function(REGIN), with --decode and --out.
Verb setupRegisterVerb(CLI::App& app, const GlobalOptions& global, const SequenceHelp& help,
                       const std::string& function);

// A verb of BOARD.json that prints the sequence of the call makeCall builds from the board file
// and the tables that check read (which it takes over), with --decode and --out. Before the call
// it warns of each finding of check that reads() takes for one of the call's tables; with
// --strict such a warning makes it exit 1 without a sequence.
Verb setupBoardVerb(CLI::App& app, const GlobalOptions& global, const SequenceHelp& help,
                    Call (*makeCall)(const BoardFile&, ReadTables&), bool (*reads)(const Finding&));

// The bytes of a sequence that a call returned. Throws InputError naming `what` (such as "the
// reset call for board.json") when the call gave no value, an empty array, or no char array.
std::vector<std::uint8_t> sequenceBytes(const Variable* result, const std::string& what);

// The largest value of a 16-bit register.
constexpr unsigned kMaxRegisterWord = std::numeric_limits<std::uint16_t>::max();

// A register value as typed: decimal or 0x hex from 0 to kMaxRegisterWord. Throws InputError
// naming `name` and the range otherwise (a sign, other characters, a larger number).
std::uint16_t parseRegisterWord(const std::string& text, const std::string& name);

// The call of function with one integer argument, a register value (start, stop).
Call registerCall(const std::string& function, std::int32_t regin);

}  // namespace host
