// The script's values on the stand-in's value classes: empty values, conversions to declared
// types, the operators and the text that DebugN prints.
#include "host/ctrl/Values.hxx"

#include "host/ctrl/Quoted.hxx"

#include <AnyTypeVar.hxx>
#include <BitVar.hxx>
#include <CharVar.hxx>
#include <DpIdentifierVar.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <TextVar.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/ctrl/Types.hxx"

namespace host::ctrl {
namespace {

// How an operator sees an operand.
enum class Kind { Int, Float, Text, Other };

Kind kindOf(const Variable* v) {
    if (!v)
        return Kind::Other;
    switch (v->isA()) {
        case INTEGER_VAR:
        case CHAR_VAR:
        case BIT_VAR:
            return Kind::Int;
        case FLOAT_VAR:
            return Kind::Float;
        case TEXT_VAR:
            return Kind::Text;
        default:
            return Kind::Other;
    }
}

std::int32_t intOf(const Variable& v) {
    std::int32_t x = 0;
    v.toInteger(x);
    return x;
}

double doubleOf(const Variable& v) {
    double x = 0;
    v.toDouble(x);
    return x;
}

std::string textOf(const Variable& v) {
    std::string t;
    v.toText(t);
    return t;
}

// 32-bit wrap-around, as the integers of the script behave.
std::int32_t wrap(std::int64_t x) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(x)));
}

std::string describe(const Variable* v) {
    return v ? valueTypeName(*v) : "an empty anytype";
}

[[noreturn]] void wrongTypes(const std::string& op, const Variable* a, const Variable* b, Pos pos) {
    fail(pos, "wrong type for '" + op + "': " + describe(a) + (b ? " and " + describe(b) : ""));
}

std::unique_ptr<Variable> compare(const std::string& op, const Variable& a, const Variable& b,
                                  Pos pos) {
    const Kind ka = kindOf(&a), kb = kindOf(&b);
    int order = 0;
    if (op == "==" || op == "!=") {
        bool ok = true;
        const bool eq = valuesEqual(a, b, ok);
        if (!ok)
            wrongTypes(op, &a, &b, pos);
        return std::make_unique<BitVar>(op == "==" ? eq : !eq);
    }
    if (ka == Kind::Text && kb == Kind::Text) {
        const int c = textOf(a).compare(textOf(b));
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if ((ka == Kind::Int || ka == Kind::Float) && (kb == Kind::Int || kb == Kind::Float)) {
        const double x = doubleOf(a), y = doubleOf(b);
        order = x < y ? -1 : x > y ? 1 : 0;
    } else {
        wrongTypes(op, &a, &b, pos);
    }
    const bool r = op == "<"    ? order < 0
                   : op == "<=" ? order <= 0
                   : op == ">"  ? order > 0
                                : order >= 0;
    return std::make_unique<BitVar>(r);
}

}  // namespace

VariableType codeOf(Base base) {
    switch (base) {
        case Base::Int:
        case Base::UInt:
        case Base::Long:
            return INTEGER_VAR;
        case Base::Float:
            return FLOAT_VAR;
        case Base::Bool:
            return BIT_VAR;
        case Base::Char:
            return CHAR_VAR;
        case Base::String:
            return TEXT_VAR;
        case Base::Anytype:
        case Base::Mixed:
            return ANYTYPE_VAR;
        case Base::Void:
            return NOTYPE_VAR;
    }
    return NOTYPE_VAR;
}

std::unique_ptr<Variable> emptyOf(const Type& t) {
    if (t.depth >= 2)
        return std::make_unique<DynVar>(NOTYPE_VAR);
    if (t.depth == 1)
        return std::make_unique<DynVar>(codeOf(t.base));
    switch (codeOf(t.base)) {
        case INTEGER_VAR:
            return std::make_unique<IntegerVar>();
        case FLOAT_VAR:
            return std::make_unique<FloatVar>();
        case BIT_VAR:
            return std::make_unique<BitVar>();
        case CHAR_VAR:
            return std::make_unique<CharVar>();
        case TEXT_VAR:
            return std::make_unique<TextVar>();
        default:
            return std::make_unique<AnyTypeVar>();
    }
}

