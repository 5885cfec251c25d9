// The platform's value base class and its type codes, as far as the extension may rely on them.
#pragma once

#include <cstdint>

using PVSSulong = std::uint32_t;

// The codes with their values that the function table and the results use.
enum VariableType : std::uint32_t {
    NO_VAR = 0x0,
    NOTYPE_VAR = 0x10000,
    BIT_VAR = 0x40000,
    INTEGER_VAR = 0x50000,
    TEXT_VAR = 0x80000,
    CHAR_VAR = 0xA0000,
    DYNCHAR_VAR = 0x140000,

    // Assumed of the platform beyond the listed interface
    DPIDENTIFIER_VAR = 0x20000,  // element 1 of a table row is told apart from other values by it
    FLOAT_VAR = 0x70000,         // a status answer's value is read as a float only when it is one
    ANYTYPE_VAR = 0x90000,       // table elements arrive wrapped; the wrapper is looked through
    DYNNOTYPE_VAR = 0xB0000,     // the codes of lists, by which a table's rows and lists are told
    DYNDPIDENTIFIER_VAR = 0xC0000,  // apart from other values without copying each of them
    DYNBIT_VAR = 0xE0000,           //   (as above)
    DYNINTEGER_VAR = 0xF0000,       //   (as above)
    DYNFLOAT_VAR = 0x110000,        //   (as above)
    DYNTEXT_VAR = 0x120000,         //   (as above)
    DYNANYTYPE_VAR = 0x130000,      //   (as above)
};

// Base of all values; each carries a VariableType code. A value handed to a list or returned to
// the platform is deleted through this class.
class Variable {
  public:
    virtual ~Variable();

    // Assumed of the platform beyond the listed interface
    VariableType isA() const;  // the code every value carries, read to tell values apart
};
