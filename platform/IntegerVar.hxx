// A signed 32-bit CTRL integer.
#pragma once

#include "Variable.hxx"

class PLATFORM_API IntegerVar : public Variable {
  public:
    explicit IntegerVar(std::int32_t value = 0) : Variable(INTEGER_VAR), value_(value) {}
    IntegerVar(const IntegerVar&) = default;
    IntegerVar& operator=(const IntegerVar& rhs) {
        value_ = rhs.value_;
        return *this;
    }
    // Converts: integers, chars and bits by value, floats truncated when they fit, texts that
    // hold one decimal integer; anything else gives 0.
    IntegerVar& operator=(const Variable& rhs);

    std::int32_t getValue() const { return value_; }
    PLATFORM_HOST_ONLY void setValue(std::int32_t value) { value_ = value; }

    Variable* clone() const override;
    PLATFORM_HOST_ONLY bool toInteger(std::int32_t& out) const override;
    PLATFORM_HOST_ONLY bool toDouble(double& out) const override;
    PLATFORM_HOST_ONLY bool toText(std::string& out) const override;
    PLATFORM_HOST_ONLY bool toBit(bool& out) const override;

  private:
    std::int32_t value_;
};
