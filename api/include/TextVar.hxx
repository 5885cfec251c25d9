// A CTRL text.
#pragma once

#include <string>

#include "Variable.hxx"

class TextVar : public Variable {
  public:
    TextVar();                                // no text set: getValue gives the empty text
    TextVar(const TextVar& rhs);              // a copy that the caller only reads
    TextVar& operator=(const Variable& rhs);  // converts the value to a text
    const char* getValue() const;

    // Assumed of the platform beyond the listed interface
    const std::string& getString() const;  // with its length: the mode is compared NULs included
};
