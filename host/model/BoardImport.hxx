// Captured reset and configure sequences turned back into the board file that gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/input/BoardFile.hxx"

namespace host {

struct Imported {
    BoardFile board;
    // Why the sequences cannot come from any board file, one sentence each; the board is then
    // not to be used. Empty when configure and reset of `board` give the sequences again.
    std::vector<std::string> findings;
};

// The board whose reset and configure sequences are these: the egress settings from registers
// 15, 18 and 19, the PROM bytes that reach a register (every other PROM byte 0), the channel
// settings from the channel control word, the enables, the pixel masks and the mode. Every
// settings key is written once, so nothing is left to a default. Stops at the first part of a
// sequence that no board file gives: a broken byte format, a record out of the configure order,
// a bit that no setting and no PROM byte sets, an inhibit that disagrees with the enables.
Imported importBoard(const std::vector<std::uint8_t>& reset,
                     const std::vector<std::uint8_t>& configure);

}  // namespace host
