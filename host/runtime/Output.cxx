// Standard output carries results only: the library's own output is routed to standard error.
#include "host/runtime/Output.hxx"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/input/InputError.hxx"
#include "host/input/Messages.hxx"
#include "host/input/StandardStreams.hxx"

namespace host {

// Stands in for a C stream (stderr, or stdout while it points at standard error) that writes to
// the file the results go to: before its own bytes it writes the complete results held, so the
// file shows results and messages in the order they were made. Unbuffered, as stderr is, so
// each message is written when it is made.
class ResultsFirstStream {
  public:
    ResultsFirstStream(std::FILE*& slot, int fd) : slot_(slot), original_(slot), fd_(fd) {
        const cookie_io_functions_t io{nullptr, &ResultsFirstStream::write, nullptr, nullptr};
        std::fflush(original_);
        stream_ = fopencookie(this, "w", io);
        if (!stream_)
            return;
        std::setvbuf(stream_, nullptr, _IONBF, 0);
        slot_ = stream_;
    }
    ~ResultsFirstStream() {
        if (!stream_)
            return;
        slot_ = original_;
        std::fclose(stream_);
    }
    ResultsFirstStream(const ResultsFirstStream&) = delete;
    ResultsFirstStream& operator=(const ResultsFirstStream&) = delete;

  private:
    static ssize_t write(void* cookie, const char* bytes, std::size_t size) {
        const auto* self = static_cast<const ResultsFirstStream*>(cookie);
        resultWriter().writeHeld();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t w = ::write(self->fd_, bytes + done, size - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return done > 0 ? static_cast<ssize_t>(done) : -1;
            done += static_cast<std::size_t>(w);
        }
        return static_cast<ssize_t>(size);
    }

    std::FILE*& slot_;
    std::FILE* original_;
    std::FILE* stream_ = nullptr;
    int fd_;
};

namespace {

// Results go out line by line only to a terminal, where someone watches each one. Anywhere
// else (a file, a pipe, a socket, /dev/null) they go out in blocks, which spares a write for
// every line of a batch.
bool eachLine(int fd) {
    // isatty sets errno for anything else; a failed write before it must still say why.
    const int saved = errno;
    const bool terminal = isatty(fd) == 1;
    errno = saved;
    return terminal;
}

// True when fd writes to the file that standard error writes to (">f 2>&1", "2>&1 | less").
bool sharesStandardError(int fd) {
    struct stat results {};
    struct stat messages {};
    if (fstat(fd, &results) != 0 || fstat(STDERR_FILENO, &messages) != 0)
        return false;
    return results.st_dev == messages.st_dev && results.st_ino == messages.st_ino;
}

// A pipe holds 64 KiB unless asked for more, so each block of results would wait for the reader
// to empty it; with room for several blocks the host goes on while the reader catches up. A
// pipe that cannot grow stays as it is.
void roomInPipe(int fd) {
    constexpr int kPipeBytes = 1 << 20;
    const int saved = errno;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
        fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
    errno = saved;
}

// The stand-in for stderr while results wait in blocks for the file it writes to; null when
// they do not share one.
std::unique_ptr<ResultsFirstStream>& sharedStderr() {
    static std::unique_ptr<ResultsFirstStream> stream;
    return stream;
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
    // Made after the writer, so gone before it: stderr is itself again when the writer goes.
    static const bool shared = [] {
        if (eachLine(STDOUT_FILENO))
            return false;
        roomInPipe(STDOUT_FILENO);
        if (sharesStandardError(STDOUT_FILENO))
            sharedStderr() = std::make_unique<ResultsFirstStream>(stderr, STDERR_FILENO);
        return sharedStderr() != nullptr;
    }();
    static_cast<void>(shared);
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
    // Standard output is now the messages' file; where that is the results' file too, its
    // bytes come after the results held, as stderr's do.
    if (sharedStderr())
        sharedStdout_ = std::make_unique<ResultsFirstStream>(stdout, STDOUT_FILENO);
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
    sharedStdout_.reset();
    resultWriter().retarget(STDOUT_FILENO);
    dup2(savedStdout_, STDOUT_FILENO);
    close(savedStdout_);
    restoreStderr();
}

}  // namespace host
