// The script's values on the stand-in's value classes: empty values, conversions to declared
// types, the operators and the text that DebugN prints.
#pragma once

#include <DpIdentifier.hxx>
#include <DynVar.hxx>
#include <Variable.hxx>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/ctrl/Ast.hxx"
#include "host/ctrl/ScriptError.hxx"

namespace host::ctrl {

// The type of the elements at a place: a declared type, or none when the list came from
// elsewhere and fixes no element type (then a new value takes the class of the old one).
using ElementType = std::optional<Type>;

// The value class code of a scalar base; an anytype or mixed is an AnyTypeVar.
VariableType codeOf(Base base);

// A new value of type t holding its empty value: 0, 0.0, FALSE, the char 0, "", an empty
// anytype, an empty list.
std::unique_ptr<Variable> emptyOf(const Type& t);

// A new value of type t converted from v by the stand-in's conversion rules; a list converts
// each element to the element type (a value that is no list gives the empty list).
std::unique_ptr<Variable> convert(const Type& t, const Variable& v);

// True when v is already what convert(t, v) would make of it, so that it can be kept as it is.
bool fits(const Type& t, const Variable& v);

// How deeply v nests lists and anytypes (a plain value 1, a list of plain values 2); counting
// stops above limit, so that a deeper value gives limit + 1.
int nestingOf(const Variable& v, int limit);

// Sets target, whatever its class, to v converted to that class.
void assignInto(Variable& target, const Variable& v);

// The element type of a list that came from elsewhere, from its element code.
ElementType elementTypeOf(const DynVar& list);

// v itself, or the innermost value an anytype holds (null when it holds none), writable.
Variable* unwrap(Variable* v);

// The list that v is or holds; null when it is no list.
DynVar* listOf(Variable* v);
const DynVar* listOf(const Variable* v);

// The name of v's class as the script writes types ("int", "dyn_string", "anytype").
std::string valueTypeName(const Variable& v);

// The truth of v; false in ok when v has none (a list, an empty anytype, a text other than
// TRUE, FALSE, 1 or 0).
bool truthOf(const Variable& v, bool& ok);

// The operators. Each throws ScriptError (Runtime) at pos for operands of the wrong type and
// for a division by zero.
std::unique_ptr<Variable> binaryOp(BinOp op, const Variable& a, const Variable& b, Pos pos);
// An operator on two ints, the common case, without the general path's dispatch on kinds and
// widths: an int, a bool (1 or 0), or None for an operator that only the general path takes
// (&&, ||). Throws as binaryOp does.
struct IntResult {
    enum Kind { None, Int, Bool } kind = None;
    std::int32_t value = 0;
};
// Inline: the interpreter's loops on plain ints call it for every operator.
[[gnu::always_inline]] inline IntResult intOp(BinOp op, std::int32_t x, std::int32_t y, Pos pos) {
    const auto ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
    auto of = [](std::uint32_t r) {
        return IntResult{IntResult::Int, static_cast<std::int32_t>(r)};
    };
    auto truth = [](bool r) { return IntResult{IntResult::Bool, r ? 1 : 0}; };
    switch (op) {
        case BinOp::Add:
            return of(ux + uy);
        case BinOp::Sub:
            return of(ux - uy);
        case BinOp::Mul:
            return of(ux * uy);
        case BinOp::Div:
        case BinOp::Mod: {
            if (y == 0)
                fail(pos, "division by zero");
            const std::int64_t sx = x, sy = y;
            return of(static_cast<std::uint32_t>(op == BinOp::Div ? sx / sy : sx % sy));
        }
        case BinOp::BitAnd:
            return of(ux & uy);
        case BinOp::BitOr:
            return of(ux | uy);
        case BinOp::Xor:
            return of(ux ^ uy);
        case BinOp::Shl:
            return of(ux << (uy & 31u));
        case BinOp::Shr:
            return of(static_cast<std::uint32_t>(x >> (uy & 31u)));
        case BinOp::Eq:
            return truth(x == y);
        case BinOp::Ne:
            return truth(x != y);
        case BinOp::Lt:
            return truth(x < y);
        case BinOp::Le:
            return truth(x <= y);
        case BinOp::Gt:
            return truth(x > y);
        case BinOp::Ge:
            return truth(x >= y);
        case BinOp::And:
        case BinOp::Or:
            break;
    }
    return IntResult{};
}
std::unique_ptr<Variable> unaryOp(const std::string& op, const Variable& a, Pos pos);

// a == b by the rules of the == operator; false in ok when the two cannot be compared.
bool valuesEqual(const Variable& a, const Variable& b, bool& ok);

// One argument of DebugN as it prints it, between [ and ]: integers in decimal, floats as
// formatFloat gives them, TRUE/FALSE, a char as two hex digits, a text in double quotes as it
// is, a time as timeText, an identifier by its element name, an empty anytype as <empty>. A
// dyn is "dyn_int 2 items", then a line for each element (5 blanks further in for each level,
// the index, ": ", the element) and a line with "]"; a mapping likewise, "key : value".
std::string render(const Variable& v,
                   const std::function<std::string(const DpIdentifier&)>& nameOf);

// v in the stand-in's own classes, for a place outside the interpreter (the datapoint store):
// a uint, long or ulong as an int when it fits, else a float; a time as its seconds, a float;
// an errClass as its text. Null when v is or holds a mapping, which has no such form.
std::unique_ptr<Variable> platformForm(const Variable& v);

// A float as the script turns it into text: printf's %g (6 significant digits, 100 for 100.0).
std::string formatFloat(double d);
// v as text, by the script's rules: a float as formatFloat, other values by their own text;
// "" for a value that has none.
std::string scriptText(const Variable& v);
// Appends scriptText(v) to out, without a string of its own for a text or an int.
void appendScriptText(std::string& out, const Variable& v);
// True when v has a text (no list, mapping or empty anytype).
bool hasText(const Variable& v);
// The mapping that v is or holds; null when it is none.
class MappingVar;
MappingVar* mappingOf(Variable* v);

}  // namespace host::ctrl
