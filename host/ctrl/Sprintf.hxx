// sprintf of the script: a C-like format applied to script values, by a formatter of our own.
#pragma once

#include <Variable.hxx>
#include <string>
#include <vector>

#include "host/ctrl/ScriptError.hxx"

namespace host::ctrl {

// The text of format with each conversion replaced by the next value of args:
// %d %i (integer), %u %x %X %o (unsigned), %c (char), %s (text), %f %F %e %E %g %G (float),
// %% (a percent sign), with the flags - + blank # 0, a width and a precision of at most 512
// each. Throws ScriptError (Runtime) at pos for any other conversion, a width or precision
// too large, or too few values. Values that are left over are ignored.
std::string formatValues(const std::string& format, const std::vector<const Variable*>& args,
                         Pos pos);

}  // namespace host::ctrl
