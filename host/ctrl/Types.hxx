// The type names of the language: those the subset supports and those it knows to refuse.
#pragma once

#include <string>

#include "host/ctrl/Ast.hxx"

namespace host::ctrl {

// The type written as text ("dyn_dyn_string", "void"); false for a name outside the subset.
bool supportedType(const std::string& text, Type& type);

// True for every type name of the language, supported or not ("mapping", "time" too), so
// that the parser can tell a declaration or a cast from an expression.
bool isTypeWord(const std::string& text);

// The name of a type as the script writes it.
std::string typeName(const Type& type);

}  // namespace host::ctrl
