// The host's own lines on standard error: messages, warnings, and whether warnings are wanted.
#pragma once

#include <string>

namespace host {

// With quiet set, warn() writes nothing and the library's own lines are dropped; messages are
// still written.
void setQuiet(bool quiet);
bool quiet();

// Writes one line on standard error: "tarvo: " and the sentence.
void message(const std::string& sentence);

// Writes "tarvo: warning: " and the sentence on standard error, unless quiet.
void warn(const std::string& sentence);

}  // namespace host
