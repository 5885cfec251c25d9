// Two register-write sequences side by side in decode's text, record by record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// How got differs from expected, both decoded as tarvo decode prints them: their header lines
// ("- " got, "+ " expected), the column titles, then the records in order, a record that both
// decode alike once ("  ") and one that differs as its "- " and "+ " rows; runs of more than
// kDiffContext equal records beyond a difference shrink to one "  ... N equal records" line.
// The errors of either follow, marked likewise. Empty when the bytes are the same.
std::vector<std::string> sequenceDiff(const std::vector<std::uint8_t>& got,
                                      const std::vector<std::uint8_t>& expected);

// Equal records shown before and after a record that differs.
constexpr std::size_t kDiffContext = 2;

}  // namespace host
