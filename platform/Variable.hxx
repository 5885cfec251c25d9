// Base class of every CTRL value: its type code, copying and the conversion hooks.
#pragma once

#include <string>

#include "VariableType.hxx"

class PLATFORM_API Variable {
  public:
    virtual ~Variable() = default;

    VariableType isA() const { return type_; }

    // A new value of the same class and content; the caller owns it.
    virtual Variable* clone() const = 0;

    // Conversion hooks used by the assigning operators of the value classes. Each returns
    // false when this value has no such reading; the target then takes its empty value.
    PLATFORM_HOST_ONLY virtual bool toInteger(std::int32_t& out) const;
    PLATFORM_HOST_ONLY virtual bool toDouble(double& out) const;
    PLATFORM_HOST_ONLY virtual bool toText(std::string& out) const;
    PLATFORM_HOST_ONLY virtual bool toBit(bool& out) const;

    // The value itself, or for a wrapper the innermost wrapped value (null when empty).
    PLATFORM_HOST_ONLY virtual const Variable* unwrapped() const { return this; }

  protected:
    explicit Variable(VariableType type) : type_(type) {}
    Variable(const Variable&) = default;
    Variable& operator=(const Variable&) { return *this; }  // the type code never changes

  private:
    VariableType type_;
};
