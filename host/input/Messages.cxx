// The host's own lines on standard error: messages, warnings, and whether warnings are wanted.
#include "host/input/Messages.hxx"

#include <cstdio>

namespace host {
namespace {
bool quietMode = false;

// A line of the host's own on standard error: "tarvo: ", the kind ("warning: " or none) and the
// sentence.
void appendLine(std::string& out, std::string_view kind, std::string_view sentence) {
    out += "tarvo: ";
    out += kind;
    out += sentence;
    out += '\n';
}

void writeLines(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
}  // namespace

void setQuiet(bool quiet) {
    quietMode = quiet;
}

bool quiet() {
    return quietMode;
}

void message(const std::string& sentence) {
    std::string line;
    appendLine(line, "", sentence);
    writeLines(line);
}

void warn(const std::string& sentence) {
    Warnings warnings;
    warnings.add(sentence);
}

Warnings::~Warnings() {
    write();
}

void Warnings::add(std::string_view sentence) {
    // About what a write to a pipe takes at once.
    constexpr std::size_t kBlockBytes = std::size_t{64} << 10;
    if (quietMode)
        return;
    appendLine(text_, "warning: ", sentence);
    if (text_.size() >= kBlockBytes)
        write();
}

void Warnings::write() {
    if (text_.empty())
        return;
    writeLines(text_);
    text_.clear();
}

}  // namespace host
