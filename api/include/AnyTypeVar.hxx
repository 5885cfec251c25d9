// A CTRL anytype: wraps one value.
#pragma once

#include "Variable.hxx"

class AnyTypeVar : public Variable {
  public:
    Variable* getVar();

    // Assumed of the platform beyond the listed interface
    Variable* getVar() const;  // readers take the tables they only read as const
};
