// Standard output carries results only: the library's own output is routed to standard error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/runtime/ResultWriter.hxx"

namespace host {

// The writer of results: standard output as the host was started with it, also while the
// library is loaded and file descriptor 1 points at standard error.
ResultWriter& resultWriter();

// Writes one result line. Throws InputError when it, or an earlier result, could not be written.
void printResult(const std::string& line);

// Writes the results held. Throws InputError when a result, here or earlier, could not be
// written there (a full disk, a closed pipe end that does not raise SIGPIPE).
void finishResults();

// Writes bytes as they are, as a result of their own (--out -). Throws as printResult does.
void printBytes(const std::vector<std::uint8_t>& bytes);

// Writes a view of several lines (each ending in a line break) followed by one "error: ..." line
// per error, as one result.
void printReport(const std::string& view, const std::vector<std::string>& errors);

class ResultsFirstStream;

// While alive, whatever is written to file descriptor 1 (the library's load line and any other
// output of it) goes to standard error, or with quiet set nowhere, as does what is written to
// file descriptor 2; resultWriter() writes to the original standard output.
class LibraryOutputToStderr {
  public:
    LibraryOutputToStderr();
    ~LibraryOutputToStderr();
    LibraryOutputToStderr(const LibraryOutputToStderr&) = delete;
    LibraryOutputToStderr& operator=(const LibraryOutputToStderr&) = delete;

  private:
    void restoreStderr();

    int savedStdout_ = -1;
    int savedStderr_ = -1;  // standard error while quiet sends the library's lines nowhere
    std::unique_ptr<ResultsFirstStream> sharedStdout_;  // stdout, where it shares the results' file
};

}  // namespace host
