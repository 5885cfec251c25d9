// The built-in functions of the subset: names, argument counts and which arguments are
// references.
#include "host/ctrl/Builtins.hxx"

namespace host::ctrl {
namespace {

const BuiltinInfo kBuiltins[] = {
    {"DebugN", Builtin::DebugN, 0, -1, '-'},
    {"DebugTN", Builtin::DebugTN, 0, -1, '-'},
    {"dynlen", Builtin::Dynlen, 1, 1, '-'},
    {"dynAppend", Builtin::DynAppend, 2, 2, '1'},
    {"dynInsertAt", Builtin::DynInsertAt, 3, 3, '1'},
    {"dynRemove", Builtin::DynRemove, 2, 2, '1'},
    {"dynContains", Builtin::DynContains, 2, 2, '-'},
    {"dynClear", Builtin::DynClear, 1, 1, '1'},
    {"makeDynAnytype", Builtin::MakeDynAnytype, 0, -1, '-'},
    {"makeDynString", Builtin::MakeDynString, 0, -1, '-'},
    {"makeDynInt", Builtin::MakeDynInt, 0, -1, '-'},
    {"makeDynChar", Builtin::MakeDynChar, 0, -1, '-'},
    {"dpExists", Builtin::DpExists, 1, 1, '-'},
    {"dpGet", Builtin::DpGet, 2, -1, '2'},
    {"dpSet", Builtin::DpSet, 2, -1, '-'},
    {"dpId", Builtin::DpId, 1, 1, '-'},
    {"getTypeName", Builtin::GetTypeName, 1, 1, '-'},
    {"sprintf", Builtin::Sprintf, 1, -1, '-'},
    {"strlen", Builtin::Strlen, 1, 1, '-'},
    {"substr", Builtin::Substr, 2, 3, '-'},
    {"strpos", Builtin::Strpos, 2, 2, '-'},
    {"strtoupper", Builtin::Strtoupper, 1, 1, '-'},
    {"strtolower", Builtin::Strtolower, 1, 1, '-'},
    {"strsplit", Builtin::Strsplit, 2, 2, '-'},
    {"getLastError", Builtin::GetLastError, 0, 0, '-'},
    {"delay", Builtin::Delay, 1, 2, '-'},
};

}  // namespace

const BuiltinInfo* findBuiltin(const std::string& name) {
    for (const BuiltinInfo& b : kBuiltins) {
        if (name == b.name)
            return &b;
    }
    return nullptr;
}

bool isRefArgument(const BuiltinInfo& b, std::size_t i) {
    return (b.refs == '1' && i == 0) || (b.refs == '2' && i % 2 == 1);
}

}  // namespace host::ctrl
