// The evaluator's built-in functions: output, dyns, mappings, the datapoint store, texts,
// errors and the virtual clock.
#include <AnyTypeVar.hxx>
#include <BitVar.hxx>
#include <DpIdentifierVar.hxx>
#include <DpStore.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <TextVar.hxx>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <new>
#include <unordered_set>

#include "host/ctrl/Evaluator.hxx"
#include "host/ctrl/ScriptValues.hxx"
#include "host/ctrl/Sprintf.hxx"
#include "host/ctrl/Types.hxx"

namespace host::ctrl {
namespace {

// The code of the errors that the datapoint functions note (ours).
constexpr std::int32_t kDpErrorCode = 7;
// The code of a wrong argument of a built-in (ours).
constexpr std::int32_t kArgErrorCode = 1;

Val own(std::unique_ptr<Variable> v) {
    return Val(std::move(v));
}

// The parameter is 64 bits wide so that sizes, positions and counts can be passed without a cast
// at each call; a script int holds 32 bits.
Val integer(std::int64_t i) {
    return own(std::make_unique<IntegerVar>(static_cast<std::int32_t>(i)));
}

Val text(std::string t) {
    return own(std::make_unique<TextVar>(std::move(t)));
}

Val boolean(bool b) {
    return own(std::make_unique<BitVar>(b));
}

// Changes the ASCII letters alone, whatever the locale is. Bytes above 0x7F stay as they are, so a
// multi-byte character is not broken and the length does not change.
std::string cased(std::string t, bool up) {
    for (char& c : t) {
        if (up && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (!up && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return t;
}

// True when text matches pattern: * any run, ? one character, [abc] one of them (a-z ranges
// too). Backtracks only to the last *, so the time is at most the product of the lengths.
bool globMatch(const std::string& pattern, const std::string& t) {
    // p and s are the current places in pattern and text. starP is the place of the last * met,
    // and starS is where the text after its run begins; npos in starP means that there was no *
    // yet.
    std::size_t p = 0, s = 0, starP = std::string::npos, starS = 0;
    auto one = [&](std::size_t& pp, char c) {
        // Matches c against the item at pp; moves pp past it. False when it does not match.
        if (pattern[pp] == '?') {
            ++pp;
            return true;
        }
        if (pattern[pp] == '[') {
            // A '[' without a closing ']' is an ordinary character and is compared by the last
            // line of the lambda. The search starts after the '[', so "[]" is an empty set, which
            // matches no character.
            const std::size_t close = pattern.find(']', pp + 1);
            if (close != std::string::npos) {
                bool hit = false;
                for (std::size_t k = pp + 1; k < close; ++k) {
                    // A range needs a character on both sides of the '-' inside the brackets. In
                    // "[a-]" the '-' is the last one before the ']', so it stands for itself.
                    if (k + 2 < close && pattern[k + 1] == '-') {
                        hit = hit || (c >= pattern[k] && c <= pattern[k + 2]);
                        // Together with the loop's own step this passes the three characters of
                        // the range.
                        k += 2;
                    } else {
                        hit = hit || c == pattern[k];
                    }
                }
                pp = close + 1;
                return hit;
            }
        }
        return pattern[pp++] == c;
    };
    while (s < t.size()) {
        // The * is tested before a literal comparison and takes an empty run at first; the
        // fallback below lengthens that run when the rest does not match.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starS = s;
            continue;
        }
        // one() moves its position past a set even when the character is not in it, so it works on
        // a copy and p moves only on a match.
        std::size_t next = p;
        if (p < pattern.size() && one(next, t[s])) {
            p = next;
            ++s;
            continue;
        }
        if (starP == std::string::npos)
            return false;
        // The last * takes one character more and the rest of the pattern is tried again behind
        // it. For "*ab" on "aab" the first try matches 'a' and fails on the second 'a'; starS
        // becomes 1, and from there "ab" matches to the end.
        p = starP + 1;
        s = ++starS;
    }
    // The text is used up, so what is left of the pattern may only be stars, which match nothing:
    // "ab**" matches "ab", and "ab?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// A datapoint element name without its attribute part: ":_original.._value" and
// ":_online.._value" (also without the detail and attribute) address the element's one
// value. False for another attribute.
bool elementOf(const std::string& name, std::string& element) {
    // The search is for ":_" and not for ':' alone, because the system part of a name ends with a
    // ':' too. "Sys1:Pump.speed:_online.._value" gives the element "Sys1:Pump.speed" and the
    // attribute "_online.._value".
    const std::size_t at = name.find(":_");
    // Without an attribute part at is npos and the whole name is taken. element is set before the
    // attribute is checked, so it has a value even when the result is false.
    element = name.substr(0, at);
    if (at == std::string::npos)
        return true;
    const std::string attr = name.substr(at + 1);
    return attr == "_original" || attr == "_online" || attr == "_original.._value" ||
           attr == "_online.._value";
}

// The parts of a datapoint name: system (with its ':'), datapoint, element (with its
// leading '.'), and the config, detail and attribute texts of the attribute part.
struct NameParts {
    std::string sys, dp, el, conf, det, att;
};

// Splits at ":_" first, so that the store's own splitName sees only the part before the attribute.
// A name without an attribute part is read as if it ended in ":_online.._value".
NameParts partsOf(const std::string& name) {
    NameParts n;
    const std::size_t attrAt = name.find(":_");
    const std::string_view rest = std::string_view(name).substr(0, attrAt);
    std::string attr = attrAt == std::string::npos ? "_online.._value" : name.substr(attrAt + 1);
    // The element part is read as the store reads it; only a name it knows comes here.
    std::string_view sys, dp, el;
    DpStore::splitName(rest, sys, dp, el);
    // The parts are views, so they are copied into strings that stay valid after name is gone.
    n.sys = std::string(sys) + ":";
    n.dp = std::string(dp);
    n.el = std::string(el);
    // The dots stay at the front of the detail and the attribute, so the parts can be joined again
    // without separators. "_online.._value" has its dots at 7 and 8 and gives ":_online", "." and
    // "._value"; "_online" alone leaves detail and attribute empty.
    const std::size_t d1 = attr.find('.');
    n.conf = ":" + attr.substr(0, d1);
    if (d1 != std::string::npos) {
        const std::size_t d2 = attr.find('.', d1 + 1);
        n.det = attr.substr(d1, d2 == std::string::npos ? std::string::npos : d2 - d1);
        n.att = d2 == std::string::npos ? "" : attr.substr(d2);
    }
    return n;
}

// The declared type of a value, as convert() takes it; anytype for a value of no such name.
Type typeOfValue(const Variable& v) {
    Type t{Base::Anytype, 0};
    // t is set again after a failure, so nothing depends on what supportedType left in it.
    if (!supportedType(valueTypeName(v), t))
        t = Type{Base::Anytype, 0};
    return t;
}

// -1, 0 or 1 for dynSort: numbers by value, texts by bytes, anything else by its text.
int sortOrder(const Variable& a, const Variable& b) {
    // Asks the script's own < operator first. It raises a ScriptError for values that it cannot
    // order; that error is caught here and becomes a null pointer, which selects the comparison by
    // text. The empty position is of no matter, as the error is not shown.
    const std::unique_ptr<Variable> less = [&]() -> std::unique_ptr<Variable> {
        try {
            return binaryOp(BinOp::Lt, a, b, Pos{});
        } catch (const ScriptError&) {
            return nullptr;
        }
    }();
    if (!less) {
        const int c = scriptText(a).compare(scriptText(b));
        // compare() may return any negative or positive number; it is brought to -1, 0 or 1 here.
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    bool lt = false;
    less->toBit(lt);
    if (lt)
        return -1;
    bool ok = false;
    // The first value is not the smaller one here, so a single test for equality tells 0 from 1.
    return valuesEqual(a, b, ok) && ok ? 0 : 1;
}

}  // namespace

// Gives the list inside the place itself, not a copy, so a change through the reference changes
// the script's variable. fail() does not return, so the list is not null at the end.
DynVar& Evaluator::listAt(const Place& p, const Expr& e) {
    DynVar* list = listOf(p.var);
    if (!list)
        fail(e.pos, "expected a dyn, got " + valueTypeName(*p.var));
    return *list;
}

// The thread's error list takes the text alone, so the code is kept beside it in errorCodes_,
// paired by the text. getLastError() puts the two together again.
void Evaluator::noteError(const std::string& t, std::int32_t code) {
    env_.thread->appendLastError(t);
    errorCodes_.emplace_back(t, code);
    // Errors keep coming in a long run and clearLastError() does not empty this list, so it is
    // held at 1000 entries by dropping the oldest.
    if (errorCodes_.size() > 1000)
        errorCodes_.erase(errorCodes_.begin());
}

// Joins the rendered arguments from index from on, with no separator between them. args() has
// evaluated all of them before the first is rendered.
std::string Evaluator::renderLine(const Expr& call, std::size_t from) {
    std::string line;
    for (const Val& v : args(call, from))
        line += render(v.get(), env_.nameOf);
    return line;
}

// Debug() prints nothing itself: it collects its text in pendingDebug_, and the next call of one
// of the other functions puts that text at the front of its line.
void Evaluator::debug(const Expr& e, Builtin which) {
    std::size_t from = 0;
    if (which == Builtin::DebugFN || which == Builtin::DebugFTN) {
        Val flag = eval(*e.kids[0]);
        const std::string name = scriptText(flag.get());
        if (std::find(env_.debugFlags.begin(), env_.debugFlags.end(), name) ==
            env_.debugFlags.end()) {
            // The flag is off, but the other arguments are still evaluated, so that calls and
            // assignments within them take effect whether or not the flag is set.
            for (std::size_t i = 1; i < e.kids.size(); ++i)
                eval(*e.kids[i]);
            return;
        }
        from = 1;
    }
    std::string line = renderLine(e, from);
    // The time goes in front of this call's own text and behind text that waits from Debug(): "a"
    // waiting and "b" now give "a", the time, "b".
    if (which == Builtin::DebugTN || which == Builtin::DebugFTN)
        line = timeText(static_cast<std::int64_t>(clockMs_)) + line;
    if (which == Builtin::Debug) {
        pendingDebug_ += line;
        return;
    }
    // The waiting text is taken out and emptied in one step, so it appears in one line only.
    env_.print(std::exchange(pendingDebug_, std::string()) + line);
}

// The cases evaluate the index, value and flag arguments before they take the Place of the target,
// because a Place points into a variable that such an argument could change. A target that is no
// dyn gives -1 instead of a script error. The functions that make a dyn share the default branch.
Val Evaluator::builtinDyn(const Expr& e, Builtin which) {
    switch (which) {
        case Builtin::Dynlen: {
            Val v = eval(*e.kids[0]);
            const DynVar* list = listOf(v.ptr());
            if (!list) {
                // The list is cleared first, so that it holds just this error afterwards. The
                // success path leaves the list untouched.
                env_.thread->clearLastError();
                noteError("dynlen(): the argument is " + valueTypeName(v.get()) + ", not a dyn",
                          kArgErrorCode);
                return integer(-1);
            }
            return integer(list->getArrayLength());
        }
        case Builtin::DynAppend:
        case Builtin::DynInsertAt: {
            Val v = eval(*e.kids[1]);
            const bool insert = which == Builtin::DynInsertAt;
            // The position and the target's indexes may change the value: it is copied then.
            if (!e.kids[0]->pure || (insert && !e.kids[2]->pure))
                v.own();
            std::int32_t at = insert ? intArg(*e.kids[2]) : 0;
            Place p = placeOf(*e.kids[0], true);
            DynVar* target = listOf(p.var);
            if (!target)
                return integer(-1);
            DynVar& list = *target;
            // The declared type of the target decides when it has one; otherwise the type is taken
            // from the list itself. An empty et means that the elements go in without conversion.
            const ElementType et =
                p.type && p.type->depth > 0 ? ElementType(p.type->element()) : elementTypeOf(list);
            // A dyn is appended element by element, unless the target's elements are dyns;
            // its elements move, and a dyn variable given is empty afterwards.
            DynVar* from = listOf(const_cast<Variable*>(v.ptr()));
            // A dyn of two values appended to a dyn_int of length 3 gives length 5. Appended to a
            // dyn whose elements are dyns, it is one element and the length is 4.
            const bool spread = from && !(et && et->depth > 0);
            const Expr* srcRoot = e.kids[1].get();
            // Walks from an expression such as a[1][2] down to a, the variable that holds the
            // storage.
            while (srcRoot->kind == ExprKind::Index)
                srcRoot = srcRoot->kids[0].get();
            const Expr* dstRoot = e.kids[0].get();
            while (dstRoot->kind == ExprKind::Index)
                dstRoot = dstRoot->kids[0].get();
            // A reference stands for the variable behind it, so two names of one variable give the
            // same slot here and are seen as overlapping.
            auto rootSlot = [&](const Expr& r) {
                Slot* s = &slotOf(r);
                return s->refRoot ? s->refRoot : s;
            };
            // A constant must keep its elements, and a value that comes from no variable has
            // nothing that the script could see emptied.
            const bool srcIsVariable =
                srcRoot->kind == ExprKind::Var && !slotOf(*srcRoot).type.isConst;
            std::vector<std::unique_ptr<Variable>> items;
            if (spread) {
                // Elements move out of a variable of their own; from one that holds the target
                // too they are copied, and the source is emptied afterwards.
                const bool movable =
                    srcIsVariable && !v.owned() && rootSlot(*srcRoot) != rootSlot(*dstRoot);
                items.reserve(from->getArrayLength());
                // When elements move out, the source shrinks until it is empty. When they are
                // copied, it keeps its length and the loop ends once items has as many. As items
                // is separate from the target, appending a dyn to itself ends too.
                while (from->getArrayLength() > (movable ? 0u : items.size())) {
                    std::unique_ptr<Variable> item(
                        movable ? from->takeAt(1)
                                : (*from)[static_cast<PVSSulong>(items.size() + 1)]->clone());
                    // An element that already fits is kept as it is, which saves a second copy.
                    if (et && !fits(*et, *item))
                        item = convert(*et, *item);
                    items.push_back(std::move(item));
                }
                // Finding the source again evaluates its indexes a second time, which must not
                // happen to an expression with side effects.
                if (srcIsVariable && !movable && e.kids[1]->pure) {
                    Place src = placeOf(*e.kids[1], false);
                    if (DynVar* s = listOf(src.var); s && s != &list)
                        s->clear();
                }
            } else {
                items.push_back(et ? convert(*et, v.get())
                                   : std::unique_ptr<Variable>(v.get().clone()));
            }
            // Nesting and length are both checked before the target is touched, so a failed check
            // leaves the target as it was.
            for (const auto& item : items)
                checkNesting(*item, p.level + 2, e.pos);
            const PVSSulong n = list.getArrayLength();
            if (n + items.size() > kMaxListLength)
                fail(e.pos,
                     "the dyn grows beyond the longest dyn, " + std::to_string(kMaxListLength));
            // Outside 1 to length + 1, an insert appends.
            if (!insert || at < 1 || static_cast<PVSSulong>(at) > n)
                at = static_cast<std::int32_t>(n + 1);
            // With no items this branch does nothing but go on to return the unchanged length.
            if (static_cast<PVSSulong>(at) == n + 1 || items.empty()) {
                for (auto& item : items) {
                    // append() takes over the pointer. release() comes after it, so that the item
                    // is still owned by the unique_ptr if append() throws; the other release()
                    // calls in these functions follow the same order.
                    list.append(item.get());
                    item.release();
                }
            } else if (items.size() == 1) {
                list.insertAt(static_cast<PVSSulong>(at), items[0].get());
                items[0].release();
            } else {
                // The elements from the position on move out once and back after the new ones.
                std::vector<std::unique_ptr<Variable>> tail;
                // With length 5, position 3 and two new elements, tail has room for 5 - 3 + 1 = 3
                // and receives the elements 5, 4 and 3. The new ones are appended after 1 and 2,
                // and the tail read backwards restores 3, 4, 5. Taking from the end shifts
                // nothing.
                tail.reserve(n - static_cast<PVSSulong>(at) + 1);
                while (list.getArrayLength() >= static_cast<PVSSulong>(at))
                    tail.emplace_back(list.takeAt(list.getArrayLength()));
                for (auto& item : items) {
                    list.append(item.get());
                    item.release();
                }
                for (auto it = tail.rbegin(); it != tail.rend(); ++it) {
                    list.append(it->get());
                    it->release();
                }
            }
            return integer(list.getArrayLength());
        }
        case Builtin::DynRemove: {
            // The position is evaluated before the place of the list is found, because evaluating
            // it may change that list.
            const std::int32_t at = intArg(*e.kids[1]);
            Place p = placeOf(*e.kids[0], false);
            DynVar* list = listOf(p.var);
            if (!list || at < 1 || static_cast<PVSSulong>(at) > list->getArrayLength())
                return integer(-1);
            // takeAt() hands the element over to the caller, so it has to be deleted here.
            delete list->takeAt(static_cast<PVSSulong>(at));
            return integer(0);
        }
        case Builtin::DynClear: {
            Place p = placeOf(*e.kids[0], false);
            DynVar* list = listOf(p.var);
            if (!list)
                return integer(-1);
            list->clear();
            return integer(0);
        }
        case Builtin::DynSort:
        case Builtin::DynUnique: {
            bool ascending = true;
            if (e.kids.size() > 1) {
                Val a = eval(*e.kids[1]);
                bool ok = false;
                ascending = truthOf(a.get(), ok);
                // This return comes before any element is taken out, so a bad order argument
                // leaves the list as it was.
                if (!ok)
                    return integer(-1);
            }
            Place p = placeOf(*e.kids[0], false);
            DynVar* list = listOf(p.var);
            if (!list)
                return integer(-1);
            std::vector<std::unique_ptr<Variable>> items;
            items.reserve(list->getArrayLength());
            // The elements move into a vector, so that sorting and filtering move pointers and not
            // values; they go back into the same list below.
            while (list->getArrayLength() > 0)
                items.emplace_back(list->takeAt(1));
            if (which == Builtin::DynSort) {
                // Descending order reverses the test and not the result, so equal elements keep
                // their order among each other in both directions.
                std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
                    const int o = sortOrder(*a, *b);
                    return ascending ? o < 0 : o > 0;
                });
            } else {
                // The first of equal elements stays; equal is equal as DebugN shows them.
                std::unordered_set<std::string> seen;
                std::vector<std::unique_ptr<Variable>> kept;
                for (auto& item : items) {
                    // insert() reports true only for a text not seen before. The set makes this
                    // one pass over the list, where comparing each pair would take quadratic time.
                    if (seen.insert(render(*item, env_.nameOf)).second)
                        kept.push_back(std::move(item));
                }
                items = std::move(kept);
            }
            for (auto& item : items) {
                list->append(item.get());
                item.release();
            }
            return integer(list->getArrayLength());
        }
        case Builtin::DynContains: {
            std::vector<Val> values = args(e);
            const DynVar* list = listOf(values[0].ptr());
            if (!list)
                return integer(-1);
            for (PVSSulong i = 1; i <= list->getArrayLength(); ++i) {
                bool ok = false;
                // An element that cannot be compared with the value is passed over like an unequal
                // one. The result is the position from 1, 0 when nothing matches and -1 when the
                // first argument is no dyn.
                if (valuesEqual(*(*list)[i], values[1].get(), ok) && ok)
                    return integer(i);
            }
            return integer(0);
        }
        default: {
            // The last choice, Char, is for makeDynChar, the one function of this group that has
            // no test of its own here.
            const Base base = which == Builtin::MakeDynAnytype  ? Base::Anytype
                              : which == Builtin::MakeDynMixed  ? Base::Mixed
                              : which == Builtin::MakeDynString ? Base::String
                              : which == Builtin::MakeDynInt    ? Base::Int
                              : which == Builtin::MakeDynUInt   ? Base::UInt
                              : which == Builtin::MakeDynLong   ? Base::Long
                              : which == Builtin::MakeDynFloat  ? Base::Float
                              : which == Builtin::MakeDynBool   ? Base::Bool
                              : which == Builtin::MakeDynTime   ? Base::Time
                                                                : Base::Char;
            std::unique_ptr<Variable> list = emptyOf(Type{base, 1});
            // A type of depth 1 is a dyn, so the cast holds.
            auto& dyn = static_cast<DynVar&>(*list);
            // Each argument is converted as it is evaluated, which takes its copy before a later
            // argument can change it, and no list of the arguments is made.
            for (const auto& arg : e.kids) {
                std::unique_ptr<Variable> item = convert(Type{base, 0}, eval(*arg).get());
                dyn.append(item.get());
                item.release();
            }
            // Only an anytype or mixed element can nest too deep; checked once every argument
            // is evaluated.
            if (base == Base::Anytype || base == Base::Mixed) {
                for (PVSSulong i = 1; i <= dyn.getArrayLength(); ++i)
                    checkNesting(*dyn[i], 1, e.pos);
            }
            return own(std::move(list));
        }
    }
}

// There are three paths: makeMapping builds a new mapping, mappingRemove and mappingClear work on
// the variable in place, and the rest read a mapping that may also be the result of an expression.
// Only the last path takes a wrong argument as a script error; the middle one answers -1.
Val Evaluator::builtinMapping(const Expr& e, Builtin which) {
    if (which == Builtin::MakeMapping) {
        auto m = std::make_unique<MappingVar>();
        std::vector<Val> values = args(e);
        if (values.size() % 2 != 0)
            fail(e.pos, "makeMapping() takes pairs of a key and a value");
        for (std::size_t i = 0; i < values.size(); i += 2) {
            // Each key is checked before it is used, and the error is placed at that key's own
            // argument instead of at the call.
            if (!MappingVar::isKey(values[i].get()))
                fail(e.kids[i]->pos,
                     "a key of a mapping cannot be " + valueTypeName(values[i].get()));
            checkNesting(values[i + 1].get(), 2, e.pos);
            // find() with true gives the place to write the value to; mappingHasKey passes false,
            // as it only asks whether there is one.
            assignInto(*m->find(values[i].get(), true), values[i + 1].get());
        }
        return own(std::move(m));
    }
    if (which == Builtin::MappingRemove || which == Builtin::MappingClear) {
        // The key is evaluated before the place of the mapping is found, as the key expression may
        // change that variable.
        std::vector<Val> key = args(e, 1, e.kids[0].get());
        Place p = placeOf(*e.kids[0], false);
        MappingVar* m = mappingOf(p.var);
        if (!m)
            return integer(-1);
        if (which == Builtin::MappingClear) {
            m->clear();
            return integer(0);
        }
        // The key test comes first, so a value that cannot be a key gives -1 like a key that is
        // not there, and remove() does not see it.
        return integer(MappingVar::isKey(key[0].get()) && m->remove(key[0].get()) ? 0 : -1);
    }
    std::vector<Val> values = args(e);
    // mappingOf() wants a pointer to a changeable value; the cases below only read through it.
    MappingVar* m = mappingOf(const_cast<Variable*>(values[0].ptr()));
    if (!m)
        fail(e.kids[0]->pos,
             e.name + "(): expected a mapping, got " + valueTypeName(values[0].get()));
    switch (which) {
        case Builtin::MappingHasKey:
            // A value that cannot be a key is simply not in the mapping: the answer is FALSE and
            // not an error.
            return boolean(MappingVar::isKey(values[1].get()) && m->find(values[1].get(), false));
        case Builtin::Mappinglen:
            return integer(static_cast<std::int64_t>(m->size()));
        case Builtin::MappingKeys: {
            auto keys = std::make_unique<DynVar>(ANYTYPE_VAR);
            for (std::size_t i = 1; i <= m->size(); ++i) {
                // The new list owns its elements, so each key is copied and the mapping keeps its
                // own.
                auto k = std::make_unique<AnyTypeVar>(m->keyAt(i)->clone());
                keys->append(k.get());
                k.release();
            }
            return own(std::move(keys));
        }
        default: {
            // mappingGetKey, mappingGetValue: pair i, from 1.
            std::int32_t i = 0;
            // unwrapped() gives null for an empty anytype, so it is tested before use. The lower
            // limit is checked before the cast to an unsigned type, which would turn -1 into a
            // huge number.
            if (!values[1].get().unwrapped() || !values[1].get().unwrapped()->toInteger(i) ||
                i < 1 || static_cast<std::size_t>(i) > m->size()) {
                fail(e.kids[1]->pos, e.name + "(): pair " + scriptText(values[1].get()) +
                                         " is outside 1 to " + std::to_string(m->size()));
            }
            const auto at = static_cast<std::size_t>(i);
            const Variable* v = which == Builtin::MappingGetKey ? m->keyAt(at) : m->valueAt(at);
            // The mapping may be a temporary that ends with values when this function returns, so
            // the result has to be a copy.
            return own(std::unique_ptr<Variable>(v->clone()));
        }
    }
}

// One bad element does not stop the call: it is noted, the result becomes -1 and the other
// elements are still read or written. The error list is cleared once at the start, so afterwards
// it holds the errors of all elements of this call.
Val Evaluator::dpGetSet(const Expr& e, Builtin which) {
    DpStore& dps = DpStore::instance();
    env_.thread->clearLastError();
    const char* fn = which == Builtin::DpGet ? "dpGet()" : "dpSet()";
    std::int32_t result = 0;
    // A missing element is noted on the last-error list; its variable stays as it is.
    auto unknown = [&](const std::string& name) {
        noteError(std::string(fn) + ": " + shown(name) + " is no datapoint element", kDpErrorCode);
        result = -1;
    };
    // Turns a name into the element without its attribute and the id in the store. On false the
    // error is already noted and result is -1, so the callers only have to skip the element.
    auto resolve = [&](const std::string& name, DpIdentifier& id, std::string& element) {
        if (!elementOf(name, element)) {
            noteError(std::string(fn) + ": the attribute of " + shown(name) +
                          " is not supported by tarvo run",
                      kDpErrorCode);
            result = -1;
            return false;
        }
        if (!dps.lookup(element, id)) {
            unknown(name);
            return false;
        }
        return true;
    };
    if (which == Builtin::DpGet) {
        // The number of arguments is checked before any of them is evaluated, so an odd call has
        // no effect on the variables.
        if (e.kids.size() % 2 != 0)
            fail(e.pos, "dpGet() takes pairs of a datapoint element and a variable");
        for (std::size_t k = 0; k < e.kids.size(); k += 2) {
            Val names = eval(*e.kids[k]);
            names.own();
            if (const DynVar* list = listOf(names.ptr())) {
                // dpGet(dyn_string dpes, dyn_anytype &values)
                auto values = std::make_unique<DynVar>(ANYTYPE_VAR);
                for (PVSSulong i = 1; i <= list->getArrayLength(); ++i) {
                    DpIdentifier id;
                    std::string element;
                    const std::string name = scriptText(*(*list)[i]);
                    // An element that fails still adds an empty anytype, so the values stay in
                    // step with the names: with the second of three names unknown, value 2 is
                    // empty, 1 and 3 are filled and the result is -1.
                    const Variable* v = resolve(name, id, element) ? dps.getValue(id) : nullptr;
                    auto item = std::make_unique<AnyTypeVar>(v ? v->clone() : nullptr);
                    values->append(item.get());
                    item.release();
                }
                Place p = placeOf(*e.kids[k + 1], true);
                store(p, *values, e.kids[k + 1]->pos);
                continue;
            }
            if (!hasText(names.get()))
                fail(e.kids[k]->pos, "expected a string, got " + valueTypeName(names.get()));
            const std::string name = scriptText(names.get());
            DpIdentifier id;
            std::string element;
            // The variable is not only left unchanged: its expression is not evaluated either, so
            // side effects in its indexes do not happen.
            if (!resolve(name, id, element))
                continue;
            // A copy: the indexes of the variable may set this very element.
            const Variable* now = dps.getValue(id);
            const std::unique_ptr<Variable> value(now ? now->clone() : new AnyTypeVar());
            Place p = placeOf(*e.kids[k + 1], true);
            store(p, *value, e.kids[k + 1]->pos);
        }
        return integer(result);
    }
    // dpSet, dpSetWait: every argument first, then the writes in order.
    std::vector<Val> values = args(e);
    // The pointers lead into values, or into a list held by it, so values must live until the loop
    // over the writes has ended.
    std::vector<std::pair<std::string, const Variable*>> writes;
    // Two arguments can also be a single pair; a dyn as the first one marks the list form.
    if (values.size() == 2 && listOf(values[0].ptr())) {
        // dpSet(dyn_string dpes, dyn_anytype values)
        const DynVar& names = *listOf(values[0].ptr());
        const DynVar* vs = listOf(values[1].ptr());
        // A second argument that is no dyn is reported in the same way. Nothing has been written
        // at this point, so the call fails as a whole.
        if (!vs || vs->getArrayLength() != names.getArrayLength()) {
            noteError("dpSet(): the lists of elements and values differ in length", kArgErrorCode);
            return integer(-1);
        }
        for (PVSSulong i = 1; i <= names.getArrayLength(); ++i)
            writes.emplace_back(scriptText(*names[i]), (*vs)[i]);
    } else {
        if (values.size() % 2 != 0)
            fail(e.pos, e.name + "() takes pairs of a datapoint element and a value");
        for (std::size_t k = 0; k < values.size(); k += 2) {
            if (!hasText(values[k].get()))
                fail(e.kids[k]->pos, "expected a string, got " + valueTypeName(values[k].get()));
            writes.emplace_back(scriptText(values[k].get()), values[k + 1].ptr());
        }
    }
    for (const auto& [name, value] : writes) {
        DpIdentifier id;
        std::string element;
        if (!resolve(name, id, element))
            continue;
        checkNesting(*value, 0, e.pos);
        // The element keeps its type: the value is converted to that of the value it has.
        // An element without a value takes the value in the store's classes.
        const Variable* now = dps.getValue(id);
        // u is null when the new value is an empty anytype. If the element has no value either, v
        // stays null and that is what the store receives.
        const Variable* u = value->unwrapped();
        std::unique_ptr<Variable> v;
        if (now) {
            v = convert(typeOfValue(*now), *value);
        } else if (u) {
            v = platformForm(*u);
            if (!v) {
                noteError("dpSet(): a mapping cannot be the value of " + shown(name),
                          kArgErrorCode);
                result = -1;
                continue;
            }
        }
        // release() gives the value to the store. changed() gets the name without its attribute,
        // the form in which the connections keep their elements; it queues the work functions and
        // does not run them, so a dpSet with several elements writes them all first.
        dps.setValue(element, v.release());
        changed(element);
    }
    return integer(result);
}

// The functions differ in how they treat an unknown name: dpExists answers FALSE and notes
// nothing, dpId raises a script error, as it has no id to return, and the others note an error and
// return a value that stands for failure.
Val Evaluator::builtinDp(const Expr& e, Builtin which) {
    DpStore& dps = DpStore::instance();
    switch (which) {
        case Builtin::DpGet:
        case Builtin::DpSet:
        case Builtin::DpSetWait:
            return dpGetSet(e, which);
        case Builtin::DpConnect:
        case Builtin::DpDisconnect:
            return dpConnect(e, which);
        case Builtin::DpSubStr: {
            std::vector<Val> values = args(e);
            env_.thread->clearLastError();
            const std::string name = scriptText(values[0].get());
            std::int32_t pattern = 0;
            values[1].get().toInteger(pattern);
            std::string element;
            DpIdentifier id;
            if (!elementOf(name, element) || !dps.knows(element)) {
                noteError("dpSubStr(): " + shown(name) + " is no datapoint", kDpErrorCode);
                return text("");
            }
            const NameParts n = partsOf(name);
            std::string out;
            // The parts come in this fixed order whichever bits are set. They carry their own ':'
            // and '.', so for "Sys1:Pump.speed" the bits for datapoint and element give
            // "Pump.speed", and with the system bit added the whole name.
            if (pattern & kSubSys)
                out += n.sys;
            if (pattern & kSubDp)
                out += n.dp;
            if (pattern & kSubEl)
                out += n.el;
            if (pattern & kSubConf)
                out += n.conf;
            if (pattern & kSubDet)
                out += n.det;
            if (pattern & kSubAtt)
                out += n.att;
            return text(out);
        }
        case Builtin::DpGetId: {
            // dpGetId(name, uint &dp, int &el): the variables stay as they are for a name
            // that does not resolve.
            env_.thread->clearLastError();
            const std::string name = textArg(*e.kids[0]);
            std::string element;
            DpIdentType dp = 0;
            std::uint32_t el = 0;
            if (!elementOf(name, element) || !dps.numbersOf(element, dp, el)) {
                noteError("dpGetId(): " + shown(name) + " is no datapoint element", kDpErrorCode);
                return boolean(false);
            }
            // Both numbers are known before a variable is touched. The place for el is found after
            // dp has been stored, so an index in the third argument sees the new value.
            Place dpAt = placeOf(*e.kids[1], true);
            store(dpAt, LongVar(LongVar::Width::UInt, dp), e.kids[1]->pos);
            Place elAt = placeOf(*e.kids[2], true);
            store(elAt, IntegerVar(static_cast<std::int32_t>(el)), e.kids[2]->pos);
            return boolean(true);
        }
        case Builtin::DpGetName: {
            std::vector<Val> values = args(e);
            env_.thread->clearLastError();
            // The numbers are read as double, which holds each value of both ranges exactly. The
            // upper limits are the largest unsigned and signed 32-bit numbers; they are checked
            // before the casts, because casting a double that is out of range is undefined.
            double dp = -1, el = -1;
            std::string name;
            const Variable* d = values[0].get().unwrapped();
            const Variable* l = values[1].get().unwrapped();
            if (!d || !l || !d->toDouble(dp) || !l->toDouble(el) || dp < 1 || el < 1 ||
                dp > 4294967295.0 || el > 2147483647.0 ||
                !dps.nameOf(static_cast<DpIdentType>(dp), static_cast<std::uint32_t>(el), name)) {
                noteError("dpGetName(): no datapoint element has the numbers " +
                              scriptText(values[0].get()) + " and " + scriptText(values[1].get()),
                          kDpErrorCode);
                return text("");
            }
            return text(name);
        }
        default: {
            // dpExists, dpId
            const std::string name = textArg(*e.kids[0]);
            std::string element;
            DpIdentifier id;
            if (which == Builtin::DpExists)
                return boolean(elementOf(name, element) && dps.knows(element));
            const bool found = elementOf(name, element) && dps.lookup(element, id);
            if (!found)
                fail(e.kids[0]->pos,
                     "dpId(): " + shown(name) + " is no datapoint element of the store");
            return own(std::make_unique<DpIdentifierVar>(id));
        }
    }
}

// Handles both dpConnect and dpDisconnect: the arguments are the name of the work function, an
// optional bool and the elements. All names are resolved before a connection is added or removed,
// so one unknown name makes the call fail without a change.
Val Evaluator::dpConnect(const Expr& e, Builtin which) {
    std::vector<Val> values = args(e);
    env_.thread->clearLastError();
    const std::string work = scriptText(values[0].get());
    std::size_t first = 1;
    bool answer = true;
    const Variable* second = values[1].get().unwrapped();
    // A bool in second place is the flag for a first call at once, but only if at least one more
    // argument follows it; otherwise it is read as an element name.
    if (second && second->isA() == BIT_VAR && values.size() > 2) {
        second->toBit(answer);
        first = 2;
    }
    Connection c;
    c.work = work;
    c.pos = e.pos;
    for (std::size_t i = first; i < values.size(); ++i) {
        if (const DynVar* list = listOf(values[i].ptr())) {
            // One dyn among the arguments makes the whole connection a list connection, which
            // changes the parameters that the work function receives.
            c.asList = true;
            for (PVSSulong k = 1; k <= list->getArrayLength(); ++k)
                c.names.push_back(scriptText(*(*list)[k]));
        } else {
            c.names.push_back(scriptText(values[i].get()));
        }
    }
    DpStore& dps = DpStore::instance();
    for (const std::string& name : c.names) {
        std::string element;
        DpIdentifier id;
        if (!elementOf(name, element) || !dps.lookup(element, id)) {
            noteError(e.name + "(): " + shown(name) + " is no datapoint element", kDpErrorCode);
            return integer(-1);
        }
        // Both forms are kept: names as the script wrote them, to be passed to the work function,
        // and elements without attributes, to be compared in changed().
        c.elements.push_back(element);
    }
    if (which == Builtin::DpDisconnect) {
        for (auto it = connections_.begin(); it != connections_.end(); ++it) {
            // The elements must be the same and in the same order. The search ends at the first
            // match, so a connection made twice needs two disconnects.
            if (it->work == c.work && it->elements == c.elements) {
                // No further calls, also none that were due.
                const std::uint64_t id = it->id;
                queued_.erase(std::remove_if(queued_.begin(), queued_.end(),
                                             [&](const Due& d) { return d.connection == id; }),
                              queued_.end());
                connections_.erase(it);
                return integer(0);
            }
        }
        noteError("dpDisconnect(): no such connection of " + shown(work), kArgErrorCode);
        return integer(-1);
    }
    // The loop relies on c.fn starting below 0, which the test after it takes as not found.
    for (std::size_t i = 0; i < script_.functions.size(); ++i) {
        if (script_.functions[i].name == work)
            c.fn = static_cast<int>(i);
    }
    if (c.fn < 0) {
        noteError("dpConnect(): " + shown(work) + " is no function of the script", kArgErrorCode);
        return integer(-1);
    }
    // The id, and not an address or index, links a queued call to its connection, as entries of
    // connections_ move when others are added or erased.
    c.id = ++nextConnection_;
    connections_.push_back(std::move(c));
    // The first call is only queued, like one for a change, and runs when runCallbacks() is next
    // reached. The entry in connections_ is used because c has been moved from.
    if (answer)
        queue(connections_.back());
    return integer(0);
}

// Copies the current values into a Due entry, so a work function sees the values from the time of
// the change, even if the element is set again before the call runs. Two changes in a row
// therefore give two calls with their own values.
void Evaluator::queue(const Connection& c) {
    DpStore& dps = DpStore::instance();
    auto valueOf = [&](const std::string& element) -> std::unique_ptr<Variable> {
        DpIdentifier id;
        const Variable* v = dps.lookup(element, id) ? dps.getValue(id) : nullptr;
        // An element without a value is passed as an empty anytype, so the number of parameters
        // stays the same.
        return std::unique_ptr<Variable>(v ? v->clone() : new AnyTypeVar());
    };
    Due d;
    d.fn = c.fn;
    d.connection = c.id;
    d.pos = c.pos;
    // A list connection calls the work function with two parameters, a dyn of names and a dyn of
    // values. Otherwise names and values alternate: two elements give four parameters, name 1,
    // value 1, name 2, value 2.
    if (c.asList) {
        auto names = std::make_unique<DynVar>(TEXT_VAR);
        auto vs = std::make_unique<DynVar>(ANYTYPE_VAR);
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            names->append(new TextVar(c.names[k]));
            vs->append(new AnyTypeVar(valueOf(c.elements[k]).release()));
        }
        d.values.push_back(std::move(names));
        d.values.push_back(std::move(vs));
    } else {
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            d.values.push_back(std::make_unique<TextVar>(c.names[k]));
            d.values.push_back(valueOf(c.elements[k]));
        }
    }
    queued_.push_back(std::move(d));
}

// A connection with several elements is queued as a whole, with the values of all of them and not
// just the changed one. queue() adds to queued_ and leaves connections_ alone, so the loop over it
// stays valid.
void Evaluator::changed(const std::string& element) {
    for (const Connection& c : connections_) {
        if (std::find(c.elements.begin(), c.elements.end(), element) != c.elements.end())
            queue(c);
    }
}

// Runs the queued calls in the order in which they were queued. When a work function itself calls
// delay(), this returns at once, and the loop already running takes up what has been queued, so
// work functions do not nest.
void Evaluator::runCallbacks() {
    if (inCallback_ || queued_.empty())
        return;
    inCallback_ = true;
    // The destructor resets the flag also when a work function ends with an exception; otherwise
    // no callback would run again.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{inCallback_};
    // A work function may queue more calls, which run in turn.
    while (!queued_.empty()) {
        // The entry is moved out and erased before the call, because the work function may add to
        // queued_ or, through dpDisconnect, remove from it, and a reference into it would not
        // survive that.
        Due d = std::move(queued_.front());
        queued_.erase(queued_.begin());
        std::vector<Val> params;
        for (auto& v : d.values)
            params.emplace_back(std::move(v));
        callWith(d.fn, std::move(params), d.pos);
    }
}

// sprintf, strreplace and patternMatch see to their arguments themselves, since the first two
// write to a variable and the third also takes a dyn. The others share the evaluation and the type
// check after the first switch.
Val Evaluator::builtinText(const Expr& e, Builtin which) {
    switch (which) {
        case Builtin::Sprintf: {
            const BuiltinInfo& info = *findBuiltin("sprintf");
            // There are two forms. With a variable in front the text is stored there and its
            // length, or -1, is returned; without one the text itself is returned, or "" on
            // failure. In both forms the format is values[0], as the variable is left out of
            // args().
            const bool intoVariable = isRefArgument(info, 0, *e.kids[0]);
            std::vector<Val> values = args(e, intoVariable ? 1 : 0, e.kids[0].get());
            if (values.empty())
                return integer(-1);
            std::vector<const Variable*> ptrs;
            ptrs.reserve(values.size());
            for (std::size_t i = 1; i < values.size(); ++i)
                ptrs.push_back(values[i].ptr());
            std::string out;
            const bool ok =
                hasText(values[0].get()) && formatValues(scriptText(values[0].get()), ptrs, out);
            if (out.size() > kMaxTextBytes)
                fail(e.pos, "the string grows beyond " + std::to_string(kMaxTextBytes) + " bytes");
            if (!intoVariable)
                return text(ok ? out : std::string());
            if (!ok)
                return integer(-1);
            // The length is read before out is moved from, since a moved-from string has no
            // defined content.
            const auto n = static_cast<std::int64_t>(out.size());
            Place p = placeOf(*e.kids[0], true);
            const TextVar result(std::move(out));
            store(p, result, e.pos);
            return integer(n);
        }
        case Builtin::Strreplace: {
            std::vector<Val> values = args(e, 1, e.kids[0].get());
            Place p = placeOf(*e.kids[0], false);
            if (!hasText(values[0].get()) || !hasText(values[1].get()) || !hasText(*p.var))
                return integer(-1);
            const std::string from = scriptText(values[0].get());
            const std::string to = scriptText(values[1].get());
            // An empty search text would be found at each position without moving at forward, so
            // the loop below would not end.
            if (from.empty())
                return integer(-1);
            const std::string s = scriptText(*p.var);
            std::string out;
            std::int64_t count = 0;
            std::size_t at = 0;
            // The search goes on in the original text behind the match, so inserted text is not
            // searched again. Replacing "aa" by "b" in "aaa" finds one match at 0, continues at 2,
            // and gives "ba" with the count 1.
            for (std::size_t hit; (hit = s.find(from, at)) != std::string::npos; ++count) {
                out.append(s, at, hit - at);
                out += to;
                at = hit + from.size();
            }
            out.append(s, at, std::string::npos);
            if (out.size() > kMaxTextBytes)
                fail(e.pos, "the string grows beyond " + std::to_string(kMaxTextBytes) + " bytes");
            const TextVar result(std::move(out));
            store(p, result, e.pos);
            return integer(count);
        }
        case Builtin::PatternMatch: {
            std::vector<Val> values = args(e);
            const std::string pattern = scriptText(values[0].get());
            // For a dyn the answer is a dyn of the same length, with one bool for each text in it.
            if (const DynVar* list = listOf(values[1].ptr())) {
                auto out = std::make_unique<DynVar>(BIT_VAR);
                for (PVSSulong i = 1; i <= list->getArrayLength(); ++i)
                    out->append(new BitVar(globMatch(pattern, scriptText(*(*list)[i]))));
                return own(std::move(out));
            }
            return boolean(globMatch(pattern, scriptText(values[1].get())));
        }
        default:
            break;
    }
    std::vector<Val> values = args(e);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // These arguments are numbers: the second and third of substr and the third of strpos. The
        // rest must have a text, and the error is placed at the argument that has none.
        const bool number = (which == Builtin::Substr || which == Builtin::Strpos) && i == 2;
        const bool position = which == Builtin::Substr && i == 1;
        if (!number && !position && !hasText(values[i].get()))
            fail(e.kids[i]->pos, "expected a string, got " + valueTypeName(values[i].get()));
    }
    // Converts by assigning to an int variable, so a number argument follows the same rules as an
    // assignment in the script.
    auto intAt = [&](std::size_t i) {
        IntegerVar x;
        assignInto(x, values[i].get());
        return x.getValue();
    };
    const std::string t = scriptText(values[0].get());
    switch (which) {
        case Builtin::Strlen:
            return integer(static_cast<std::int64_t>(t.size()));
        case Builtin::Substr: {
            const std::int32_t pos = intAt(1);
            // Without a length the size of the whole text is used; substr() cuts it to what is
            // left. For "abcdef" position 2 with length 3 gives "cde", and without a length
            // "cdef".
            const std::int32_t len =
                values.size() > 2 ? intAt(2) : static_cast<std::int32_t>(t.size());
            if (pos < 0 || len < 1 || static_cast<std::size_t>(pos) >= t.size())
                return text("");
            return text(t.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(len)));
        }
        case Builtin::Strpos: {
            const std::int32_t start = values.size() > 2 ? intAt(2) : 0;
            // A negative start has its own result, -2, so the script can tell it from a text that
            // was not found.
            if (start < 0)
                return integer(-2);
            // A start equal to the length is still allowed: an empty search text is found there.
            if (static_cast<std::size_t>(start) > t.size())
                return integer(-1);
            const std::size_t at =
                t.find(scriptText(values[1].get()), static_cast<std::size_t>(start));
            return integer(at == std::string::npos ? -1 : static_cast<std::int64_t>(at));
        }
        case Builtin::Strtoupper:
        case Builtin::Strtolower:
            return text(cased(t, which == Builtin::Strtoupper));
        case Builtin::Strltrim:
        case Builtin::Strrtrim: {
            // The second argument is a set of characters and not a text to cut off: "ab" removes
            // any run of a and b. A text made up of such characters alone becomes "".
            const std::string set = values.size() > 1 ? scriptText(values[1].get()) : " \t\r\n\v\f";
            if (which == Builtin::Strltrim) {
                const std::size_t from = t.find_first_not_of(set);
                return text(from == std::string::npos ? "" : t.substr(from));
            }
            const std::size_t to = t.find_last_not_of(set);
            return text(to == std::string::npos ? "" : t.substr(0, to + 1));
        }
        default: {
            // strsplit: each character of the delimiter text ends a piece; a delimiter at the
            // very end adds no empty piece; "" gives no piece.
            const std::string delim = scriptText(values[1].get());
            auto list = std::make_unique<DynVar>(TEXT_VAR);
            std::size_t from = 0;
            // "a,,b," split at "," gives "a" at 0, "" at 2 and "b" at 3. Then from is 5, the
            // length of the text, and the loop ends without a last empty piece.
            while (from < t.size()) {
                const std::size_t at =
                    delim.empty() ? std::string::npos : t.find_first_of(delim, from);
                if (list->getArrayLength() >= kMaxListLength)
                    fail(e.pos,
                         "the dyn grows beyond the longest dyn, " + std::to_string(kMaxListLength));
                // Without a further delimiter at is npos, and npos - from is still more than what
                // is left, so the piece reaches to the end of the text.
                auto piece = std::make_unique<TextVar>(t.substr(from, at - from));
                list->append(piece.get());
                piece.release();
                if (at == std::string::npos)
                    break;
                from = at + 1;
            }
            return own(std::move(list));
        }
    }
}

