// A CTRL value that holds a datapoint identifier.
#include "DpIdentifierVar.hxx"

// Takes over the identifier of another such value, also through an anytype; a text is not parsed
// as a name but gives the empty identifier.
DpIdentifierVar& DpIdentifierVar::operator=(const Variable& rhs) {
    const Variable* v = rhs.unwrapped();
    if (v && v->isA() == DPIDENTIFIER_VAR) {
        value_ = static_cast<const DpIdentifierVar*>(v)->value_;
    } else {
        value_ = DpIdentifier();
    }
    return *this;
}

Variable* DpIdentifierVar::clone() const {
    return new DpIdentifierVar(*this);
}

bool DpIdentifierVar::toText(std::string& out) const {
    out = value_.toString();
    return true;
}
