// A CTRL anytype: a holder of one value, which conversions look through.
#include "AnyTypeVar.hxx"

AnyTypeVar::AnyTypeVar(const AnyTypeVar& rhs)
    : Variable(ANYTYPE_VAR), value_(rhs.value_ ? rhs.value_->clone() : nullptr) {}

AnyTypeVar& AnyTypeVar::operator=(const AnyTypeVar& rhs) {
    if (this != &rhs)
        value_.reset(rhs.value_ ? rhs.value_->clone() : nullptr);
    return *this;
}

AnyTypeVar& AnyTypeVar::operator=(const Variable& rhs) {
    const Variable* v = rhs.unwrapped();
    // Clone before resetting: rhs may be (inside) the value held here.
    value_.reset(v ? v->clone() : nullptr);
    return *this;
}

Variable* AnyTypeVar::clone() const {
    return new AnyTypeVar(*this);
}

const Variable* AnyTypeVar::unwrapped() const {
    return value_ ? value_->unwrapped() : nullptr;
}

bool AnyTypeVar::toInteger(std::int32_t& out) const {
    const Variable* v = unwrapped();
    return v && v->toInteger(out);
}

bool AnyTypeVar::toDouble(double& out) const {
    const Variable* v = unwrapped();
    return v && v->toDouble(out);
}

bool AnyTypeVar::toText(std::string& out) const {
    const Variable* v = unwrapped();
    return v && v->toText(out);
}

bool AnyTypeVar::toBit(bool& out) const {
    const Variable* v = unwrapped();
    return v && v->toBit(out);
}
