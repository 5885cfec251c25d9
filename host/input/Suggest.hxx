// The names nearest to a mistyped one, for "did you mean ...?" in messages.
#pragma once

#include <string>
#include <vector>

namespace host {

// The number of single-character insertions, deletions and replacements that turn a into b.
std::size_t editDistance(const std::string& a, const std::string& b);

// "X" or "X or Y": the names nearest to typed, when one is close enough to be a likely typo (at
// most a quarter of its length away, at least 2); empty when none is, or typed is shorter than 3.
std::string didYouMean(const std::string& typed, const std::vector<std::string>& names);

}  // namespace host
