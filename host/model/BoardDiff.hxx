// What differs between two simulated boards, register by register and channel by channel.
#pragma once

#include <string>
#include <vector>

#include "host/model/BoardSim.hxx"

namespace host {

// One line per difference, with names, in this order: egress registers (written or not, value,
// and for a word the fields that differ), unit inhibits, channels (configured or not, control
// word and its fields), pixel masks by address, words waiting in the mailboxes. Lines read
// "A -> B". Empty when the two boards agree in all of these.
std::vector<std::string> diffBoards(const BoardSim& a, const BoardSim& b);

}  // namespace host
