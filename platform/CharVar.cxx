// A CTRL char and its conversions.
#include "CharVar.hxx"

// Assignment resets the value to 0 before converting, so input that does not fit leaves 0 and not
// the old value.
CharVar& CharVar::operator=(const Variable& rhs) {
    const Variable* v = rhs.unwrapped();
    value_ = 0;
    if (!v)
        return *this;
    if (v->isA() == TEXT_VAR) {
        std::string t;
        // The character's code is taken, not its digit value: "7" gives 55, and "12" gives 0.
        if (v->toText(t) && t.size() == 1)
            value_ = static_cast<std::uint8_t>(t[0]);
        return *this;
    }
    std::int32_t x = 0;
    // Out of range gives 0 instead of wrapping: 256 and -1 both end as 0.
    if (v->toInteger(x) && x >= 0 && x <= 255)
        value_ = static_cast<std::uint8_t>(x);
    return *this;
}

Variable* CharVar::clone() const {
    return new CharVar(*this);
}

bool CharVar::toInteger(std::int32_t& out) const {
    out = value_;
    return true;
}

bool CharVar::toDouble(double& out) const {
    out = value_;
    return true;
}

bool CharVar::toText(std::string& out) const {
    out.assign(1, static_cast<char>(value_));
    return true;
}

bool CharVar::toBit(bool& out) const {
    out = value_ != 0;
    return true;
}
