// Result lines collected into blocks that end at a line boundary and written with write(2).
#include "host/runtime/ResultWriter.hxx"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/input/InputError.hxx"

namespace host {

ResultWriter::ResultWriter(int fd, bool eachLine) : fd_(fd), eachLine_(eachLine) {
    buf_.reserve(kBlockBytes + kBlockBytes / 4);
}

// What is left when the writer goes away unflushed (an exception on the way out) is written if
// it can be: whole lines only, so a reader never sees half a result.
ResultWriter::~ResultWriter() {
    writeHeld();
}

void ResultWriter::endLine() {
    buf_ += '\n';
    complete_ = buf_.size();
    if (eachLine_ || complete_ >= kBlockBytes)
        flush();
}

void ResultWriter::flushIfWaiting(int inputFd) {
    if (complete_ == 0)
        return;
    pollfd p{inputFd, POLLIN, 0};
    if (poll(&p, 1, 0) == 1)
        return;
    flush();
}

void ResultWriter::flush() {
    if (fault_.empty() && complete_ > 0)
        writeOut(complete_);
    if (!fault_.empty())
        throw InputError("standard output cannot be written (" + fault_ + ").");
}

void ResultWriter::retarget(int fd) {
    writeHeld();
    fd_ = fd;
}

void ResultWriter::writeOut(std::size_t n) {
    // The signals that end the host wait until the block is written: one arriving in the middle
    // of a write would cut it short, and a reader would find half a line.
    sigset_t ending;
    sigset_t before;
    sigemptyset(&ending);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, sig);
    sigprocmask(SIG_BLOCK, &ending, &before);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd_, buf_.data() + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            fault_ = w < 0 ? std::strerror(errno) : "write error";
            break;
        }
        done += static_cast<std::size_t>(w);
    }
    buf_.erase(0, done);
    complete_ -= done;
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace host
