// A signed 32-bit CTRL integer and its conversions.
#include "IntegerVar.hxx"

#include "ValueText.hxx"

IntegerVar& IntegerVar::operator=(const Variable& rhs) {
    const Variable* v = rhs.unwrapped();
    std::int32_t x = 0;
    // A null or a failed conversion gives 0, never the old value: a FloatVar of -3.9 gives -3, one
    // of 3e9 gives 0.
    value_ = (v && v->toInteger(x)) ? x : 0;
    return *this;
}

Variable* IntegerVar::clone() const {
    return new IntegerVar(*this);
}

bool IntegerVar::toInteger(std::int32_t& out) const {
    out = value_;
    return true;
}

bool IntegerVar::toDouble(double& out) const {
    // Exact, as a double holds each 32-bit integer without rounding.
    out = value_;
    return true;
}

bool IntegerVar::toText(std::string& out) const {
    out = std::to_string(value_);
    return true;
}

bool IntegerVar::toBit(bool& out) const {
    // Negative values count as true too.
    out = value_ != 0;
    return true;
}
