// Standard output carries results only: the library's own output is routed to standard error.
#include "host/runtime/Output.hxx"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/input/InputError.hxx"
#include "host/input/Messages.hxx"
#include "host/input/StandardStreams.hxx"

namespace host {
namespace {

// Results go out line by line wherever someone may see them interleaved with the library's
// messages or watch each one: a terminal or other device, or the file that standard error
// writes to as well. Into a pipe, a socket or a file of their own they go out in blocks, which
// spares a write for every line of a batch.
bool eachLine(int fd) {
    struct stat results {};
    struct stat messages {};
    if (fstat(fd, &results) != 0 || S_ISCHR(results.st_mode))
        return true;
    if (fstat(STDERR_FILENO, &messages) != 0)
        return true;
    return results.st_dev == messages.st_dev && results.st_ino == messages.st_ino;
}

// Standard output that was closed at the start is /dev/null now: results sent there are lost,
// which is no success.
void refuseClosedOutput() {
    if (closedAtStart(STDOUT_FILENO))
        throw InputError(std::string("standard output cannot be written (") + std::strerror(EBADF) +
                         ").");
}

}  // namespace

ResultWriter& resultWriter() {
    static ResultWriter writer(STDOUT_FILENO, eachLine(STDOUT_FILENO));
    return writer;
}

void printResult(const std::string& line) {
    refuseClosedOutput();
    ResultWriter& w = resultWriter();
    w.append(line);
    w.endLine();
}

void printBytes(const std::vector<std::uint8_t>& bytes) {
    ResultWriter& w = resultWriter();
    w.appendWhole(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    w.flush();
}

void finishResults() {
    refuseClosedOutput();
    resultWriter().flush();
    // Text that went through stdio instead, such as the help text; errno still tells why.
    std::fflush(stdout);
    if (std::ferror(stdout)) {
        throw InputError(std::string("standard output cannot be written (") +
                         (errno ? std::strerror(errno) : "write error") + ").");
    }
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
    ResultWriter& w = resultWriter();
    std::fflush(stderr);
    if (quiet()) {
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        savedStderr_ = nowhere >= 0 ? dup(STDERR_FILENO) : -1;
        if (savedStderr_ >= 0)
            dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0)
            close(nowhere);
    }
    savedStdout_ = dup(STDOUT_FILENO);
    if (savedStdout_ < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        if (savedStdout_ >= 0)
            close(savedStdout_);
        restoreStderr();
        throw InputError("standard output cannot be set aside for the library's messages.");
    }
    w.retarget(savedStdout_);
}

void LibraryOutputToStderr::restoreStderr() {
    if (savedStderr_ < 0)
        return;
    std::fflush(stderr);
    dup2(savedStderr_, STDERR_FILENO);
    close(savedStderr_);
    savedStderr_ = -1;
}

LibraryOutputToStderr::~LibraryOutputToStderr() {
    std::fflush(stdout);
    resultWriter().retarget(STDOUT_FILENO);
    dup2(savedStdout_, STDOUT_FILENO);
    close(savedStdout_);
    restoreStderr();
}

}  // namespace host
