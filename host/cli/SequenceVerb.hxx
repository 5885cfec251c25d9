// The verbs that print a register-write sequence: start and stop from a register value, reset
// and configure from a board file. They differ only in their help and in the call they make.
#pragma once

#include <CLI/CLI.hpp>
#include <Variable.hxx>
#include <cstdint>
#include <string>
#include <vector>

#include "host/cli/Verbs.hxx"
#include "host/input/BoardFile.hxx"
#include "host/input/Call.hxx"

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

// A verb of BOARD.json that prints the sequence of the call makeCall builds from the board file,
// with --decode and --out.
Verb setupBoardVerb(CLI::App& app, const GlobalOptions& global, const SequenceHelp& help,
                    Call (*makeCall)(const BoardFile&));

// The bytes of a sequence that a call returned. Throws InputError naming `what` (such as "the
// reset call for board.json") when the call gave no value, an empty array, or no char array.
std::vector<std::uint8_t> sequenceBytes(const Variable* result, const std::string& what);

// A register value as typed: decimal or 0x hex, optionally negative, within 32 bits (hex up to
// 0xFFFFFFFF, taken as its bit pattern). Throws InputError naming `name` otherwise.
std::int32_t parseRegisterValue(const std::string& text, const std::string& name);

// The call of function with one integer argument, a register value (start, stop).
Call registerCall(const std::string& function, std::int32_t regin);

}  // namespace host
