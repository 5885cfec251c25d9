// A CTRL boolean and its conversions.
#include "BitVar.hxx"

#include "ValueText.hxx"

// Assignment looks through anytype holders and resets the value first, so an empty holder or a
// failed conversion leaves false. The conversions to other classes always succeed.
BitVar& BitVar::operator=(const Variable& rhs) {
    const Variable* v = rhs.unwrapped();
    value_ = false;
    if (!v)
        return *this;
    if (v->isA() == TEXT_VAR) {
        std::string t;
        bool b = false;
        // A text counts only if parseBit accepts it; its toBit is not asked, unlike for the other
        // classes.
        if (v->toText(t) && platform_detail::parseBit(t, b))
            value_ = b;
        return *this;
    }
    bool b = false;
    if (v->toBit(b))
        value_ = b;
    return *this;
}

Variable* BitVar::clone() const {
    return new BitVar(*this);
}

bool BitVar::toInteger(std::int32_t& out) const {
    out = value_ ? 1 : 0;
    return true;
}

bool BitVar::toDouble(double& out) const {
    out = value_ ? 1.0 : 0.0;
    return true;
}

bool BitVar::toText(std::string& out) const {
    out = value_ ? "TRUE" : "FALSE";
    return true;
}

bool BitVar::toBit(bool& out) const {
    out = value_;
    return true;
}
