// A CTRL floating-point value (double precision).
#pragma once

#include "Variable.hxx"

class PLATFORM_API FloatVar : public Variable {
  public:
    explicit FloatVar(double value = 0.0) : Variable(FLOAT_VAR), value_(value) {}
    FloatVar(const FloatVar&) = default;
    FloatVar& operator=(const FloatVar& rhs) {
        value_ = rhs.value_;
        return *this;
    }
    // Converts: numbers and bits by value, texts that hold one number; anything else gives 0.
    FloatVar& operator=(const Variable& rhs);

    double getValue() const { return value_; }
    PLATFORM_HOST_ONLY void setValue(double value) { value_ = value; }

    Variable* clone() const override;
    PLATFORM_HOST_ONLY bool toInteger(std::int32_t& out) const override;
    PLATFORM_HOST_ONLY bool toDouble(double& out) const override;
    PLATFORM_HOST_ONLY bool toText(std::string& out) const override;
    PLATFORM_HOST_ONLY bool toBit(bool& out) const override;

  private:
    double value_;
};
