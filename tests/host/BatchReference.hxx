// A batch line as the JSON tree reader reads it, to hold the direct batch reader against.
#pragma once

#include <AnyTypeVar.hxx>
#include <DynVar.hxx>

#include <string>

#include "host/input/Call.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/ValueJson.hxx"

namespace hosttest {

// The value's class at every level and its printed text: equal signatures, equal values.
inline std::string signature(const Variable* v) {
    if (!v)
        return "none";
    std::string s = std::to_string(v->isA()) + ":";
    if (isDynType(v->isA())) {
        const auto& dv = *static_cast<const DynVar*>(v);
        s += "[";
        for (PVSSulong i = 1; i <= dv.getArrayLength(); ++i)
            s += signature(dv[i]) + ",";
        return s + "]";
    }
    if (v->isA() == ANYTYPE_VAR)
        return s + "{" + signature(static_cast<const AnyTypeVar*>(v)->getVar()) + "}";
    return s + host::printValue(v);
}

// The function's name and the signature of each argument.
inline std::string signature(const host::Call& call) {
    std::string out = call.function;
    for (const auto& arg : call.args)
        out += " " + signature(arg.get());
    return out;
}

// The call as the tree reader reads it, in the form signature(Call) gives, or "refused: ...".
inline std::string readByTree(const std::string& line) {
    try {
        const host::JsonDocument doc(line, host::JsonSource{"line 1", false});
        const host::Json& call = doc.root();
        if (!call.is_array() || call.empty() || !call[0].is_string())
            return "refused: no call";
        std::string out = call[0].get<std::string>();
        for (std::size_t i = 1; i < call.size(); ++i)
            out += " " + signature(host::readValue(doc, call[i], host::childPointer("", i)).get());
        return out;
    } catch (const host::InputError& e) {
        return std::string("refused: ") + e.what();
    }
}

}  // namespace hosttest
