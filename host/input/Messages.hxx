// The host's own lines on standard error: messages, warnings, and whether warnings are wanted.
#pragma once

#include <string>
#include <string_view>

namespace host {

// With quiet set, warn() writes nothing and the library's own lines are dropped; messages are
// still written.
void setQuiet(bool quiet);
bool quiet();

// Writes one line on standard error: "tarvo: " and the sentence.
void message(const std::string& sentence);

// Writes "tarvo: warning: " and the sentence on standard error, unless quiet.
void warn(const std::string& sentence);

// Warnings gathered and written a block at a time, each as warn writes it: the warnings of a
// board of many findings cost a write for many of them instead of one each. Nothing is gathered
// while quiet; what is left is written by write() or when the block goes.
class Warnings {
  public:
    Warnings() = default;
    ~Warnings();
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;

    void add(std::string_view sentence);
    void write();

  private:
    std::string text_;
};

}  // namespace host
