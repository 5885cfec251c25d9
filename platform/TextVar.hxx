// A CTRL text.
#pragma once

#include <string>

#include "Variable.hxx"

class PLATFORM_API TextVar : public Variable {
  public:
    TextVar() : Variable(TEXT_VAR) {}
    explicit TextVar(const char* text) : Variable(TEXT_VAR), value_(text ? text : "") {}
    explicit TextVar(std::string text) : Variable(TEXT_VAR), value_(std::move(text)) {}
    TextVar(const TextVar&) = default;
    TextVar& operator=(const TextVar& rhs) {
        value_ = rhs.value_;
        return *this;
    }
    // Converts: texts as they are, numbers in decimal, bits as "TRUE"/"FALSE", chars as
    // their one character, identifiers as their text; anything else gives the empty text.
    TextVar& operator=(const Variable& rhs);

    // The text, NUL-terminated; the empty text when none was set.
    const char* getValue() const { return value_.c_str(); }
    // The whole text with its length; a text may hold NUL bytes.
    const std::string& getString() const { return value_; }
    PLATFORM_HOST_ONLY void setValue(std::string text) { value_ = std::move(text); }
    // Adds to the end where the text lives, so that a loop of appends takes linear time.
    PLATFORM_HOST_ONLY void append(const std::string& more) { value_ += more; }

    Variable* clone() const override;
    PLATFORM_HOST_ONLY bool toInteger(std::int32_t& out) const override;
    PLATFORM_HOST_ONLY bool toDouble(double& out) const override;
    PLATFORM_HOST_ONLY bool toText(std::string& out) const override;
    PLATFORM_HOST_ONLY bool toBit(bool& out) const override;

  private:
    std::string value_;
};
