// A CTRL value that holds a datapoint identifier.
#pragma once

#include "DpIdentifier.hxx"
#include "Variable.hxx"

class DpIdentifierVar : public Variable {
  public:
    // The identifier, as a value: the extension copies it and keeps no reference to it.
    DpIdentifier getValue() const;
};
