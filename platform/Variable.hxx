// Base class of every CTRL value: its type code, copying and the conversion hooks.
#pragma once

#include <cstddef>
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

    // Values are made and deleted in great numbers (one char per byte of a sequence, several
    // values per table row copied), so each thread keeps a bounded number of freed small blocks
    // for reuse rather than going to the heap for each (not in sanitizer builds; see
    // ValueStorage.cxx).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

  protected:
    explicit Variable(VariableType type) : type_(type) {}
    Variable(const Variable&) = default;
    Variable& operator=(const Variable&) { return *this; }  // the type code never changes

  private:
    VariableType type_;
};
