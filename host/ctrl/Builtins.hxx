// The built-in functions of the subset: names, argument counts and which arguments are
// references; and the built-in constants.
#pragma once

#include <cstdint>
#include <string>

#include "host/ctrl/Ast.hxx"

namespace host::ctrl {

// X(name, id, least arguments, most arguments (-1: any number), references)
// References: the first argument ('1'), every second from the second on ('2'), all after the
// first ('r'), the first when it is a variable or an element ('v'), or none ('-').
#define TARVO_CTRL_BUILTINS(X)                       \
    X("DebugN", DebugN, 0, -1, '-')                  \
    X("DebugTN", DebugTN, 0, -1, '-')                \
    X("Debug", Debug, 0, -1, '-')                    \
    X("DebugFN", DebugFN, 1, -1, '-')                \
    X("DebugFTN", DebugFTN, 1, -1, '-')              \
    X("dynlen", Dynlen, 1, 1, '-')                   \
    X("dynAppend", DynAppend, 2, 2, '1')             \
    X("dynInsertAt", DynInsertAt, 3, 3, '1')         \
    X("dynRemove", DynRemove, 2, 2, '1')             \
    X("dynContains", DynContains, 2, 2, '-')         \
    X("dynClear", DynClear, 1, 1, '1')               \
    X("dynSort", DynSort, 1, 2, '1')                 \
    X("dynUnique", DynUnique, 1, 1, '1')             \
    X("makeDynAnytype", MakeDynAnytype, 0, -1, '-')  \
    X("makeDynMixed", MakeDynMixed, 0, -1, '-')      \
    X("makeDynString", MakeDynString, 0, -1, '-')    \
    X("makeDynInt", MakeDynInt, 0, -1, '-')          \
    X("makeDynUInt", MakeDynUInt, 0, -1, '-')        \
    X("makeDynLong", MakeDynLong, 0, -1, '-')        \
    X("makeDynFloat", MakeDynFloat, 0, -1, '-')      \
    X("makeDynBool", MakeDynBool, 0, -1, '-')        \
    X("makeDynChar", MakeDynChar, 0, -1, '-')        \
    X("makeDynTime", MakeDynTime, 0, -1, '-')        \
    X("makeMapping", MakeMapping, 0, -1, '-')        \
    X("mappingHasKey", MappingHasKey, 2, 2, '-')     \
    X("mappinglen", Mappinglen, 1, 1, '-')           \
    X("mappingKeys", MappingKeys, 1, 1, '-')         \
    X("mappingRemove", MappingRemove, 2, 2, '1')     \
    X("mappingClear", MappingClear, 1, 1, '1')       \
    X("mappingGetKey", MappingGetKey, 2, 2, '-')     \
    X("mappingGetValue", MappingGetValue, 2, 2, '-') \
    X("dpExists", DpExists, 1, 1, '-')               \
    X("dpGet", DpGet, 2, -1, '2')                    \
    X("dpSet", DpSet, 2, -1, '-')                    \
    X("dpSetWait", DpSetWait, 2, -1, '-')            \
    X("dpId", DpId, 1, 1, '-')                       \
    X("dpSubStr", DpSubStr, 2, 2, '-')               \
    X("dpGetId", DpGetId, 3, 3, 'r')                 \
    X("dpGetName", DpGetName, 2, 2, '-')             \
    X("dpConnect", DpConnect, 2, -1, '-')            \
    X("dpDisconnect", DpDisconnect, 2, -1, '-')      \
    X("getTypeName", GetTypeName, 1, 1, '-')         \
    X("sprintf", Sprintf, 1, -1, 'v')                \
    X("strlen", Strlen, 1, 1, '-')                   \
    X("substr", Substr, 2, 3, '-')                   \
    X("strpos", Strpos, 2, 3, '-')                   \
    X("strtoupper", Strtoupper, 1, 1, '-')           \
    X("strtolower", Strtolower, 1, 1, '-')           \
    X("strsplit", Strsplit, 2, 2, '-')               \
    X("strreplace", Strreplace, 3, 3, '1')           \
    X("strltrim", Strltrim, 1, 2, '-')               \
    X("strrtrim", Strrtrim, 1, 2, '-')               \
    X("patternMatch", PatternMatch, 2, 2, '-')       \
    X("getLastError", GetLastError, 0, 0, '-')       \
    X("makeError", MakeError, 4, -1, '-')            \
    X("throwError", ThrowError, 1, 1, '-')           \
    X("getErrorText", GetErrorText, 1, 1, '-')       \
    X("getErrorCode", GetErrorCode, 1, 1, '-')       \
    X("getCurrentTime", GetCurrentTime, 0, 0, '-')   \
    X("period", Period, 1, 1, '-')                   \
    X("setPeriod", SetPeriod, 2, 3, '1')             \
    X("formatTime", FormatTime, 2, 3, '-')           \
    X("delay", Delay, 1, 2, '-')                     \
    X("getPath", GetPath, 1, 2, '-')

// The assertions of tarvo test, known only to a script checked as a test file.
#define TARVO_CTRL_TEST_BUILTINS(X)          \
    X("assertEqual", AssertEqual, 2, 3, '-') \
    X("assertTrue", AssertTrue, 1, 2, '-')   \
    X("assertFalse", AssertFalse, 1, 2, '-') \
    X("assertSequence", AssertSequence, 2, 3, '-')

enum class Builtin {
#define TARVO_CTRL_ENUM(name, id, least, most, refs) id,
    TARVO_CTRL_BUILTINS(TARVO_CTRL_ENUM) TARVO_CTRL_TEST_BUILTINS(TARVO_CTRL_ENUM)
#undef TARVO_CTRL_ENUM
};

struct BuiltinInfo {
    const char* name;
    Builtin id;
    int minArgs;
    int maxArgs;  // -1: any number
    char refs;
};

// The built-in called name; null when there is none. The assertions are found only with tests.
const BuiltinInfo* findBuiltin(const std::string& name, bool tests = false);

// True when argument i (from 0) of a call of b, the expression arg, is a reference.
bool isRefArgument(const BuiltinInfo& b, std::size_t i, const Expr& arg);

// The built-in constant called name (PRIO_SEVERE, DPSUB_DP, SCRIPTS_REL_PATH ...) as a literal
// expression at pos; false when there is none.
bool builtinConstant(const std::string& name, Expr& literal);

// Bits of dpSubStr's patterns.
enum DpSubPart : std::uint32_t {
    kSubSys = 1,
    kSubDp = 2,
    kSubEl = 4,
    kSubConf = 8,
    kSubDet = 16,
    kSubAtt = 32,
};

}  // namespace host::ctrl
