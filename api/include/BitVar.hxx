// A CTRL boolean.
#pragma once

#include "Variable.hxx"

class BitVar : public Variable {
  public:
    BitVar(const BitVar& rhs);  // a copy that the caller only reads

    // Assumed of the platform beyond the listed interface
    int getValue() const;  // "the value of a BitVar" (nonzero: true) is listed, not its name
};
