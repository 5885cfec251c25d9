// A CTRL floating-point value and its conversions.
#include "FloatVar.hxx"

#include <cmath>

#include "ValueText.hxx"

FloatVar& FloatVar::operator=(const Variable& rhs) {
    const Variable* v = rhs.unwrapped();
    double x = 0.0;
    value_ = (v && v->toDouble(x)) ? x : 0.0;
    return *this;
}

Variable* FloatVar::clone() const {
    return new FloatVar(*this);
}

bool FloatVar::toInteger(std::int32_t& out) const {
    // Truncates toward zero; a value outside 32 bits (or not a number) has no integer reading.
    if (!(value_ > -2147483649.0 && value_ < 2147483648.0))
        return false;
    out = static_cast<std::int32_t>(value_);
    return true;
}

bool FloatVar::toDouble(double& out) const {
    out = value_;
    return true;
}

bool FloatVar::toText(std::string& out) const {
    out = platform_detail::formatDouble(value_);
    return true;
}

bool FloatVar::toBit(bool& out) const {
    out = value_ != 0.0;
    return true;
}
