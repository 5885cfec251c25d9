// The values that CTRL calls hand over, read with the platform's own value operations only.
#pragma once

#include <AnyTypeVar.hxx>
#include <DynVar.hxx>
#include <Variable.hxx>

namespace tarvo {

// The value inside any number of anytype wrappers; null when a wrapper holds nothing.
inline const Variable* lookThrough(const Variable* v) {
    while (v && v->isA() == ANYTYPE_VAR)
        v = static_cast<const AnyTypeVar*>(v)->getVar();
    return v;
}

// The value as a dynamic array, whatever its element type; null when it is none.
inline const DynVar* asDyn(const Variable* v) {
    if (!v)
        return nullptr;
    switch (v->isA()) {
        case DYNNOTYPE_VAR:
        case DYNDPIDENTIFIER_VAR:
        case DYNBIT_VAR:
        case DYNINTEGER_VAR:
        case DYNFLOAT_VAR:
        case DYNTEXT_VAR:
        case DYNANYTYPE_VAR:
        case DYNCHAR_VAR:
            return static_cast<const DynVar*>(v);
        default:
            return nullptr;
    }
}

}  // namespace tarvo