std::unique_ptr<Variable> convert(const Type& t, const Variable& v) {
    std::unique_ptr<Variable> out = emptyOf(t);
    if (t.depth == 0) {
        assignInto(*out, v);
        return out;
    }
    const DynVar* from = listOf(&v);
    if (!from)
        return out;
    auto* list = static_cast<DynVar*>(out.get());
    const Type e = t.element();
    list->reserve(from->getArrayLength());
    for (PVSSulong i = 1; i <= from->getArrayLength(); ++i)
        list->append(convert(e, *(*from)[i]).release());
    return out;
}

bool fits(const Type& t, const Variable& v) {
    if (t.depth == 0) {
        const VariableType code = codeOf(t.base);
        if (v.isA() != code)
            return false;
        // convert() holds the innermost value of nested anytypes.
        const Variable* held =
            code == ANYTYPE_VAR ? static_cast<const AnyTypeVar&>(v).getVar() : nullptr;
        return !held || held->isA() != ANYTYPE_VAR;
    }
    if (!isDynType(v.isA()))
        return false;
    const auto& list = static_cast<const DynVar&>(v);
    if (list.getElementType() != (t.depth >= 2 ? NOTYPE_VAR : codeOf(t.base)))
        return false;
    const Type e = t.element();
    for (PVSSulong i = 1; i <= list.getArrayLength(); ++i) {
        if (!fits(e, *list[i]))
            return false;
    }
    return true;
}

int nestingOf(const Variable& v, int limit) {
    if (limit <= 0)
        return 1;
    if (v.isA() == ANYTYPE_VAR) {
        const Variable* held = static_cast<const AnyTypeVar&>(v).getVar();
        return 1 + (held ? nestingOf(*held, limit - 1) : 0);
    }
    if (!isDynType(v.isA()))
        return 1;
    const auto& list = static_cast<const DynVar&>(v);
    int deepest = 0;
    for (PVSSulong i = 1; i <= list.getArrayLength() && deepest < limit; ++i)
        deepest = std::max(deepest, nestingOf(*list[i], limit - 1));
    return 1 + deepest;
}

void assignInto(Variable& target, const Variable& v) {
    const VariableType code = target.isA();
    if (isDynType(code)) {
        static_cast<DynVar&>(target) = v;
        return;
    }
    switch (code) {
        case INTEGER_VAR:
            static_cast<IntegerVar&>(target) = v;
            return;
        case FLOAT_VAR:
            static_cast<FloatVar&>(target) = v;
            return;
        case BIT_VAR:
            static_cast<BitVar&>(target) = v;
            return;
        case CHAR_VAR:
            static_cast<CharVar&>(target) = v;
            return;
        case TEXT_VAR:
            static_cast<TextVar&>(target) = v;
            return;
        case DPIDENTIFIER_VAR:
            static_cast<DpIdentifierVar&>(target) = v;
            return;
        case ANYTYPE_VAR:
            static_cast<AnyTypeVar&>(target) = v;
            return;
        default:
            return;
    }
}

ElementType elementTypeOf(const DynVar& list) {
    switch (list.getElementType()) {
        case INTEGER_VAR:
            return Type{Base::Int, 0};
        case FLOAT_VAR:
            return Type{Base::Float, 0};
        case BIT_VAR:
            return Type{Base::Bool, 0};
        case CHAR_VAR:
            return Type{Base::Char, 0};
        case TEXT_VAR:
            return Type{Base::String, 0};
        case ANYTYPE_VAR:
            return Type{Base::Anytype, 0};
        default:
            return std::nullopt;
    }
}

Variable* unwrap(Variable* v) {
    while (v && v->isA() == ANYTYPE_VAR)
        v = static_cast<AnyTypeVar*>(v)->getVar();
    return v;
}