Val Evaluator::builtinError(const Expr& e, Builtin which) {
    std::vector<Val> values = args(e);
    // Takes an error or a dyn of errors, of which the last, and so the newest of getLastError(),
    // counts. An empty dyn or another value gives null, which the callers turn into "" or 0.
    auto errorOf = [&](const Val& v) -> const ErrClassVar* {
        const Variable* u = v.get().unwrapped();
        if (const DynVar* list = listOf(u))
            u = list->getArrayLength() ? (*list)[list->getArrayLength()]->unwrapped() : nullptr;
        return u && u->isA() == kErrClassVar ? static_cast<const ErrClassVar*>(u) : nullptr;
    };
    switch (which) {
        case Builtin::GetLastError: {
            auto list = std::make_unique<DynVar>(NOTYPE_VAR);
            for (const std::string& t : env_.thread->getLastErrors()) {
                auto err = std::make_unique<ErrClassVar>();
                err->priority = 1;
                err->text = t;
                // The search runs from the newest entry back, so a text that was noted more than
                // once gets the code it was noted with last. If no entry has the text, the code
                // keeps its initial value.
                for (auto it = errorCodes_.rbegin(); it != errorCodes_.rend(); ++it) {
                    if (it->first == t) {
                        err->code = it->second;
                        break;
                    }
                }
                list->append(err.get());
                err.release();
            }
            return own(std::move(list));
        }
        case Builtin::MakeError: {
            auto err = std::make_unique<ErrClassVar>();
            // The arguments are catalogue, priority, type and code in this order, then any number
            // of notes. n is used again for each number, so each one is read out before the next
            // is assigned.
            IntegerVar n;
            err->catalogue = scriptText(values[0].get());
            assignInto(n, values[1].get());
            err->priority = n.getValue();
            assignInto(n, values[2].get());
            err->type = n.getValue();
            assignInto(n, values[3].get());
            err->code = n.getValue();
            // Without the platform's catalogues, the text is the code and the notes.
            err->text = "error " + std::to_string(err->code);
            // The first note follows a colon and the others a comma: code 5 with the notes "a" and
            // "b" gives "error 5: a, b".
            for (std::size_t i = 4; i < values.size(); ++i)
                err->text += (i == 4 ? ": " : ", ") + scriptText(values[i].get());
            return own(std::move(err));
        }
        case Builtin::ThrowError: {
            // Prints the errors and returns; the script goes on after it. In a dyn, elements that
            // are no errors are passed over, and one without errors prints nothing and still gives
            // 0. A single value that is no error gives -1.
            const Variable* u = values[0].get().unwrapped();
            std::vector<const ErrClassVar*> errs;
            if (const DynVar* list = listOf(u)) {
                for (PVSSulong i = 1; i <= list->getArrayLength(); ++i) {
                    const Variable* x = (*list)[i]->unwrapped();
                    if (x && x->isA() == kErrClassVar)
                        errs.push_back(static_cast<const ErrClassVar*>(x));
                }
            } else if (u && u->isA() == kErrClassVar) {
                errs.push_back(static_cast<const ErrClassVar*>(u));
            } else {
                return integer(-1);
            }
            // stdout is buffered and stderr is not, so earlier script output is written out first
            // to keep the order when both go to the same place.
            std::fflush(stdout);
            for (const ErrClassVar* err : errs) {
                std::fprintf(stderr, "tarvo: %s:%d:%d: throwError: %s\n", script_.file.c_str(),
                             e.pos.line, e.pos.col,
                             quoted(err->text, '"', HighBytes::Escaped, 1000).c_str());
            }
            std::fflush(stderr);
            return integer(0);
        }
        case Builtin::GetErrorText: {
            const ErrClassVar* err = errorOf(values[0]);
            return text(err ? err->text : "");
        }
        default: {
            const ErrClassVar* err = errorOf(values[0]);
            return integer(err ? err->code : 0);
        }
    }
}

