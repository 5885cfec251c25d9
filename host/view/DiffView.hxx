// The differences of two simulated boards: one line per difference for people, one JSON
// document for programs.
#pragma once

#include <string>
#include <vector>

#include "host/model/BoardDiff.hxx"

namespace host {

// One line per difference, with names, reading "A -> B": "register 15 egress_ctl: 0x0019 ->
// 0x0219 (gbe_port 0 -> 2)", "unit 0: inhibited -> released", "unit 0 channel 3 mask address
// 0x01A: pattern 0x5 -> none".
std::vector<std::string> diffLines(const std::vector<Difference>& differences);

// {"a": name, "b": name, "equal": bool, "differences": ["line", ...], "errors": ["line", ...]};
// equal is false when a side has an error, which is no proof of equality.
std::string diffJson(const std::string& a, const std::string& b,
                     const std::vector<std::string>& differences,
                     const std::vector<std::string>& errors);

}  // namespace host
