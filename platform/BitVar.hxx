// A CTRL boolean.
#pragma once

#include "Variable.hxx"

class PLATFORM_API BitVar : public Variable {
  public:
    explicit BitVar(bool value = false) : Variable(BIT_VAR), value_(value) {}
    BitVar(const BitVar&) = default;
    BitVar& operator=(const BitVar& rhs) {
        value_ = rhs.value_;
        return *this;
    }
    // Converts: numbers are true when nonzero, texts "TRUE"/"1" and "FALSE"/"0"; anything
    // else gives false.
    BitVar& operator=(const Variable& rhs);

    bool getValue() const { return value_; }
    PLATFORM_HOST_ONLY void setValue(bool value) { value_ = value; }

    Variable* clone() const override;
    PLATFORM_HOST_ONLY bool toInteger(std::int32_t& out) const override;
    PLATFORM_HOST_ONLY bool toDouble(double& out) const override;
    PLATFORM_HOST_ONLY bool toText(std::string& out) const override;
    PLATFORM_HOST_ONLY bool toBit(bool& out) const override;

  private:
    bool value_;
};
