// A CTRL floating-point value.
#pragma once

#include "Variable.hxx"

class FloatVar : public Variable {
  public:
    double getValue() const;
};
