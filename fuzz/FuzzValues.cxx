// Reads the prefix notation of fuzz inputs into CTRL values, within fixed bounds.
#include "fuzz/FuzzValues.hxx"

#include <AnyTypeVar.hxx>
#include <BitVar.hxx>
#include <CharVar.hxx>
#include <DpIdentifierVar.hxx>
#include <DynVar.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <TextVar.hxx>
#include <algorithm>
#include <limits>

namespace fuzzing {
namespace {

// Every datapoint value read from an input gets this system and datapoint number, so only its
// element text varies.
constexpr SystemNumType kSystem = 1;
constexpr DpIdentType kDp = 7;

// The number of values in v, itself included.
std::size_t nodesOf(const Variable* v) {
    // An empty AnyTypeVar holds null, which adds nothing, so the wrapper alone counts 1.
    if (!v)
        return 0;
    if (v->isA() == ANYTYPE_VAR)
        return 1 + nodesOf(static_cast<const AnyTypeVar*>(v)->getVar());
    if (!isDynType(v->isA()))
        return 1;
    const auto* dv = static_cast<const DynVar*>(v);
    std::size_t n = 1;
    for (PVSSulong i = 1; i <= dv->getArrayLength(); ++i)
        n += nodesOf((*dv)[i]);
    return n;
}

}  // namespace

std::uint8_t ValueReader::takeByte() {
    return atEnd() ? 0 : *pos_++;
}

// All or nothing: a refused charge leaves budget_ as it was.
bool ValueReader::spend(std::size_t n) {
    if (n > budget_)
        return false;
    budget_ -= n;
    return true;
}

// The first of the times was charged by item() as it was read, so only the further ones cost here,
// each at its full node count. A list of two integers costs 3: with times 5 and 7 left, min(4, 7 /
// 3) gives 2 copies, 1 stays in the budget and 3 is returned. A null v costs nothing and keeps its
// times.
std::size_t ValueReader::afford(const Variable* v, std::size_t times) {
    if (times <= 1 || !v)
        return times;
    const std::size_t each = nodesOf(v);
    const std::size_t copies = std::min(times - 1, budget_ / each);
    budget_ -= copies * each;
    return copies + 1;
}

std::size_t ValueReader::next(std::unique_ptr<Variable>& out, bool& closed) {
    closed = false;
    const std::size_t times = item(out, closed, 0);
    return afford(out.get(), times);
}

// Takes at least one byte unless the input is at its end, which is what lets the loops of its
// callers finish.
std::size_t ValueReader::item(std::unique_ptr<Variable>& out, bool& closed, int depth) {
    out.reset();
    if (atEnd())
        return 0;
    const std::uint8_t c = takeByte();
    if (c == ']') {
        closed = true;
        return 0;
    }
    if (c == 'n')
        return 1;
    if (c == '*') {
        const std::int32_t n = std::clamp(number(), std::int32_t{0}, kMaxRepeat);
        // A '*' counts as a level too, so a long run of them cannot recurse without bound.
        if (depth >= kMaxDepth)
            return 0;
        const std::size_t inner = item(out, closed, depth + 1);
        // Nested repeats multiply: *3*4i7 stands 12 times. The cap applies at each level, so
        // *400*400i7 gives 20000, not 160000.
        return std::min(inner * static_cast<std::size_t>(n), kMaxValues);
    }
    switch (c) {
        case '[':
            out = list(depth + 1);
            break;
        case 'a':
            out = anytype(depth + 1);
            break;
        case 't':
            out = std::make_unique<TextVar>(text());
            break;
        case 'd':
            out = std::make_unique<DpIdentifierVar>(DpIdentifier(kSystem, kDp, text()));
            break;
        case 'i':
            out = std::make_unique<IntegerVar>(number());
            break;
        case 'c':
            out = std::make_unique<CharVar>(static_cast<std::uint8_t>(number() & 0xFF));
            break;
        case 'b':
            out = std::make_unique<BitVar>(number() != 0);
            break;
        case 'f':
            out = std::make_unique<FloatVar>(number());
            break;
        default:
            return 0;
    }
    // The elements of a list have paid before the list itself does. If nothing is left for it, the
    // whole value is dropped and their charge is not returned.
    if (!out || !spend(1)) {
        out.reset();
        return 0;
    }
    return 1;
}

std::unique_ptr<Variable> ValueReader::list(int depth) {
    auto dv = std::make_unique<DynVar>(NOTYPE_VAR);
    // Too deep, the list stays empty and takes no bytes: what follows the '[' is read by the
    // caller as further items.
    if (depth > kMaxDepth)
        return dv;
    for (;;) {
        if (atEnd())
            break;
        std::unique_ptr<Variable> v;
        bool closed = false;
        const std::size_t times = item(v, closed, depth);
        if (closed)
            break;
        if (!v)
            continue;
        const std::size_t copies = afford(v.get(), times);
        // Clones fill all places but the last, which takes the original.
        for (std::size_t k = 1; k < copies; ++k)
            dv->append(v->clone());
        dv->append(v.release());
    }
    return dv;
}

std::unique_ptr<Variable> ValueReader::anytype(int depth) {
    auto any = std::make_unique<AnyTypeVar>();
    // The ']' is only looked at, not taken, so that it still closes the enclosing list: [a] is a
    // list with one empty AnyTypeVar.
    if (depth > kMaxDepth || atEnd() || *pos_ == ']')
        return any;
    std::unique_ptr<Variable> v;
    bool closed = false;
    item(v, closed, depth);
    any->setVar(v.release());
    return any;
}

std::int32_t ValueReader::number() {
    bool negative = false;
    if (!atEnd() && *pos_ == '-') {
        negative = true;
        ++pos_;
    }
    std::int64_t value = 0;
    // The running value stops at 2147483648, one above the maximum, so the minimum can still be
    // reached after a '-' and a further digit cannot overflow 64 bits.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    while (!atEnd() && *pos_ >= '0' && *pos_ <= '9') {
        value = std::min(value * 10 + (*pos_ - '0'), kLimit + 1);
        ++pos_;
    }
    if (negative)
        value = -value;
    return static_cast<std::int32_t>(std::clamp(value, -kLimit - 1, kLimit));
}

std::string ValueReader::text() {
    std::string out;
    // Without the opening quote no byte is taken, so the next item starts right here.
    if (atEnd() || *pos_ != '"')
        return out;
    ++pos_;
    while (!atEnd() && *pos_ != '"') {
        if (*pos_ == '\\')
            ++pos_;
        // A backslash may have been the last byte of the input.
        if (atEnd())
            break;
        out += static_cast<char>(*pos_++);
    }
    if (!atEnd())
        ++pos_;
    return out;
}

}  // namespace fuzzing