DynVar* listOf(Variable* v) {
    v = unwrap(v);
    return v && isDynType(v->isA()) ? static_cast<DynVar*>(v) : nullptr;
}

const DynVar* listOf(const Variable* v) {
    return listOf(const_cast<Variable*>(v));
}

std::string valueTypeName(const Variable& v) {
    const VariableType code = v.isA();
    if (code == DPIDENTIFIER_VAR)
        return "dpid";
    if (isDynType(code)) {
        const auto& list = static_cast<const DynVar&>(v);
        const ElementType e = elementTypeOf(list);
        if (e)
            return "dyn_" + typeName(*e);
        // A list of lists, or of elements of no fixed type.
        const DynVar* first = list.getArrayLength() ? listOf(list[1]) : nullptr;
        return first ? "dyn_" + valueTypeName(*first) : "dyn_anytype";
    }
    switch (code) {
        case INTEGER_VAR:
            return "int";
        case FLOAT_VAR:
            return "float";
        case BIT_VAR:
            return "bool";
        case CHAR_VAR:
            return "char";
        case TEXT_VAR:
            return "string";
        default:
            return "anytype";
    }
}

bool truthOf(const Variable& v, bool& ok) {
    const Variable* u = v.unwrapped();
    bool b = false;
    ok = u && kindOf(u) != Kind::Other && u->toBit(b);
    return b;
}

bool valuesEqual(const Variable& a0, const Variable& b0, bool& ok) {
    const Variable* a = a0.unwrapped();
    const Variable* b = b0.unwrapped();
    ok = true;
    if (!a || !b) {
        ok = a == b;
        return ok;
    }
    const Kind ka = kindOf(a), kb = kindOf(b);
    if ((ka == Kind::Int || ka == Kind::Float) && (kb == Kind::Int || kb == Kind::Float)) {
        if (ka == Kind::Int && kb == Kind::Int)
            return intOf(*a) == intOf(*b);
        return doubleOf(*a) == doubleOf(*b);
    }
    if (ka == Kind::Text || kb == Kind::Text) {
        std::string ta, tb;
        ok = a->toText(ta) && b->toText(tb);
        return ok && ta == tb;
    }
    if (a->isA() == DPIDENTIFIER_VAR && b->isA() == DPIDENTIFIER_VAR) {
        return static_cast<const DpIdentifierVar*>(a)->getValue() ==
               static_cast<const DpIdentifierVar*>(b)->getValue();
    }
    const DynVar* la = listOf(a);
    const DynVar* lb = listOf(b);
    if (la && lb) {
        if (la->getArrayLength() != lb->getArrayLength())
            return false;
        for (PVSSulong i = 1; i <= la->getArrayLength(); ++i) {
            bool each = true;
            if (!valuesEqual(*(*la)[i], *(*lb)[i], each) || !each)
                return false;
        }
        return true;
    }
    ok = false;
    return false;
}

