// The host's own lines on standard error: messages, warnings, and whether warnings are wanted.
#include "host/input/Messages.hxx"

#include <cstdio>

namespace host {
namespace {
bool quietMode = false;
}  // namespace

void setQuiet(bool quiet) {
    quietMode = quiet;
}

bool quiet() {
    return quietMode;
}

void message(const std::string& sentence) {
    std::fprintf(stderr, "tarvo: %s\n", sentence.c_str());
    std::fflush(stderr);
}

void warn(const std::string& sentence) {
    if (!quietMode)
        message("warning: " + sentence);
}

Warnings::~Warnings() {
    write();
}

void Warnings::add(std::string_view sentence) {
    // About what a write to a pipe takes at once.
    constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
    if (quietMode)
        return;
    text_ += "tarvo: warning: ";
    text_ += sentence;
    text_ += '\n';
    if (text_.size() >= kBlockBytes)
        write();
}

void Warnings::write() {
    if (text_.empty())
        return;
    std::fwrite(text_.data(), 1, text_.size(), stderr);
    std::fflush(stderr);
    text_.clear();
}

}  // namespace host
