// A CTRL value that holds a datapoint identifier.
#pragma once

#include "DpIdentifier.hxx"
#include "Variable.hxx"

class PLATFORM_API DpIdentifierVar : public Variable {
  public:
    DpIdentifierVar() : Variable(DPIDENTIFIER_VAR) {}
    explicit DpIdentifierVar(DpIdentifier id) : Variable(DPIDENTIFIER_VAR), value_(std::move(id)) {}
    DpIdentifierVar(const DpIdentifierVar&) = default;
    DpIdentifierVar& operator=(const DpIdentifierVar& rhs) {
        value_ = rhs.value_;
        return *this;
    }
    // Converts: identifiers as they are; anything else gives the empty identifier.
    DpIdentifierVar& operator=(const Variable& rhs);

    const DpIdentifier& getValue() const { return value_; }
    PLATFORM_HOST_ONLY void setValue(DpIdentifier id) { value_ = std::move(id); }

    Variable* clone() const override;
    PLATFORM_HOST_ONLY bool toText(std::string& out) const override;

  private:
    DpIdentifier value_;
};
