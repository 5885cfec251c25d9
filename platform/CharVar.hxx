// A CTRL char: one unsigned byte.
#pragma once

#include <cstddef>

#include "Variable.hxx"

class PLATFORM_API CharVar : public Variable {
  public:
    explicit CharVar(std::uint8_t value = 0) : Variable(CHAR_VAR), value_(value) {}
    CharVar(const CharVar&) = default;
    CharVar& operator=(const CharVar& rhs) {
        value_ = rhs.value_;
        return *this;
    }
    // Converts: integers from 0 to 255, bits, and texts of exactly one character; anything
    // else gives 0.
    CharVar& operator=(const Variable& rhs);

    std::uint8_t getValue() const { return value_; }
    PLATFORM_HOST_ONLY void setValue(std::uint8_t value) { value_ = value; }

    Variable* clone() const override;
    PLATFORM_HOST_ONLY bool toInteger(std::int32_t& out) const override;
    PLATFORM_HOST_ONLY bool toDouble(double& out) const override;
    PLATFORM_HOST_ONLY bool toText(std::string& out) const override;
    PLATFORM_HOST_ONLY bool toBit(bool& out) const override;

  private:
    std::uint8_t value_;
};
