// A CTRL anytype: a holder of one value of any class, or of none.
#pragma once

#include <memory>

#include "Variable.hxx"

class PLATFORM_API AnyTypeVar : public Variable {
  public:
    AnyTypeVar() : Variable(ANYTYPE_VAR) {}
    // Takes ownership of value (which may be null).
    explicit AnyTypeVar(Variable* value) : Variable(ANYTYPE_VAR), value_(value) {}
    AnyTypeVar(const AnyTypeVar& rhs);
    AnyTypeVar& operator=(const AnyTypeVar& rhs);
    // Wraps a copy of the value that rhs holds (unwrapping nested holders).
    AnyTypeVar& operator=(const Variable& rhs);

    // The wrapped value; null when empty.
    Variable* getVar() const { return value_.get(); }
    // Replaces the wrapped value; takes ownership.
    PLATFORM_HOST_ONLY void setVar(Variable* value) { value_.reset(value); }

    Variable* clone() const override;
    PLATFORM_HOST_ONLY bool toInteger(std::int32_t& out) const override;
    PLATFORM_HOST_ONLY bool toDouble(double& out) const override;
    PLATFORM_HOST_ONLY bool toText(std::string& out) const override;
    PLATFORM_HOST_ONLY bool toBit(bool& out) const override;
    PLATFORM_HOST_ONLY const Variable* unwrapped() const override;

  private:
    std::unique_ptr<Variable> value_;
};
