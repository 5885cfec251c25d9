// sprintf of the script: a C-like format applied to script values, by a formatter of our own.
#pragma once

#include <Variable.hxx>
#include <string>
#include <vector>

namespace host::ctrl {

// Appends to out the text of format with each conversion replaced by the next value of args,
// converted to the conversion's type: %d %i (integer), %u %x %X %o (unsigned), %c (char), %s
// (text), %f %F %e %E %g %G (float), %% (a percent sign), with the flags - + blank # 0, a
// width and a precision of at most 512 each, and the length l or ll (64 bits) or h. False, with
// out as far as it got, for any other conversion, a width or precision too large, a format
// that ends inside a conversion, or too few values. Values left over are ignored.
bool formatValues(const std::string& format, const std::vector<const Variable*>& args,
                  std::string& out);

}  // namespace host::ctrl
