// A CTRL char: one byte.
#pragma once

#include "Variable.hxx"

class CharVar : public Variable {
  public:
    CharVar(unsigned char value);
    unsigned char getValue() const;
};
