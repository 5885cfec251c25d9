// Reading and writing the files that verbs name, with errors that name the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace host {

// The most that readStream and readFile take in before they refuse an input.
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// The whole content of the file at path; throws InputError naming the file when it cannot be
// opened or read.
std::string readFile(const std::string& path);

// Everything on standard input up to its end; throws InputError when reading fails.
std::string readStream(std::FILE* in, const std::string& name);

// Writes bytes to the file at path, replacing it; throws InputError naming the file on failure.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace host