std::unique_ptr<Variable> binaryOp(const std::string& op, const Variable& a0, const Variable& b0,
                                   Pos pos) {
    const Variable* a = a0.unwrapped();
    const Variable* b = b0.unwrapped();
    if (!a || !b)
        wrongTypes(op, a, b ? b : nullptr, pos);
    if (op == "&&" || op == "||") {
        bool oka = false, okb = false;
        const bool x = truthOf(*a, oka), y = truthOf(*b, okb);
        if (!oka || !okb)
            wrongTypes(op, a, b, pos);
        return std::make_unique<BitVar>(op == "&&" ? x && y : x || y);
    }
    if (op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=")
        return compare(op, *a, *b, pos);
    const Kind ka = kindOf(a), kb = kindOf(b);
    if (op == "+" && (ka == Kind::Text || kb == Kind::Text)) {
        std::string ta, tb;
        if (kindOf(a) == Kind::Other || kindOf(b) == Kind::Other || !a->toText(ta) ||
            !b->toText(tb))
            wrongTypes(op, a, b, pos);
        return std::make_unique<TextVar>(ta + tb);
    }
    const bool numeric =
        (ka == Kind::Int || ka == Kind::Float) && (kb == Kind::Int || kb == Kind::Float);
    if (!numeric)
        wrongTypes(op, a, b, pos);
    const bool isFloat = ka == Kind::Float || kb == Kind::Float;
    const bool bitwise = op == "&" || op == "|" || op == "^" || op == "<<" || op == ">>";
    if (bitwise || op == "%") {
        if (isFloat)
            wrongTypes(op, a, b, pos);
        const auto x = static_cast<std::uint32_t>(intOf(*a));
        const auto y = static_cast<std::uint32_t>(intOf(*b));
        std::uint32_t r = 0;
        if (op == "&") {
            r = x & y;
        } else if (op == "|") {
            r = x | y;
        } else if (op == "^") {
            r = x ^ y;
        } else if (op == "<<") {
            r = x << (y & 31);
        } else if (op == ">>") {
            // An arithmetic shift, as on a signed integer.
            r = static_cast<std::uint32_t>(intOf(*a) >> (y & 31));
        } else {
            if (y == 0)
                fail(pos, "division by zero");
            return std::make_unique<IntegerVar>(
                wrap(std::int64_t{intOf(*a)} % std::int64_t{intOf(*b)}));
        }
        return std::make_unique<IntegerVar>(static_cast<std::int32_t>(r));
    }
    if (isFloat) {
        const double x = doubleOf(*a), y = doubleOf(*b);
        if (op == "/" && y == 0.0)
            fail(pos, "division by zero");
        const double r = op == "+" ? x + y : op == "-" ? x - y : op == "*" ? x * y : x / y;
        return std::make_unique<FloatVar>(r);
    }
    const std::int64_t x = intOf(*a), y = intOf(*b);
    if (op == "/" && y == 0)
        fail(pos, "division by zero");
    const std::int64_t r = op == "+" ? x + y : op == "-" ? x - y : op == "*" ? x * y : x / y;
    return std::make_unique<IntegerVar>(wrap(r));
}

std::unique_ptr<Variable> unaryOp(const std::string& op, const Variable& a0, Pos pos) {
    const Variable* a = a0.unwrapped();
    if (op == "!") {
        bool ok = false;
        const bool x = a ? truthOf(*a, ok) : false;
        if (!ok)
            wrongTypes(op, a, nullptr, pos);
        return std::make_unique<BitVar>(!x);
    }
    const Kind k = kindOf(a);
    if (k == Kind::Float && op != "~") {
        const double x = doubleOf(*a);
        return std::make_unique<FloatVar>(op == "-" ? -x : x);
    }
    if (k != Kind::Int)
        wrongTypes(op, a, nullptr, pos);
    const std::int64_t x = intOf(*a);
    return std::make_unique<IntegerVar>(op == "-" ? wrap(-x) : op == "~" ? wrap(~x) : wrap(x));
}

std::string render(const Variable& v, const std::function<std::string(const DpIdentifier&)>& nameOf,
                   bool inList) {
    const Variable* u = v.unwrapped();
    if (!u)
        return "<empty>";
    if (const DynVar* list = listOf(u)) {
        std::string out = "[";
        for (PVSSulong i = 1; i <= list->getArrayLength(); ++i)
            out += (i > 1 ? " " : "") + render(*(*list)[i], nameOf, true);
        return out + "]";
    }
    switch (u->isA()) {
        case CHAR_VAR: {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%02X", static_cast<const CharVar*>(u)->getValue());
            return buf;
        }
        case TEXT_VAR:
            return inList ? quoted(textOf(*u), '"', HighBytes::Kept) : textOf(*u);
        case DPIDENTIFIER_VAR:
            return nameOf(static_cast<const DpIdentifierVar*>(u)->getValue());
        default:
            return textOf(*u);
    }
}

}  // namespace host::ctrl
