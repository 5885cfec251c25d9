// Standard output carries results only: the library's own output is routed to standard error.
#include "host/Output.hxx"

#include <unistd.h>

#include "host/InputError.hxx"

namespace host {
namespace {
std::FILE* resultStream = nullptr;  // the saved standard output while the library is loaded
}  // namespace

std::FILE* results() {
    return resultStream ? resultStream : stdout;
}

void printResult(const std::string& line) {
    std::FILE* out = results();
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

LibraryOutputToStderr::LibraryOutputToStderr() {
    std::fflush(stdout);
    savedStdout_ = dup(STDOUT_FILENO);
    std::FILE* saved = savedStdout_ >= 0 ? fdopen(savedStdout_, "w") : nullptr;
    if (!saved && savedStdout_ >= 0)
        close(savedStdout_);
    if (saved && dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fclose(saved);
        saved = nullptr;
    }
    if (!saved)
        throw InputError("standard output cannot be set aside for the library's messages.");
    resultStream = saved;
}

LibraryOutputToStderr::~LibraryOutputToStderr() {
    std::fflush(stdout);
    std::fflush(resultStream);
    dup2(savedStdout_, STDOUT_FILENO);
    std::fclose(resultStream);
    resultStream = nullptr;
}

}  // namespace host
