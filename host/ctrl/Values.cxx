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
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/ctrl/ScriptValues.hxx"
#include "host/ctrl/Types.hxx"

namespace host::ctrl {
namespace {

// How an operator sees an operand.
enum class Kind { Int, Long, Float, Text, Time, Other };

// Anytypes are not looked through: a wrapped int is Other, so callers unwrap first. A null pointer
// stands for an empty anytype and is Other as well. Bools and chars count as Int and take part in
// arithmetic.
Kind kindOf(const Variable* v) {
    if (!v)
        return Kind::Other;
    switch (v->isA()) {
        case INTEGER_VAR:
        case CHAR_VAR:
        case BIT_VAR:
            return Kind::Int;
        case kLongVar:
            return Kind::Long;
        case FLOAT_VAR:
            return Kind::Float;
        case TEXT_VAR:
            return Kind::Text;
        case kTimeVar:
            return Kind::Time;
        default:
            return Kind::Other;
    }
}

bool isNumber(Kind k) {
    return k == Kind::Int || k == Kind::Long || k == Kind::Float;
}

// The result of toInteger is not looked at; x starts at 0, so a conversion that writes nothing
// yields 0.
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

// The integer widths by rank: an operation takes the wider of its operands.
enum class Width { Int, UInt, Long, ULong };

// The enumerators of Width are declared from narrow to wide, and callers pick the common width
// with std::max on them, so their order matters. Everything that is not a LongVar ranks as Int,
// bools and chars included.
Width widthOf(const Variable& v) {
    if (v.isA() != kLongVar)
        return Width::Int;
    switch (static_cast<const LongVar&>(v).width()) {
        case LongVar::Width::UInt:
            return Width::UInt;
        case LongVar::Width::Long:
            return Width::Long;
        case LongVar::Width::ULong:
            return Width::ULong;
    }
    return Width::Int;
}

// The bits of an integer operand, a 32-bit one sign-extended.
std::uint64_t bitsOf(const Variable& v) {
    if (v.isA() == kLongVar)
        return static_cast<const LongVar&>(v).bits();
    // An int of -1 becomes 64 one bits, so it keeps its value beside a long. Beside a uint the
    // callers mask the upper half away again.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(intOf(v)));
}

// Cuts a 64-bit result down to its width, which is where overflow wraps: 2147483648 as Int becomes
// -2147483648. For UInt the LongVar itself keeps just the low 32 bits.
std::unique_ptr<Variable> ofWidth(Width w, std::uint64_t bits) {
    switch (w) {
        case Width::Int:
            return std::make_unique<IntegerVar>(
                static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
        case Width::UInt:
            return std::make_unique<LongVar>(LongVar::Width::UInt, bits);
        case Width::Long:
            return std::make_unique<LongVar>(LongVar::Width::Long, bits);
        case Width::ULong:
            return std::make_unique<LongVar>(LongVar::Width::ULong, bits);
    }
    return nullptr;
}

bool isSigned(Width w) {
    return w == Width::Int || w == Width::Long;
}

// The number at the start of a text, after blanks: the longest that reads; 0 when none.
struct LeadingNumber {
    // When true, the value is in d alone and i stays 0; otherwise both fields hold it.
    bool isFloat = false;
    double d = 0;
    std::int64_t i = 0;
};

// Reads the text both as an integer and as a float and takes the float only if it got further.
// "42" ends at the same place for both and stays an integer, which keeps all 64 bits exact.
// "3.7abc" stops after "3" as an integer but after "3.7" as a float, so it gives 3.7. "abc" moves
// neither pointer and gives 0.
LeadingNumber leadingNumber(const std::string& t) {
    LeadingNumber n;
    const char* s = t.c_str();
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
        ++s;
    char* endI = nullptr;
    char* endD = nullptr;
    errno = 0;
    const long long i = std::strtoll(s, &endI, 10);
    const double d = std::strtod(s, &endD);
    // The finite test sends words that strtod accepts, such as "inf" and "nan", to the integer
    // branch, where they read as 0.
    if (endD > endI && std::isfinite(d)) {
        n.isFloat = true;
        n.d = d;
    } else {
        n.i = i;
        // Filled here as well, so that callers who want a double can use d without asking isFloat.
        n.d = static_cast<double>(i);
    }
    return n;
}

// A float as an integer of the given range: truncated toward 0, the nearest limit beyond.
std::int64_t clampTo(double d, double lo, double hi) {
    // A NaN would pass both limit tests below and reach the cast, which is undefined for it.
    if (std::isnan(d))
        return 0;
    if (d <= lo)
        return static_cast<std::int64_t>(lo);
    if (d >= hi)
        return static_cast<std::int64_t>(hi);
    // Only values strictly between the limits get here, so the cast is defined as long as the
    // limits themselves fit 64 signed bits. 3.9 gives 3 and -3.9 gives -3.
    return static_cast<std::int64_t>(d);
}

std::string describe(const Variable* v) {
    return v ? valueTypeName(*v) : "an empty anytype";
}

// A null b leaves the second operand out of the message, as unaryOp wants it. Callers go on
// without a return after this call, so fail must not come back.
[[noreturn]] void wrongTypes(const std::string& op, const Variable* a, const Variable* b, Pos pos) {
    fail(pos, "wrong type for '" + op + "': " + describe(a) + (b ? " and " + describe(b) : ""));
}

// -1, 0 or 1 for two numbers or two times; false when they are neither.
bool order(const Variable& a, const Variable& b, int& out) {
    // Both operands must be unwrapped already; an anytype has the kind Other and makes this return
    // false.
    const Kind ka = kindOf(&a), kb = kindOf(&b);
    if (ka == Kind::Time && kb == Kind::Time) {
        const std::int64_t x = static_cast<const TimeVar&>(a).ms();
        const std::int64_t y = static_cast<const TimeVar&>(b).ms();
        out = x < y ? -1 : x > y ? 1 : 0;
        return true;
    }
    if (!isNumber(ka) || !isNumber(kb))
        return false;
    if (ka == Kind::Float || kb == Kind::Float) {
        const double x = doubleOf(a), y = doubleOf(b);
        out = x < y ? -1 : x > y ? 1 : 0;
        return true;
    }
    // The wider operand decides how both are read, as in C. An int of -1 against a uint is
    // compared as 4294967295, but against a long it stays -1.
    const Width w = std::max(widthOf(a), widthOf(b));
    const std::uint64_t x = bitsOf(a), y = bitsOf(b);
    if (isSigned(w)) {
        const auto sx = static_cast<std::int64_t>(x), sy = static_cast<std::int64_t>(y);
        out = sx < sy ? -1 : sx > sy ? 1 : 0;
    } else {
        // A uint compares its 32 bits, a ulong its 64.
        const std::uint64_t mask = w == Width::UInt ? 0xFFFFFFFFu : ~std::uint64_t{0};
        const std::uint64_t ux = x & mask, uy = y & mask;
        out = ux < uy ? -1 : ux > uy ? 1 : 0;
    }
    return true;
}

// Equality accepts whatever valuesEqual can compare, while the order operators take two texts, two
// numbers or two times. A text and a number can therefore be tested with == but not with <.
std::unique_ptr<Variable> compare(BinOp op, const Variable& a, const Variable& b, Pos pos) {
    const Kind ka = kindOf(&a), kb = kindOf(&b);
    int ord = 0;
    if (op == BinOp::Eq || op == BinOp::Ne) {
        bool ok = true;
        const bool eq = valuesEqual(a, b, ok);
        if (!ok)
            wrongTypes(binOpText(op), &a, &b, pos);
        return std::make_unique<BitVar>(op == BinOp::Eq ? eq : !eq);
    }
    if (ka == Kind::Text && kb == Kind::Text) {
        // Texts are ordered by their bytes and not by a number they may hold: "10" comes before
        // "9".
        const int c = scriptText(a).compare(scriptText(b));
        ord = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if (!order(a, b, ord)) {
        wrongTypes(binOpText(op), &a, &b, pos);
    }
    const bool r = op == BinOp::Lt   ? ord < 0
                   : op == BinOp::Le ? ord <= 0
                   : op == BinOp::Gt ? ord > 0
                                     : ord >= 0;
    return std::make_unique<BitVar>(r);
}

// An operator on integers of any width; the wider operand's width gives the result's.
std::unique_ptr<Variable> integerOp(BinOp op, const Variable& a, const Variable& b, Pos pos) {
    const Width w = std::max(widthOf(a), widthOf(b));
    const std::uint64_t x = bitsOf(a), y = bitsOf(b);
    const unsigned bitsWide = w == Width::Int || w == Width::UInt ? 32 : 64;
    std::uint64_t r = 0;
    // Add, subtract and multiply run on unsigned 64-bit values, where overflow is defined. The low
    // bits are the same for signed and unsigned operands, so ofWidth at the end gets the right
    // result for each width.
    if (op == BinOp::Add) {
        r = x + y;
    } else if (op == BinOp::Sub) {
        r = x - y;
    } else if (op == BinOp::Mul) {
        r = x * y;
    } else if (op == BinOp::BitAnd) {
        r = x & y;
    } else if (op == BinOp::BitOr) {
        r = x | y;
    } else if (op == BinOp::Xor) {
        r = x ^ y;
    } else if (op == BinOp::Shl) {
        // The count is reduced to 0 to 31 or 0 to 63, because C++ leaves a shift by the full width
        // or more undefined. A 32-bit value shifted by 33 is shifted by 1.
        r = x << (y & (bitsWide - 1));
    } else if (op == BinOp::Shr) {
        // Arithmetic on a signed width, logical on an unsigned one.
        const unsigned n = static_cast<unsigned>(y & (bitsWide - 1));
        // Each width needs its own form here, since a right shift brings the upper bits down. An
        // int of -8 shifted by 1 gives -4, and a uint operation must first drop the sign extension
        // that an int operand brought along.
        if (w == Width::Int)
            r = static_cast<std::uint64_t>(static_cast<std::int64_t>(intOf(a) >> n));
        else if (w == Width::Long)
            r = static_cast<std::uint64_t>(static_cast<std::int64_t>(x) >> n);
        else if (w == Width::UInt)
            r = (x & 0xFFFFFFFFu) >> n;
        else
            r = x >> n;
    } else {
        // "/" and "%"
        if (y == 0 || (w == Width::UInt && (y & 0xFFFFFFFFu) == 0) ||
            (w == Width::Int && static_cast<std::uint32_t>(y) == 0))
            fail(pos, "division by zero");
        // The division runs in 64 bits, so -2147483648 / -1 does not overflow; the result
        // 2147483648 is wrapped back to -2147483648 by ofWidth.
        if (w == Width::Int) {
            const std::int64_t sx = intOf(a), sy = intOf(b);
            r = static_cast<std::uint64_t>(op == BinOp::Div ? sx / sy : sx % sy);
        } else if (w == Width::Long) {
            const auto sx = static_cast<std::int64_t>(x), sy = static_cast<std::int64_t>(y);
            // The smallest long divided by -1 overflows in C++, for the remainder as well.
            // Subtracting from zero in unsigned arithmetic gives the wrapped quotient, and the
            // remainder by -1 is 0 for any value.
            if (sy == -1)
                r = op == BinOp::Div ? std::uint64_t{0} - x : 0;
            else
                r = static_cast<std::uint64_t>(op == BinOp::Div ? sx / sy : sx % sy);
        } else {
            // The mask makes an int operand count as a uint: -1 / 2 with a uint 2 is 4294967295 /
            // 2, which is 2147483647.
            const std::uint64_t mask = w == Width::UInt ? 0xFFFFFFFFu : ~std::uint64_t{0};
            const std::uint64_t ux = x & mask, uy = y & mask;
            r = op == BinOp::Div ? ux / uy : ux % uy;
        }
    }
    return ofWidth(w, r);
}

// Declared ahead because debugText and itemLines call each other for nested values.
std::string debugText(const Variable& v,
                      const std::function<std::string(const DpIdentifier&)>& nameOf, int level);

// The lines of a dyn or mapping below its header, each 5 blanks further in than level.
std::string itemLines(const Variable& v,
                      const std::function<std::string(const DpIdentifier&)>& nameOf, int level) {
    // Five blanks at the outermost level, ten for a list inside a list. The string is built once
    // and used for each item.
    const std::string indent(static_cast<std::size_t>(5 * (level + 1)), ' ');
    std::string out;
    if (const DynVar* list = listOf(&v)) {
        out = valueTypeName(*list) + " " + std::to_string(list->getArrayLength()) + " items";
        // Positions in a DynVar run from 1 to its length, here and in the other loops over lists;
        // MappingVar counts its pairs the same way.
        for (PVSSulong i = 1; i <= list->getArrayLength(); ++i) {
            out += "\n";
            out += indent;
            out += std::to_string(i);
            out += ": ";
            out += debugText(*(*list)[i], nameOf, level + 1);
        }
        return out;
    }
    // The cast is unchecked: whatever is not a list must be a mapping, and debugText calls this
    // function for nothing else.
    const auto& m = static_cast<const MappingVar&>(*v.unwrapped());
    out = "mapping " + std::to_string(m.size()) + " items";
    for (std::size_t i = 1; i <= m.size(); ++i) {
        out += "\n";
        out += indent;
        out += debugText(*m.keyAt(i), nameOf, level + 1);
        out += " : ";
        out += debugText(*m.valueAt(i), nameOf, level + 1);
    }
    return out;
}

// Texts get quotes here, unlike in scriptText, so that the string "5" can be told from the number
// 5. Lists and mappings go to itemLines, which comes back here with the next level for each item.
std::string debugText(const Variable& v,
                      const std::function<std::string(const DpIdentifier&)>& nameOf, int level) {
    const Variable* u = v.unwrapped();
    if (!u)
        return "<empty>";
    if (listOf(u) || u->isA() == kMappingVar)
        return itemLines(*u, nameOf, level);
    switch (u->isA()) {
        // A char is shown as two hex digits, so 'A' prints as 41. The first unwrapping above
        // ensures that the cast sees the CharVar and not an anytype around it.
        case CHAR_VAR: {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%02X", static_cast<const CharVar*>(u)->getValue());
            return buf;
        }
        case TEXT_VAR:
            return "\"" + scriptText(*u) + "\"";
        // This code has no way to name a datapoint identifier by itself, so the caller supplies
        // the lookup.
        case DPIDENTIFIER_VAR:
            return nameOf(static_cast<const DpIdentifierVar*>(u)->getValue());
        case kErrClassVar: {
            const auto& e = static_cast<const ErrClassVar&>(*u);
            return "errClass " + std::to_string(e.code) + " \"" + e.text + "\"";
        }
        default:
            return scriptText(*u);
    }
}

}  // namespace

// "%g" keeps six significant digits and drops trailing zeros: 0.5 gives "0.5" and 1234567 gives
// "1.23457e+06". This is also how a float looks when it is joined to a text or compared with one.
std::string formatFloat(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// Returns an empty text both for an empty anytype and for a class that writes none. Callers that
// must tell this from a real empty string ask hasText first.
std::string scriptText(const Variable& v) {
    const Variable* u = v.unwrapped();
    std::string t;
    if (!u)
        return t;
    switch (u->isA()) {
        case TEXT_VAR:
            return static_cast<const TextVar*>(u)->getString();
        case INTEGER_VAR:
            return std::to_string(static_cast<const IntegerVar*>(u)->getValue());
        case FLOAT_VAR:
            return formatFloat(doubleOf(*u));
        default:
            break;
    }
    u->toText(t);
    return t;
}

// Gives the same text as appending scriptText(v), but a text or an int is written straight into
// out without a temporary string.
void appendScriptText(std::string& out, const Variable& v) {
    const Variable* u = v.unwrapped();
    if (u && u->isA() == TEXT_VAR) {
        out += static_cast<const TextVar*>(u)->getString();
    } else if (u && u->isA() == INTEGER_VAR) {
        // Eleven characters are enough for the longest 32-bit value, "-2147483648". to_chars
        // writes no NUL, so the end pointer it returns sets the length.
        char digits[16];
        const auto r = std::to_chars(digits, digits + sizeof digits,
                                     static_cast<const IntegerVar*>(u)->getValue());
        out.append(digits, r.ptr);
    } else {
        out += scriptText(v);
    }
}

bool hasText(const Variable& v) {
    const Variable* u = v.unwrapped();
    if (!u)
        return false;
    switch (u->isA()) {
        // The common classes, whose text never fails, without making it.
        case TEXT_VAR:
        case INTEGER_VAR:
        case FLOAT_VAR:
        case BIT_VAR:
        case kLongVar:
        case kTimeVar:
            return true;
        default:
            break;
    }
    std::string t;
    // For the remaining classes the text is made and dropped, just to learn whether toText
    // succeeds. Lists and mappings are ruled out before that call.
    return !listOf(u) && u->isA() != kMappingVar && u->toText(t);
}

// Several types share a code: uint, long and ulong are all kLongVar, and anytype and mixed are
// both ANYTYPE_VAR. Where the width matters, the code alone is not enough, so emptyOf and fits
// look at the base as well.
VariableType codeOf(Base base) {
    switch (base) {
        case Base::Int:
            return INTEGER_VAR;
        case Base::UInt:
        case Base::Long:
        case Base::ULong:
            return kLongVar;
        case Base::Float:
            return FLOAT_VAR;
        case Base::Bool:
            return BIT_VAR;
        case Base::Char:
            return CHAR_VAR;
        case Base::String:
            return TEXT_VAR;
        case Base::Time:
            return kTimeVar;
        case Base::Mapping:
            return kMappingVar;
        case Base::ErrClass:
            return kErrClassVar;
        case Base::Anytype:
        case Base::Mixed:
            return ANYTYPE_VAR;
        case Base::Void:
            return NOTYPE_VAR;
    }
    return NOTYPE_VAR;
}

namespace {

// The element code of a dyn of base: mappings and errors have no code of a list of their own.
VariableType listCodeOf(Base base) {
    const VariableType c = codeOf(base);
    // Such a list is created with NOTYPE_VAR, like a list of lists. valueTypeName then has to look
    // at the first element to name it.
    return c == kMappingVar || c == kErrClassVar ? NOTYPE_VAR : c;
}

}  // namespace

// The class and width chosen here are what assignInto later converts to, so convert starts from
// this value. Void ends at the bottom with the anytypes and gives an empty AnyTypeVar.
std::unique_ptr<Variable> emptyOf(const Type& t) {
    if (t.depth >= 2)
        return std::make_unique<DynVar>(NOTYPE_VAR);
    if (t.depth == 1)
        return std::make_unique<DynVar>(listCodeOf(t.base));
    switch (t.base) {
        case Base::Int:
            return std::make_unique<IntegerVar>();
        case Base::UInt:
            return std::make_unique<LongVar>(LongVar::Width::UInt);
        case Base::Long:
            return std::make_unique<LongVar>(LongVar::Width::Long);
        case Base::ULong:
            return std::make_unique<LongVar>(LongVar::Width::ULong);
        case Base::Float:
            return std::make_unique<FloatVar>();
        case Base::Bool:
            return std::make_unique<BitVar>();
        case Base::Char:
            return std::make_unique<CharVar>();
        case Base::String:
            return std::make_unique<TextVar>();
        case Base::Time:
            return std::make_unique<TimeVar>();
        case Base::Mapping:
            return std::make_unique<MappingVar>();
        case Base::ErrClass:
            return std::make_unique<ErrClassVar>();
        case Base::Anytype:
        case Base::Mixed:
        case Base::Void:
            break;
    }
    return std::make_unique<AnyTypeVar>();
}

// Builds a new value of type t and leaves v as it is. Lists are converted element by element
// through recursion, so a dyn_string of "1" and "2x" becomes a dyn_int of 1 and 2.
std::unique_ptr<Variable> convert(const Type& t, const Variable& v) {
    // A shortcut for int to int that gives the same result as the general path below.
    if (t.depth == 0 && t.base == Base::Int && v.isA() == INTEGER_VAR)
        return std::make_unique<IntegerVar>(static_cast<const IntegerVar&>(v).getValue());
    std::unique_ptr<Variable> out = emptyOf(t);
    if (t.depth == 0) {
        assignInto(*out, v);
        return out;
    }
    const DynVar* from = listOf(&v);
    if (!from) {
        // A scalar assigned to a dyn gives one element.
        const Variable* u = v.unwrapped();
        // An empty anytype, a mapping or a target of depth 2 or more adds nothing, and the result
        // is an empty list.
        if (u && u->isA() != kMappingVar && t.depth == 1) {
            static_cast<DynVar*>(out.get())->append(convert(t.element(), *u).release());
        }
        return out;
    }
    auto* list = static_cast<DynVar*>(out.get());
    const Type e = t.element();
    list->reserve(from->getArrayLength());
    for (PVSSulong i = 1; i <= from->getArrayLength(); ++i) {
        std::unique_ptr<Variable> item = convert(e, *(*from)[i]);
        // The item is released only after append has returned. If append throws, the unique_ptr
        // still owns the item and frees it; after a normal return the list owns it.
        list->append(item.get());
        item.release();
    }
    return out;
}

// Tells whether v already has the exact form that type t asks for, down to the elements of nested
// lists. Anytypes are not looked through, so an anytype that holds an int does not fit int. An
// empty list fits as soon as its element code matches.
bool fits(const Type& t, const Variable& v) {
    if (t.depth == 0) {
        const VariableType code = codeOf(t.base);
        if (v.isA() != code)
            return false;
        // All three wide types carry the same code, so the width has to match too.
        if (code == kLongVar)
            return static_cast<const LongVar&>(v).width() ==
                   (t.base == Base::UInt   ? LongVar::Width::UInt
                    : t.base == Base::Long ? LongVar::Width::Long
                                           : LongVar::Width::ULong);
        // convert() holds the innermost value of nested anytypes.
        const Variable* held =
            code == ANYTYPE_VAR ? static_cast<const AnyTypeVar&>(v).getVar() : nullptr;
        // An empty anytype fits, and so does one that holds a plain value; an anytype directly
        // inside another does not.
        return !held || held->isA() != ANYTYPE_VAR;
    }
    if (!isDynType(v.isA()))
        return false;
    const auto& list = static_cast<const DynVar&>(v);
    // The element code must equal the one emptyOf would give the list, with NOTYPE_VAR for lists
    // of lists, mappings and errors.
    if (list.getElementType() != (t.depth >= 2 ? NOTYPE_VAR : listCodeOf(t.base)))
        return false;
    const Type e = t.element();
    const VariableType plain = e.depth == 0 ? codeOf(e.base) : NOTYPE_VAR;
    // Wide integers and anytypes are kept out of this quick loop, because their code does not show
    // the width or what is held. They go through the recursive loop below.
    if (plain != NOTYPE_VAR && plain != kLongVar && plain != ANYTYPE_VAR) {
        // Elements of one class and nothing inside: their codes tell.
        for (PVSSulong i = 1; i <= list.getArrayLength(); ++i) {
            if (list[i]->isA() != plain)
                return false;
        }
        return true;
    }
    for (PVSSulong i = 1; i <= list.getArrayLength(); ++i) {
        if (!fits(e, *list[i]))
            return false;
    }
    return true;
}

// Counts the levels of a value: a scalar is 1, and each anytype, list or mapping adds 1 to its
// deepest content. A list of int lists gives 3, an empty list 1. The limit bounds the recursion,
// and the result never exceeds limit + 1 for a limit of 0 or more, so a caller can detect nesting
// that is too deep without walking all of it.
int nestingOf(const Variable& v, int limit) {
    if (limit <= 0)
        return 1;
    if (v.isA() == ANYTYPE_VAR) {
        const Variable* held = static_cast<const AnyTypeVar&>(v).getVar();
        return 1 + (held ? nestingOf(*held, limit - 1) : 0);
    }
    if (v.isA() == kMappingVar) {
        const auto& m = static_cast<const MappingVar&>(v);
        int deepest = 0;
        // Just the values are visited, as isKey admits no containers as keys. The loop stops once
        // deepest reaches the limit, since no further value can raise it.
        for (std::size_t i = 1; i <= m.size() && deepest < limit; ++i)
            deepest = std::max(deepest, nestingOf(*m.valueAt(i), limit - 1));
        return 1 + deepest;
    }
    if (!isDynType(v.isA()))
        return 1;
    const auto& list = static_cast<const DynVar&>(v);
    int deepest = 0;
    for (PVSSulong i = 1; i <= list.getArrayLength() && deepest < limit; ++i) {
        // Scalars are counted on the spot, which saves a call per element in long flat lists.
        const VariableType code = list[i]->isA();
        if (code != ANYTYPE_VAR && code != kMappingVar && !isDynType(code))
            deepest = std::max(deepest, 1);
        else
            deepest = std::max(deepest, nestingOf(*list[i], limit - 1));
    }
    return 1 + deepest;
}

// Converts a value to the class that target already has; target never changes its class or width.
// A value with no sensible conversion gives zero, false or an empty value instead of an error, so
// the operators do their own type checks before they compute.
void assignInto(Variable& target, const Variable& v0) {
    const VariableType code = target.isA();
    if (isDynType(code)) {
        static_cast<DynVar&>(target) = v0;
        return;
    }
    // The conversions below work on the unwrapped value, which is null for an empty anytype. The
    // cases that pass v0 on leave the unwrapping to the class's own assignment.
    const Variable* v = v0.unwrapped();
    const Kind k = kindOf(v);
    switch (code) {
        case INTEGER_VAR: {
            std::int32_t x = 0;
            if (k == Kind::Float) {
                x = static_cast<std::int32_t>(clampTo(doubleOf(*v), -2147483648.0, 2147483647.0));
            } else if (k == Kind::Text) {
                // An integer text is read in 64 bits and then limited: "3000000000" gives
                // 2147483647. A text with a fraction is truncated, so "12.9" gives 12.
                const LeadingNumber n = leadingNumber(scriptText(*v));
                x = n.isFloat ? static_cast<std::int32_t>(clampTo(n.d, -2147483648.0, 2147483647.0))
                              : static_cast<std::int32_t>(std::max<std::int64_t>(
                                    INT32_MIN, std::min<std::int64_t>(INT32_MAX, n.i)));
            } else if (v) {
                v->toInteger(x);
            }
            static_cast<IntegerVar&>(target).setValue(x);
            return;
        }
        case kLongVar: {
            auto& t = static_cast<LongVar&>(target);
            const bool isUnsigned = t.width() != LongVar::Width::Long;
            // As doubles the two largest limits round up, to 2^63 and 2^64. Neither fits the
            // integer type it belongs to, which is why fromDouble compares with >= and returns the
            // maximum without a cast.
            const double lo = isUnsigned ? 0.0 : -9223372036854775808.0;
            const double hi = t.width() == LongVar::Width::UInt ? 4294967295.0
                              : isUnsigned                      ? 18446744073709551615.0
                                                                : 9223372036854775807.0;
            auto fromDouble = [&](double d) {
                // Values from 2^63 up are too large for clampTo, which returns a signed result. A
                // ulong is cast directly while it is below 2^64, and a uint gets 4294967295.
                if (isUnsigned && d >= 9223372036854775807.0)
                    return d >= hi ? static_cast<std::uint64_t>(
                                         hi == 4294967295.0 ? 4294967295u : ~std::uint64_t{0})
                                   : static_cast<std::uint64_t>(d);
                // 2^63 and beyond: the largest long (the clamp below would give 2^63).
                if (!isUnsigned && d >= 9223372036854775807.0)
                    return static_cast<std::uint64_t>(INT64_MAX);
                // Here d lies below 2^63, or is NaN and becomes 0. A negative value for an
                // unsigned target becomes 0, and 5e9 for a uint becomes 4294967295.
                return static_cast<std::uint64_t>(
                    clampTo(d, lo, std::min(hi, 9223372036854775807.0)));
            };
            if (k == Kind::Float) {
                t.set(fromDouble(doubleOf(*v)));
            } else if (k == Kind::Text) {
                const std::string text = scriptText(*v);
                const LeadingNumber n = leadingNumber(text);
                if (n.isFloat) {
                    t.set(fromDouble(n.d));
                } else if (isUnsigned && text.find('-') == std::string::npos) {
                    // Read again as unsigned, because n.i stops at 9223372036854775807 while a
                    // ulong reaches 18446744073709551615.
                    t.set(std::strtoull(text.c_str(), nullptr, 10));
                } else {
                    // With a minus sign the signed bits are kept, so "-1" gives a ulong of all
                    // ones, the same as an int of -1 does through bitsOf.
                    t.set(static_cast<std::uint64_t>(n.i));
                }
            } else if (k == Kind::Time) {
                // Whole seconds, truncated toward 0: 1999 ms gives 1.
                t.set(static_cast<std::uint64_t>(static_cast<const TimeVar*>(v)->ms() / 1000));
            } else if (k == Kind::Int || k == Kind::Long) {
                // The bits are carried over without a range check, and set() cuts them for a uint,
                // so an int of -1 becomes 4294967295.
                t.set(bitsOf(*v));
            } else {
                t.set(0);
            }
            return;
        }
        case FLOAT_VAR: {
            double d = 0;
            if (k == Kind::Text)
                d = leadingNumber(scriptText(*v)).d;
            else if (v && k != Kind::Other)
                v->toDouble(d);
            static_cast<FloatVar&>(target) = FloatVar(d);
            return;
        }
        case BIT_VAR: {
            bool b = false;
            if (k == Kind::Text) {
                const std::string t = scriptText(*v);
                // The same rule for texts as in truthOf; the two have to be changed together, or a
                // bool variable and a condition would disagree about a text.
                b = t == "TRUE" || t == "true" || leadingNumber(t).d != 0;
            } else if (v && k != Kind::Other) {
                v->toBit(b);
            }
            static_cast<BitVar&>(target) = BitVar(b);
            return;
        }
        case CHAR_VAR:
            static_cast<CharVar&>(target) = v0;
            return;
        case TEXT_VAR:
            // hasText is asked first, so a list, a mapping or an empty anytype gives an empty
            // string.
            static_cast<TextVar&>(target) = TextVar(hasText(v0) ? scriptText(v0) : std::string());
            return;
        case kTimeVar: {
            auto& t = static_cast<TimeVar&>(target);
            if (k == Kind::Time)
                t.setMs(static_cast<const TimeVar*>(v)->ms());
            else if (isNumber(k))
                t.setMs(static_cast<std::int64_t>(doubleOf(*v) * 1000.0));
            else
                t.setMs(0);
            return;
        }
        case kMappingVar: {
            auto& m = static_cast<MappingVar&>(target);
            if (v && v->isA() == kMappingVar)
                m = *static_cast<const MappingVar*>(v);
            else
                m.clear();
            return;
        }
        case kErrClassVar: {
            auto& e = static_cast<ErrClassVar&>(target);
            // A default error stands in for a source of another class, so the copy below also
            // resets all five fields.
            const ErrClassVar none;
            const ErrClassVar& from =
                v && v->isA() == kErrClassVar ? *static_cast<const ErrClassVar*>(v) : none;
            e.catalogue = from.catalogue;
            e.priority = from.priority;
            e.type = from.type;
            e.code = from.code;
            e.text = from.text;
            return;
        }
        case DPIDENTIFIER_VAR:
            static_cast<DpIdentifierVar&>(target) = v0;
            return;
        case ANYTYPE_VAR:
            static_cast<AnyTypeVar&>(target) = v0;
            return;
        // A target of any other class is left unchanged.
        default:
            return;
    }
}

// Returns nullopt where the code does not settle the type: kLongVar says nothing about the width,
// and NOTYPE_VAR covers lists, mappings and errors. A dyn_mixed comes back as Anytype, because
// both use the same code.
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
        case kTimeVar:
            return Type{Base::Time, 0};
        case ANYTYPE_VAR:
            return Type{Base::Anytype, 0};
        default:
            return std::nullopt;
    }
}

// Follows anytypes down to the innermost value and returns null if that one is empty. The pointer
// still belongs to the anytype around it.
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
    // The cast only serves to share the code above: nothing is modified, and the return type makes
    // the list const again.
    return listOf(const_cast<Variable*>(v));
}

MappingVar* mappingOf(Variable* v) {
    v = unwrap(v);
    return v && v->isA() == kMappingVar ? static_cast<MappingVar*>(v) : nullptr;
}

// Rebuilds a value without the interpreter's own classes: wide integers become int or float, a
// time its seconds, an error its text. A mapping has no such form, so null comes back for it and
// for any anytype or list that contains one. The result is a new value that the caller owns.
std::unique_ptr<Variable> platformForm(const Variable& v) {
    switch (v.isA()) {
        case kLongVar: {
            const auto& l = static_cast<const LongVar&>(v);
            // Unsigned values are compared by their bits, since a ulong above 2^63 would look
            // negative through asSigned. A uint of 3000000000 does not fit and becomes a float.
            const bool fits32 = l.isSigned()
                                    ? l.asSigned() >= INT32_MIN && l.asSigned() <= INT32_MAX
                                    : l.bits() <= INT32_MAX;
            if (fits32)
                return std::make_unique<IntegerVar>(static_cast<std::int32_t>(l.asSigned()));
            return std::make_unique<FloatVar>(doubleOf(l));
        }
        case kTimeVar:
            return std::make_unique<FloatVar>(doubleOf(v));
        case kErrClassVar:
            return std::make_unique<TextVar>(static_cast<const ErrClassVar&>(v).text);
        case kMappingVar:
            return nullptr;
        case ANYTYPE_VAR: {
            const Variable* held = static_cast<const AnyTypeVar&>(v).getVar();
            if (!held)
                return std::make_unique<AnyTypeVar>();
            std::unique_ptr<Variable> inner = platformForm(*held);
            return inner ? std::make_unique<AnyTypeVar>(inner.release()) : nullptr;
        }
        default:
            break;
    }
    if (!isDynType(v.isA()))
        return std::unique_ptr<Variable>(v.clone());
    const auto& list = static_cast<const DynVar&>(v);
    std::vector<std::unique_ptr<Variable>> items;
    items.reserve(list.getArrayLength());
    bool allInt = true;
    for (PVSSulong i = 1; i <= list.getArrayLength(); ++i) {
        items.push_back(platformForm(*list[i]));
        // One element without a platform form makes the whole list fail; the items converted so
        // far are freed with the vector.
        if (!items.back())
            return nullptr;
        allInt = allInt && items.back()->isA() == INTEGER_VAR;
    }
    // A dyn of wide integers is a dyn_int when every element fits, else a dyn_float; a dyn
    // of times a dyn_float.
    VariableType code = list.getElementType();
    if (code == kLongVar || code == kTimeVar) {
        // allInt starts as true, so an empty list of wide integers becomes an empty dyn_int.
        code = code == kLongVar && allInt ? INTEGER_VAR : FLOAT_VAR;
        for (auto& item : items) {
            // Brings all elements to one class. For the longs 1 and 3000000000 the first was
            // converted to an int and the second to a float, so the list is a dyn_float and the 1
            // is made again as 1.0.
            if (item->isA() != code) {
                std::unique_ptr<Variable> f = std::make_unique<FloatVar>(doubleOf(*item));
                item = std::move(f);
            }
        }
    }
    auto out = std::make_unique<DynVar>(code);
    out->reserve(items.size());
    for (auto& item : items) {
        out->append(item.get());
        item.release();
    }
    return out;
}

// Names the type from the value itself, not from a declaration, so for some lists the answer
// depends on the first element. An anytype is not looked through at the top, and classes without a
// case here are called "anytype".
std::string valueTypeName(const Variable& v) {
    const VariableType code = v.isA();
    if (code == DPIDENTIFIER_VAR)
        return "dpid";
    if (isDynType(code)) {
        const auto& list = static_cast<const DynVar&>(v);
        if (list.getElementType() == kLongVar) {
            // The width of a dyn of wide integers is that of its elements.
            return list.getArrayLength() ? "dyn_" + valueTypeName(*list[1]) : "dyn_long";
        }
        const ElementType e = elementTypeOf(list);
        if (e)
            return "dyn_" + typeName(*e);
        // A list of lists, of mappings or errors, or of elements of no fixed type.
        const Variable* first = list.getArrayLength() ? list[1]->unwrapped() : nullptr;
        // The recursion builds the nested names: a list whose first element is a dyn_int is called
        // "dyn_dyn_int".
        if (first && (listOf(first) || first->isA() == kMappingVar || first->isA() == kErrClassVar))
            return "dyn_" + valueTypeName(*first);
        return "dyn_anytype";
    }
    switch (code) {
        case INTEGER_VAR:
            return "int";
        case kLongVar:
            switch (static_cast<const LongVar&>(v).width()) {
                case LongVar::Width::UInt:
                    return "uint";
                case LongVar::Width::Long:
                    return "long";
                case LongVar::Width::ULong:
                    return "ulong";
            }
            return "long";
        case FLOAT_VAR:
            return "float";
        case BIT_VAR:
            return "bool";
        case CHAR_VAR:
            return "char";
        case TEXT_VAR:
            return "string";
        case kTimeVar:
            return "time";
        case kMappingVar:
            return "mapping";
        case kErrClassVar:
            return "errClass";
        default:
            return "anytype";
    }
}

bool truthOf(const Variable& v, bool& ok) {
    const Variable* u = v.unwrapped();
    bool b = false;
    const Kind k = kindOf(u);
    // Times, lists, mappings, errors, identifiers and empty anytypes have no truth value. The
    // caller learns this from ok, because the returned false alone would look like a valid answer.
    ok = u && k != Kind::Other && k != Kind::Time;
    if (!ok)
        return false;
    if (k == Kind::Text) {
        // A text is true as "TRUE" or "true" or a number other than 0.
        const std::string t = scriptText(*u);
        // "0", "abc" and the empty text are false, "0.5" is true.
        return t == "TRUE" || t == "true" || leadingNumber(t).d != 0;
    }
    u->toBit(b);
    return b;
}

// Sets ok to false when the two values cannot be compared at all, and then returns false. The
// tests run from the loosest match to the strictest: numbers of any class, then a text against
// anything with a text, then pairs of the same class.
bool valuesEqual(const Variable& a0, const Variable& b0, bool& ok) {
    const Variable* a = a0.unwrapped();
    const Variable* b = b0.unwrapped();
    ok = true;
    if (!a || !b) {
        // Two empty anytypes are equal; an empty one against a value is not comparable.
        ok = a == b;
        return ok;
    }
    const Kind ka = kindOf(a), kb = kindOf(b);
    int ord = 0;
    if ((isNumber(ka) && isNumber(kb)) || (ka == Kind::Time && kb == Kind::Time)) {
        order(*a, *b, ord);
        return ord == 0;
    }
    if (ka == Kind::Text || kb == Kind::Text) {
        // The other side is compared by its text, so "5" equals the int 5 but "5.0" does not.
        ok = hasText(*a) && hasText(*b);
        return ok && scriptText(*a) == scriptText(*b);
    }
    if (a->isA() == DPIDENTIFIER_VAR && b->isA() == DPIDENTIFIER_VAR) {
        return static_cast<const DpIdentifierVar*>(a)->getValue() ==
               static_cast<const DpIdentifierVar*>(b)->getValue();
    }
    if (a->isA() == kErrClassVar && b->isA() == kErrClassVar) {
        const auto& x = static_cast<const ErrClassVar&>(*a);
        const auto& y = static_cast<const ErrClassVar&>(*b);
        return x.code == y.code && x.text == y.text && x.priority == y.priority &&
               x.type == y.type && x.catalogue == y.catalogue;
    }
    if (a->isA() == kMappingVar && b->isA() == kMappingVar) {
        const auto& x = static_cast<const MappingVar&>(*a);
        const auto& y = static_cast<const MappingVar&>(*b);
        if (x.size() != y.size())
            return false;
        // Pairs are compared by position, so the insertion order counts. Elements that cannot be
        // compared make the mappings unequal and leave ok true; the list loop below treats them
        // the same way.
        for (std::size_t i = 1; i <= x.size(); ++i) {
            bool each = true;
            if (!valuesEqual(*x.keyAt(i), *y.keyAt(i), each) || !each ||
                !valuesEqual(*x.valueAt(i), *y.valueAt(i), each) || !each)
                return false;
        }
        return true;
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

// The checks run in a fixed order: logic, comparison, joining of texts, time arithmetic, floats
// and last integers. Each step relies on the earlier ones having returned or failed, so integerOp
// sees only integer operands and arithmetic operators.
std::unique_ptr<Variable> binaryOp(BinOp op, const Variable& a0, const Variable& b0, Pos pos) {
    // Two plain ints are the short path. Any other result kind from intOp falls through to the
    // general code.
    if (a0.isA() == INTEGER_VAR && b0.isA() == INTEGER_VAR) {
        const IntResult r = intOp(op, static_cast<const IntegerVar&>(a0).getValue(),
                                  static_cast<const IntegerVar&>(b0).getValue(), pos);
        if (r.kind == IntResult::Int)
            return std::make_unique<IntegerVar>(r.value);
        if (r.kind == IntResult::Bool)
            return std::make_unique<BitVar>(r.value != 0);
    }
    const Variable* a = a0.unwrapped();
    const Variable* b = b0.unwrapped();
    if (!a || !b)
        wrongTypes(binOpText(op), a, b ? b : nullptr, pos);
    if (op == BinOp::And || op == BinOp::Or) {
        bool oka = false, okb = false;
        // Both operands are already values here, so both are tested, and a wrong type on the right
        // is reported even if the left side settles the result.
        const bool x = truthOf(*a, oka), y = truthOf(*b, okb);
        if (!oka || !okb)
            wrongTypes(binOpText(op), a, b, pos);
        return std::make_unique<BitVar>(op == BinOp::And ? x && y : x || y);
    }
    if (op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Le ||
        op == BinOp::Gt || op == BinOp::Ge)
        return compare(op, *a, *b, pos);
    const Kind ka = kindOf(a), kb = kindOf(b);
    // Placed before the time and number branches, so that one text operand is enough to join: "a"
    // + 1 gives "a1", and a time is appended as its text.
    if (op == BinOp::Add && (ka == Kind::Text || kb == Kind::Text)) {
        if (!hasText(*a) || !hasText(*b))
            wrongTypes(binOpText(op), a, b, pos);
        std::string out = scriptText(*a);
        appendScriptText(out, *b);
        return std::make_unique<TextVar>(std::move(out));
    }
    // A time and a number of seconds, or two times: their difference in seconds.
    if (ka == Kind::Time || kb == Kind::Time) {
        const std::int64_t ms = ka == Kind::Time ? static_cast<const TimeVar*>(a)->ms() : 0;
        // The difference is a float in seconds: 2500 ms minus 1000 ms gives 1.5.
        if (ka == Kind::Time && kb == Kind::Time && op == BinOp::Sub)
            return std::make_unique<FloatVar>(
                static_cast<double>(ms - static_cast<const TimeVar*>(b)->ms()) / 1000.0);
        // The time must be on the left; a number plus a time ends in wrongTypes below. The seconds
        // are scaled to whole milliseconds, so adding 0.25 moves the time by 250 ms.
        if (ka == Kind::Time && isNumber(kb) && (op == BinOp::Add || op == BinOp::Sub)) {
            const auto d = static_cast<std::int64_t>(doubleOf(*b) * 1000.0);
            return std::make_unique<TimeVar>(op == BinOp::Add ? ms + d : ms - d);
        }
        wrongTypes(binOpText(op), a, b, pos);
    }
    if (!isNumber(ka) || !isNumber(kb))
        wrongTypes(binOpText(op), a, b, pos);
    const bool isFloat = ka == Kind::Float || kb == Kind::Float;
    const bool bitwise = op == BinOp::BitAnd || op == BinOp::BitOr || op == BinOp::Xor ||
                         op == BinOp::Shl || op == BinOp::Shr;
    if (isFloat) {
        if (bitwise || op == BinOp::Mod)
            wrongTypes(binOpText(op), a, b, pos);
        const double x = doubleOf(*a), y = doubleOf(*b);
        // Checked by hand, because a floating-point division by zero would yield an infinity or
        // NaN instead of the script error that integers give.
        if (op == BinOp::Div && y == 0.0)
            fail(pos, "division by zero");
        const double r = op == BinOp::Add   ? x + y
                         : op == BinOp::Sub ? x - y
                         : op == BinOp::Mul ? x * y
                                            : x / y;
        return std::make_unique<FloatVar>(r);
    }
    return integerOp(op, *a, *b, pos);
}

// "!" takes anything with a truth value, "-" and "~" need a number, and any other operator text
// returns the operand's value unchanged. A bool or char operand gives an int.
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
    // "~" on a float is let through to the type check below, which refuses it.
    if (k == Kind::Float && op != "~") {
        const double x = doubleOf(*a);
        return std::make_unique<FloatVar>(op == "-" ? -x : x);
    }
    if (k != Kind::Int && k != Kind::Long)
        wrongTypes(op, a, nullptr, pos);
    const Width w = widthOf(*a);
    const std::uint64_t x = bitsOf(*a);
    // Negation is done unsigned, so the smallest int wraps to itself instead of overflowing, and a
    // uint of 1 becomes 4294967295.
    return ofWidth(w, op == "-" ? std::uint64_t{0} - x : op == "~" ? ~x : x);
}

std::string render(const Variable& v,
                   const std::function<std::string(const DpIdentifier&)>& nameOf) {
    const Variable* u = v.unwrapped();
    // An empty list has no line break in its text and stays on one line, as in "[dyn_int 0
    // items]". Testing the class as well keeps a plain text that contains a line break from
    // getting an extra one.
    const bool items = u && (listOf(u) || u->isA() == kMappingVar);
    std::string out = "[" + debugText(v, nameOf, 0);
    // A dyn or mapping with items ends on a line of its own.
    if (items && out.find('\n') != std::string::npos)
        out += "\n";
    return out + "]";
}

}  // namespace host::ctrl
