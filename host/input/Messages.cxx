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

}  // namespace host
