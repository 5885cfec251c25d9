// The identifier of a datapoint element.
#pragma once

#include <string>

#include "Variable.hxx"

using SystemNumType = std::uint32_t;

class DpIdentifier {
  public:
    DpIdentifier();  // all parts 0
    DpIdentifier(const DpIdentifier& rhs);
    DpIdentifier& operator=(const DpIdentifier& rhs);
    ~DpIdentifier();

    void setSystem(SystemNumType system);
    // The type of the datapoint number is not given; the extension passes only 0.
    void setDp(PVSSulong dp);
    std::string toString() const;  // the identifier's text
};
