// What the verbs that produce a register-write sequence share: its output and the REGIN text.
#pragma once

#include <CLI/CLI.hpp>
#include <Variable.hxx>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct SequenceOptions {
    bool decode = false;  // print the decoded view after the hex bytes
    std::string out;      // write the raw bytes to this file as well
};

// Adds --decode and --out to a verb.
void addSequenceOptions(CLI::App& command, SequenceOptions& options);

// The bytes of a sequence that a call returned. Throws InputError naming `what` (such as "the
// reset call for board.json") when the call gave no value, an empty array, or no char array.
std::vector<std::uint8_t> sequenceBytes(const Variable* result, const std::string& what);

// Writes the --out file, then prints the hex line and, with --decode, the decoded view.
void emitSequence(const std::vector<std::uint8_t>& bytes, const SequenceOptions& options);

// A register value as typed: decimal or 0x hex, optionally negative, within 32 bits (hex up to
// 0xFFFFFFFF, taken as its bit pattern). Throws InputError naming `name` otherwise.
std::int32_t parseRegisterValue(const std::string& text, const std::string& name);

}  // namespace host
