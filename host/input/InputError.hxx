// The one error the host reports for bad input or usage: one sentence, exit status 2.
#pragma once

#include <stdexcept>
#include <string>

namespace host {

// Thrown at the host's edges (files, arguments, JSON, the library) with a sentence that names
// the thing that is wrong and where; main prints it on standard error and exits with 2.
class InputError : public std::runtime_error {
  public:
    explicit InputError(const std::string& sentence) : std::runtime_error(sentence) {}
};

// Exit statuses of every verb.
constexpr int kExitOk = 0;
constexpr int kExitFinding = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitScriptStopped = 3;  // tarvo run: the script stopped on a run-time error

}  // namespace host
