// A CTRL text and its conversions.
#include "TextVar.hxx"

#include "ValueText.hxx"

// Turns other values into text and reads text back as numbers or bits. Assignment unwraps the
// source and asks its toText; an empty wrapper or a refusal leaves the text empty. The other
// readings pass on the strict parsers' verdict.
TextVar& TextVar::operator=(const Variable& rhs) {
    const Variable* v = rhs.unwrapped();
    std::string t;
    if (v && v->toText(t)) {
        value_ = std::move(t);
    } else {
        value_.clear();
    }
    return *this;
}

Variable* TextVar::clone() const {
    return new TextVar(*this);
}

bool TextVar::toInteger(std::int32_t& out) const {
    return platform_detail::parseInteger(value_, out);
}

bool TextVar::toDouble(double& out) const {
    return platform_detail::parseDouble(value_, out);
}

bool TextVar::toText(std::string& out) const {
    out = value_;
    return true;
}

bool TextVar::toBit(bool& out) const {
    return platform_detail::parseBit(value_, out);
}
