// The type names of the language: those the subset supports and those it knows to refuse.
#include "host/ctrl/Types.hxx"

#include <cstring>

namespace host::ctrl {
namespace {

// Maps the script's type names to Type values and back through one table, so that parsing a name
// and printing it agree. supportedType and typeName search that table in opposite directions, and
// isTypeWord adds a second list of names that are recognised but have no Type. A new supported
// type needs just a table row; each Type may stand in one row, since typeName returns the first
// match.
struct Named {
    const char* text;
    Type type;
};

const Named kSupported[] = {
    {"void", {Base::Void, 0}},
    {"int", {Base::Int, 0}},
    {"uint", {Base::UInt, 0}},
    {"long", {Base::Long, 0}},
    {"ulong", {Base::ULong, 0}},
    {"float", {Base::Float, 0}},
    {"bool", {Base::Bool, 0}},
    {"char", {Base::Char, 0}},
    {"string", {Base::String, 0}},
    {"anytype", {Base::Anytype, 0}},
    {"mixed", {Base::Mixed, 0}},
    {"time", {Base::Time, 0}},
    {"mapping", {Base::Mapping, 0}},
    {"errClass", {Base::ErrClass, 0}},
    {"dyn_int", {Base::Int, 1}},
    {"dyn_uint", {Base::UInt, 1}},
    {"dyn_long", {Base::Long, 1}},
    {"dyn_ulong", {Base::ULong, 1}},
    {"dyn_time", {Base::Time, 1}},
    {"dyn_mapping", {Base::Mapping, 1}},
    {"dyn_errClass", {Base::ErrClass, 1}},
    {"dyn_float", {Base::Float, 1}},
    {"dyn_bool", {Base::Bool, 1}},
    {"dyn_char", {Base::Char, 1}},
    {"dyn_string", {Base::String, 1}},
    {"dyn_anytype", {Base::Anytype, 1}},
    {"dyn_mixed", {Base::Mixed, 1}},
    {"dyn_dyn_anytype", {Base::Anytype, 2}},
    {"dyn_dyn_string", {Base::String, 2}},
    {"dyn_dyn_int", {Base::Int, 2}},
    {"dyn_dyn_uint", {Base::UInt, 2}},
    {"dyn_dyn_long", {Base::Long, 2}},
    {"dyn_dyn_ulong", {Base::ULong, 2}},
    {"dyn_dyn_float", {Base::Float, 2}},
    {"dyn_dyn_bool", {Base::Bool, 2}},
    {"dyn_dyn_char", {Base::Char, 2}},
    {"dyn_dyn_mixed", {Base::Mixed, 2}},
    {"dyn_dyn_time", {Base::Time, 2}},
};

// Types of the full language that the subset leaves out.
const char* const kRefused[] = {
    "atime",          "blob",         "bit32",     "bit64",      "langString", "shape",
    "file",           "dpid",         "dyn_atime", "dyn_blob",   "dyn_bit32",  "dyn_bit64",
    "dyn_langString", "dyn_shape",    "double",    "short",      "unsigned",   "signed",
    "va_list",        "function_ptr", "vector",    "shared_ptr", "nullptr_t",
};

}  // namespace

// A linear search by exact, case-sensitive text. On false the caller's type keeps its old value.
bool supportedType(const std::string& text, Type& type) {
    for (const Named& n : kSupported) {
        if (text == n.text) {
            type = n.type;
            return true;
        }
    }
    return false;
}

// The Type found here is thrown away. For a name from kRefused this returns true while
// supportedType returns false, which lets a caller tell a refused type from an ordinary
// identifier.
bool isTypeWord(const std::string& text) {
    Type t;
    if (supportedType(text, t))
        return true;
    for (const char* r : kRefused) {
        if (text == r)
            return true;
    }
    return false;
}

std::string typeName(const Type& type) {
    for (const Named& n : kSupported) {
        if (n.type == type)
            return n.text;
    }
    // Reached for a Type that has no row, such as a mapping at depth 2.
    return "?";
}

}  // namespace host::ctrl
