// A call of one of the library's functions as a verb makes it: the name and the arguments.
#pragma once

#include <Variable.hxx>
#include <memory>
#include <string>
#include <vector>

namespace host {

// The argument values of a call, in order; each becomes one constant argument expression.
using Args = std::vector<std::unique_ptr<Variable>>;

struct Call {
    std::string function;  // the CTRL function, such as "oxTarvoExt_makeResetSequence"
    Args args;
};

}  // namespace host
