// Reading and writing the files that verbs name, with errors that name the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace host {

// The most that readStream and readFile take in before they refuse an input.
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// The name of path in messages: "standard input" for -, the path itself otherwise.
std::string inputName(const std::string& path);

// The whole content of the file at path, or of standard input for "-"; throws InputError naming
// the file when it cannot be opened or read, and for a second read of standard input. A pipe
// (a FIFO, /dev/stdin) named again gives what it gave the first time, as it can be read only
// once. Reading a terminal, first says on standard error that it waits for `what` ("hex bytes").
std::string readFile(const std::string& path, const std::string& what = "the file's content");

// Everything on a stream up to its end; throws InputError when reading fails (a read error is
// never taken for the end), also for standard input that was closed when the host started.
std::string readStream(std::FILE* in, const std::string& name);

// Notes the file at path (or the open descriptor fd) as an input of this run, so that no result
// is written over it. readFile and readStream note what they read.
void noteInput(const std::string& path);
void noteInput(int fd);

// Refuses what no result may be written to, with the InputError that writeFile would throw: an
// empty name, one of the run's inputs (through a link too), a link that loops, a folder. "-"
// passes: it is standard output. Verbs check their outputs before they do their work, so that a
// result is not lost after the work is done.
void checkOutput(const std::string& path);

// Writes bytes to the file at path as a whole: into a new file in the same folder, then renamed
// over path, so that a reader finds the old content or the new, never a mix. An existing file's
// mode is kept; a new one gets the mode that the umask leaves. Throws InputError naming the file
// when checkOutput refuses path or it cannot be written; path is then left as it was, and no
// temporary file is left behind, also when a signal ends the run during the write.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace host
