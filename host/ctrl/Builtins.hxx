// The built-in functions of the subset: names, argument counts and which arguments are
// references.
#pragma once

#include <string>

namespace host::ctrl {

enum class Builtin {
    DebugN,
    DebugTN,
    Dynlen,
    DynAppend,
    DynInsertAt,
    DynRemove,
    DynContains,
    DynClear,
    MakeDynAnytype,
    MakeDynString,
    MakeDynInt,
    MakeDynChar,
    DpExists,
    DpGet,
    DpSet,
    DpId,
    GetTypeName,
    Sprintf,
    Strlen,
    Substr,
    Strpos,
    Strtoupper,
    Strtolower,
    Strsplit,
    GetLastError,
    Delay,
};

struct BuiltinInfo {
    const char* name;
    Builtin id;
    int minArgs;
    int maxArgs;  // -1: any number
    // Which arguments are references that the built-in writes: the first ('1'), every second
    // from the second on ('2'), or none ('-').
    char refs;
};

// The built-in called name; null when there is none.
const BuiltinInfo* findBuiltin(const std::string& name);

// True when argument i (from 0) of a call of b is a reference.
bool isRefArgument(const BuiltinInfo& b, std::size_t i);

}  // namespace host::ctrl
