// The differences of two simulated boards for people: one line per difference.
#pragma once

#include <string>
#include <vector>

#include "host/model/BoardDiff.hxx"

namespace host {

// One line per difference, with names, reading "A -> B": "register 15 egress_ctl: 0x0019 ->
// 0x0219 (gbe_port 0 -> 2)", "unit 0: inhibited -> released", "unit 0 channel 3 mask address
// 0x01A: pattern 0x5 -> none".
std::vector<std::string> diffLines(const std::vector<Difference>& differences);

}  // namespace host
