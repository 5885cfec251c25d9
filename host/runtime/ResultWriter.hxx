// Result lines collected into blocks that end at a line boundary and written with write(2).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Collects result bytes and writes them to a file descriptor in blocks of whole lines. Lines go
// out one by one where someone watches them (a terminal); elsewhere they go out when a block is
// full, when the reader is about to wait for more input (flushIfWaiting), before a message for
// the same file (writeHeld) and on flush().
class ResultWriter {
  public:
    // Writes to fd; eachLine makes every endLine() write its line at once.
    ResultWriter(int fd, bool eachLine);
    ~ResultWriter();
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    // Bytes of the current line.
    void append(std::string_view bytes) { buf_.append(bytes); }
    // Bytes that are a whole result without a line break of their own, such as raw bytes.
    void appendWhole(std::string_view bytes) {
        buf_.append(bytes);
        complete_ = buf_.size();
    }
    // The buffer itself, for printers that append to it directly.
    std::string& buffer() { return buf_; }

    // Ends the current line with '\n'. Throws InputError when a write fails.
    void endLine();
    // Writes the complete lines held unless more input is ready on inputFd right now: the
    // reader calls it before it reads, so an interactive caller sees each answer at once.
    void flushIfWaiting(int inputFd);
    // Writes the complete lines held. Throws InputError when this or an earlier write failed.
    void flush();
    // Writes the complete lines held, without throwing: before a message for the same file.
    void writeHeld() {
        if (fault_.empty() && complete_ > 0)
            writeOut(complete_);
    }
    // Writes the complete lines held, without throwing, and sends what follows to fd.
    void retarget(int fd);

    // Why a write failed ("No space left on device"); empty while every write succeeded.
    const std::string& fault() const { return fault_; }

  private:
    static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

    void writeOut(std::size_t n);

    int fd_;
    bool eachLine_;
    std::string buf_;
    std::size_t complete_ = 0;  // bytes of buf_ that end at a line boundary
    std::string fault_;
};

}  // namespace host
