// Standard output carries results only: the library's own output is routed to standard error.
#include "host/runtime/Output.hxx"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/input/InputError.hxx"

namespace host {
namespace {
std::FILE* resultStream = nullptr;  // the saved standard output while the library is loaded
std::string writeFault;             // why results could not be written, once a write failed

// Keeps the reason of the first failed write to out; call it right after the write.
void noteFault(std::FILE* out) {
    if (!writeFault.empty() || !std::ferror(out))
        return;
    writeFault = errno ? std::strerror(errno) : "write error";
}

// Results that did not arrive are no success, whatever the verb found.
void throwOnFault() {
    if (!writeFault.empty())
        throw InputError("standard output cannot be written (" + writeFault + ").");
}

// Results are flushed line by line wherever someone may see them interleaved with the
// library's messages or wait for each one: a terminal, a pipe or socket, or a file that
// standard error writes to as well. Into a file of their own they go out in blocks, which
// spares a write for every line of a batch.
bool flushEachLine(std::FILE* out) {
    struct stat results {};
    struct stat messages {};
    if (fstat(fileno(out), &results) != 0 || !S_ISREG(results.st_mode))
        return true;
    if (fstat(STDERR_FILENO, &messages) != 0)
        return true;
    return results.st_dev == messages.st_dev && results.st_ino == messages.st_ino;
}
}  // namespace

std::FILE* results() {
    return resultStream ? resultStream : stdout;
}

void printResult(const std::string& line) {
    std::FILE* out = results();
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    // Where the results go does not change while the host runs: standard output, or the
    // copy of it that is kept while the library is loaded.
    static const bool eachLine = flushEachLine(out);
    if (eachLine)
        std::fflush(out);
    noteFault(out);
    throwOnFault();
}

void finishResults() {
    std::fflush(stdout);
    noteFault(stdout);
    throwOnFault();
}

void printReport(const std::string& view, const std::vector<std::string>& errors) {
    std::string text = view;
    for (const std::string& e : errors)
        text += "error: " + e + "\n";
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    printResult(text);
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
    noteFault(resultStream);
    dup2(savedStdout_, STDOUT_FILENO);
    std::fclose(resultStream);
    resultStream = nullptr;
}

}  // namespace host
