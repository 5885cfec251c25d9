// The one error of a script: where it is, what is wrong, and whether it stopped the run.
#pragma once

#include <stdexcept>
#include <string>

#include "host/ctrl/Quoted.hxx"

namespace host::ctrl {

// A place in the script or one of its libraries: line and column counted from 1, and the file
// (0 the script, then the libraries in the order they were loaded).
struct Pos {
    int line = 1;
    int col = 1;
    int file = 0;
};

class ScriptError : public std::runtime_error {
  public:
    enum class Kind {
        Refused,  // a syntax error or something outside the subset: found before the run
        Runtime,  // found while the script ran
    };
    ScriptError(Kind kind, Pos pos, const std::string& sentence)
        : std::runtime_error(sentence), kind_(kind), pos_(pos) {}

    Kind kind() const { return kind_; }
    Pos pos() const { return pos_; }

  private:
    Kind kind_;
    Pos pos_;
};

[[noreturn]] inline void refuse(Pos pos, const std::string& sentence) {
    throw ScriptError(ScriptError::Kind::Refused, pos, sentence);
}

[[noreturn]] inline void fail(Pos pos, const std::string& sentence) {
    throw ScriptError(ScriptError::Kind::Runtime, pos, sentence);
}

// Text from the script as a message shows it: in quotes, control characters and quotes
// escaped, and cut after 40 characters.
inline std::string shown(const std::string& text) {
    return quoted(text, '\'', HighBytes::Escaped, 40);
}

// The sentence for a construct outside the subset.
inline std::string notSupported(const std::string& what) {
    return shown(what) + " is not supported by tarvo run";
}

}  // namespace host::ctrl
