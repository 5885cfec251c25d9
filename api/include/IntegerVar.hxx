// A CTRL integer: signed 32 bits.
#pragma once

#include "Variable.hxx"

class IntegerVar : public Variable {
  public:
    IntegerVar(std::int32_t value);
    IntegerVar& operator=(const Variable& rhs);  // converts the value to an integer

    // Assumed of the platform beyond the listed interface
    std::int32_t getValue() const;  // "the value of an IntegerVar" is listed, not its name
};