// Works on clockMs_, the evaluator's own clock in milliseconds, and not on the system time. Here
// only delay() moves it, so time stands still between two delays.
Val Evaluator::builtinTime(const Expr& e, Builtin which) {
    switch (which) {
        case Builtin::GetCurrentTime:
            return own(std::make_unique<TimeVar>(static_cast<std::int64_t>(clockMs_)));
        case Builtin::Period: {
            Val v = eval(*e.kids[0]);
            TimeVar t;
            assignInto(t, v.get());
            const std::int64_t ms = t.ms();
            // Rounds down for times before the epoch as well: -1 ms gives (-1 - 999) / 1000 = -1,
            // where a plain division would give 0.
            return integer(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
        }
        case Builtin::SetPeriod: {
            std::vector<Val> values = args(e, 1, e.kids[0].get());
            IntegerVar s, ms;
            assignInto(s, values[0].get());
            if (values.size() > 1)
                assignInto(ms, values[1].get());
            Place p = placeOf(*e.kids[0], false);
            // The seconds are widened before the multiplication, as their milliseconds can exceed
            // 32 bits.
            const TimeVar t(std::int64_t{s.getValue()} * 1000 + ms.getValue());
            store(p, t, e.pos);
            return integer(0);
        }
        case Builtin::FormatTime: {
            std::vector<Val> values = args(e);
            const std::string fmt = scriptText(values[0].get());
            TimeVar t;
            assignInto(t, values[1].get());
            std::int64_t s = t.ms() / 1000, ms = t.ms() % 1000;
            // Brings the milliseconds to 0 to 999 with the seconds rounded down: -1 ms is first
            // split into 0 s and -1 ms and becomes -1 s and 999 ms.
            if (ms < 0) {
                ms += 1000;
                --s;
            }
            const auto tt = static_cast<std::time_t>(s);
            std::tm tm{};
            // The time is broken down in UTC, so the result does not depend on the time zone of
            // the machine.
            if (fmt.size() > 256 || !gmtime_r(&tt, &tm))
                return text("");
            char buf[2048];
            // strftime() returns 0 when the result does not fit and leaves buf undefined then, so
            // that case gives "". An empty format is no such failure: it skips strftime() and lets
            // the milliseconds stand alone.
            const std::size_t n =
                fmt.empty() ? 0 : std::strftime(buf, sizeof buf, fmt.c_str(), &tm);
            if (n == 0 && !fmt.empty())
                return text("");
            std::string out(buf, n);
            if (values.size() > 2) {
                const IntegerVar msv(static_cast<std::int32_t>(ms));
                if (!formatValues(scriptText(values[2].get()), {&msv}, out))
                    return text("");
            }
            return text(out);
        }
        default: {
            // delay(s [, ms]): moves the clock; the callbacks due run.
            const std::int32_t s = intArg(*e.kids[0]);
            const std::int32_t ms = e.kids.size() > 1 ? intArg(*e.kids[1]) : 0;
            if (s < 0 || ms < 0)
                fail(e.pos, "delay(): the time cannot be negative");
            // No real time passes: delay(1, 500) adds 1500 to the clock and returns once the
            // queued work functions have run. The factors are widened first, so the product does
            // not overflow 32 bits.
            clockMs_ += static_cast<std::uint64_t>(s) * 1000 + static_cast<std::uint64_t>(ms);
            runCallbacks();
            return integer(0);
        }
    }
}

// e.slot holds the number of the built-in, which selects the method for its group. Running out of
// memory anywhere below is caught here and reported at the position of the call; script errors
// pass through unchanged.
Val Evaluator::callBuiltin(const Expr& e) {
    const auto which = static_cast<Builtin>(e.slot);
    try {
        switch (which) {
            case Builtin::DebugN:
            case Builtin::DebugTN:
            case Builtin::Debug:
            case Builtin::DebugFN:
            case Builtin::DebugFTN:
                debug(e, which);
                return integer(0);
            case Builtin::Dynlen:
            case Builtin::DynAppend:
            case Builtin::DynInsertAt:
            case Builtin::DynRemove:
            case Builtin::DynContains:
            case Builtin::DynClear:
            case Builtin::DynSort:
            case Builtin::DynUnique:
            case Builtin::MakeDynAnytype:
            case Builtin::MakeDynMixed:
            case Builtin::MakeDynString:
            case Builtin::MakeDynInt:
            case Builtin::MakeDynUInt:
            case Builtin::MakeDynLong:
            case Builtin::MakeDynFloat:
            case Builtin::MakeDynBool:
            case Builtin::MakeDynChar:
            case Builtin::MakeDynTime:
                return builtinDyn(e, which);
            case Builtin::MakeMapping:
            case Builtin::MappingHasKey:
            case Builtin::Mappinglen:
            case Builtin::MappingKeys:
            case Builtin::MappingRemove:
            case Builtin::MappingClear:
            case Builtin::MappingGetKey:
            case Builtin::MappingGetValue:
                return builtinMapping(e, which);
            case Builtin::DpExists:
            case Builtin::DpGet:
            case Builtin::DpSet:
            case Builtin::DpSetWait:
            case Builtin::DpId:
            case Builtin::DpSubStr:
            case Builtin::DpGetId:
            case Builtin::DpGetName:
            case Builtin::DpConnect:
            case Builtin::DpDisconnect:
                return builtinDp(e, which);
            case Builtin::Sprintf:
            case Builtin::Strlen:
            case Builtin::Substr:
            case Builtin::Strpos:
            case Builtin::Strtoupper:
            case Builtin::Strtolower:
            case Builtin::Strsplit:
            case Builtin::Strreplace:
            case Builtin::Strltrim:
            case Builtin::Strrtrim:
            case Builtin::PatternMatch:
                return builtinText(e, which);
            case Builtin::GetLastError:
            case Builtin::MakeError:
            case Builtin::ThrowError:
            case Builtin::GetErrorText:
            case Builtin::GetErrorCode:
                return builtinError(e, which);
            case Builtin::GetCurrentTime:
            case Builtin::Period:
            case Builtin::SetPeriod:
            case Builtin::FormatTime:
            case Builtin::Delay:
                return builtinTime(e, which);
            case Builtin::AssertEqual:
            case Builtin::AssertTrue:
            case Builtin::AssertFalse:
            case Builtin::AssertSequence:
                return builtinAssert(e, which);
            case Builtin::GetPath: {
                // getPath(dir [, file]): below the project folder, which holds the script's
                // scripts/ (or scripts/libs/) folder, or else is the script's own folder;
                // "" when there is no such file or folder.
                std::vector<Val> values = args(e);
                const std::size_t slash = script_.file.rfind('/');
                std::string project =
                    slash == std::string::npos ? "." : script_.file.substr(0, slash);
                for (const char* tail : {"/scripts/libs", "/scripts"}) {
                    const std::string t = tail;
                    // The folder must be longer than the tail, so at least one character of it is
                    // left. For the script "/p/scripts/libs/a.ctl" the folder is
                    // "/p/scripts/libs", and cutting the first tail leaves "/p".
                    if (project.size() > t.size() &&
                        project.compare(project.size() - t.size(), t.size(), t) == 0) {
                        project.erase(project.size() - t.size());
                        break;
                    }
                }
                // The second argument is joined to the first without a separator, so the first has
                // to end with its own '/': "data/" and "x.txt" give "/p/data/x.txt".
                const std::string path = project + "/" + scriptText(values[0].get()) +
                                         (values.size() > 1 ? scriptText(values[1].get()) : "");
                struct stat st {};
                return text(::stat(path.c_str(), &st) == 0 ? path : "");
            }
            case Builtin::GetTypeName: {
                // A variable's declared type; for an anytype or mixed, and for any other value,
                // the type of the value it holds.
                const Expr& arg = *e.kids[0];
                // The declared type is read from the slot without evaluating the variable. A
                // reference parameter goes on to the value instead.
                if (arg.kind == ExprKind::Var && !slotOf(arg).refRoot) {
                    const Type& t = slotOf(arg).type;
                    // A dyn_anytype has a depth above 0 and is named as declared; only a plain
                    // anytype or mixed is looked into.
                    if (t.depth > 0 || (t.base != Base::Anytype && t.base != Base::Mixed))
                        return text(typeName(t));
                }
                Val v = eval(arg);
                const Variable* u = v.get().unwrapped();
                // An anytype that holds nothing has no inner value to name, so its own type is the
                // answer.
                return text(u ? valueTypeName(*u) : "anytype");
            }
        }
    } catch (const std::bad_alloc&) {
        outOfMemory(e.pos);
    }
    // Reached for a number that has no case in the switch, which is then reported like an unknown
    // function name.
    fail(e.pos, "undefined function " + shown(e.name));
}

}  // namespace host::ctrl
