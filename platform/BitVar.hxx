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
    void setValue(bool value) { value_ = value; }

    Variable* clone() const override;
    bool toInteger(std::int32_t& out) const override;
    bool toDouble(double& out) const override;
    bool toText(std::string& out) const override;
    bool toBit(bool& out) const override;

  private:
    bool value_;
};
