// The evaluator's built-in functions: output, dyns, the datapoint store and texts.
#include <AnyTypeVar.hxx>
#include <BitVar.hxx>
#include <DpIdentifierVar.hxx>
#include <DpStore.hxx>
#include <IntegerVar.hxx>
#include <TextVar.hxx>

#include <cinttypes>

#include "host/ctrl/Evaluator.hxx"
#include "host/ctrl/Sprintf.hxx"
#include "host/ctrl/Types.hxx"

namespace host::ctrl {
namespace {

Val own(std::unique_ptr<Variable> v) {
    return Val(std::move(v));
}

Val integer(std::int64_t i) {
    return own(std::make_unique<IntegerVar>(static_cast<std::int32_t>(i)));
}

// The values that v adds to a list whose elements are of type et: v itself, or each element
// of v when v is a list and the elements are no lists.
std::vector<std::unique_ptr<Variable>> itemsFor(const ElementType& et, const Variable& v) {
    std::vector<std::unique_ptr<Variable>> items;
    auto one = [&](const Variable& x) {
        items.push_back(et ? convert(*et, x) : std::unique_ptr<Variable>(x.clone()));
    };
    const DynVar* list = listOf(&v);
    if (list && !(et && et->depth > 0)) {
        for (PVSSulong i = 1; i <= list->getArrayLength(); ++i)
            one(*(*list)[i]);
    } else {
        one(v);
    }
    return items;
}

std::string lower(std::string t, bool up) {
    for (char& c : t) {
        if (up && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (!up && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return t;
}

}  // namespace

DynVar& Evaluator::listAt(const Place& p, const Expr& e) {
    DynVar* list = listOf(p.var);
    if (!list)
        fail(e.pos, "expected a dyn, got " + valueTypeName(*p.var));
    return *list;
}

std::string Evaluator::renderLine(const Expr& call) {
    std::string line;
    std::vector<Val> values = args(call);
    for (std::size_t i = 0; i < values.size(); ++i)
        line += (i ? " " : "") + render(values[i].get(), env_.nameOf);
    return line;
}

Val Evaluator::builtinDyn(const Expr& e, Builtin which) {
    switch (which) {
        case Builtin::Dynlen: {
            Val v = eval(*e.kids[0]);
            const DynVar* list = listOf(v.ptr());
            if (!list)
                fail(e.kids[0]->pos, "dynlen(): expected a dyn, got " + valueTypeName(v.get()));
            return integer(list->getArrayLength());
        }
        case Builtin::DynAppend:
        case Builtin::DynInsertAt: {
            Val v = eval(*e.kids[1]);
            v.own();
            const std::int32_t at = which == Builtin::DynInsertAt ? intArg(*e.kids[2]) : 0;
            Place p = placeOf(*e.kids[0], true);
            DynVar& list = listAt(p, *e.kids[0]);
            const ElementType et =
                p.type && p.type->depth > 0 ? ElementType(p.type->element()) : elementTypeOf(list);
            std::vector<std::unique_ptr<Variable>> items = itemsFor(et, v.get());
            for (const auto& item : items)
                checkNesting(*item, p.level + 2, e.pos);
            if (list.getArrayLength() + items.size() > kMaxListLength)
                fail(e.pos,
                     "the dyn grows beyond the longest dyn, " + std::to_string(kMaxListLength));
            if (which == Builtin::DynAppend) {
                for (auto& item : items)
                    list.append(item.release());
                return integer(list.getArrayLength());
            }
            const PVSSulong n = list.getArrayLength();
            if (at < 1 || static_cast<PVSSulong>(at) > n + 1) {
                fail(e.kids[2]->pos, "dynInsertAt(): position " + std::to_string(at) +
                                         " is outside 1 to " + std::to_string(n + 1));
            }
            DynVar rebuilt(list.getElementType());
            for (PVSSulong i = 1; i < static_cast<PVSSulong>(at); ++i)
                rebuilt.append(*list[i]);
            for (auto& item : items)
                rebuilt.append(item.release());
            for (PVSSulong i = static_cast<PVSSulong>(at); i <= n; ++i)
                rebuilt.append(*list[i]);
            list = rebuilt;
            return integer(at);
        }
        case Builtin::DynRemove: {
            const std::int32_t at = intArg(*e.kids[1]);
            Place p = placeOf(*e.kids[0], false);
            DynVar& list = listAt(p, *e.kids[0]);
            const PVSSulong n = list.getArrayLength();
            if (at < 1 || static_cast<PVSSulong>(at) > n) {
                fail(e.kids[1]->pos, "dynRemove(): position " + std::to_string(at) +
                                         " is outside 1 to " + std::to_string(n));
            }
            DynVar rebuilt(list.getElementType());
            for (PVSSulong i = 1; i <= n; ++i) {
                if (i != static_cast<PVSSulong>(at))
                    rebuilt.append(*list[i]);
            }
            list = rebuilt;
            return integer(0);
        }
        case Builtin::DynClear: {
            Place p = placeOf(*e.kids[0], false);
            listAt(p, *e.kids[0]).clear();
            return integer(0);
        }
        case Builtin::DynContains: {
            std::vector<Val> values = args(e);
            const DynVar* list = listOf(values[0].ptr());
            if (!list)
                fail(e.kids[0]->pos,
                     "dynContains(): expected a dyn, got " + valueTypeName(values[0].get()));
            for (PVSSulong i = 1; i <= list->getArrayLength(); ++i) {
                bool ok = false;
                if (valuesEqual(*(*list)[i], values[1].get(), ok) && ok)
                    return integer(i);
            }
            return integer(0);
        }
        default: {
            // makeDynAnytype, makeDynString, makeDynInt, makeDynChar
            const Base base = which == Builtin::MakeDynAnytype  ? Base::Anytype
                              : which == Builtin::MakeDynString ? Base::String
                              : which == Builtin::MakeDynInt    ? Base::Int
                                                                : Base::Char;
            auto list = std::make_unique<DynVar>(codeOf(base));
            for (Val& v : args(e)) {
                std::unique_ptr<Variable> item = convert(Type{base, 0}, v.get());
                checkNesting(*item, 1, e.pos);
                list->append(item.release());
            }
            return own(std::move(list));
        }
    }
}

Val Evaluator::builtinDp(const Expr& e, Builtin which) {
    DpStore& dps = DpStore::instance();
    if (which == Builtin::DpExists || which == Builtin::DpId) {
        const std::string name = textArg(*e.kids[0]);
        DpIdentifier id;
        const bool found = dps.lookup(name, id);
        if (which == Builtin::DpExists)
            return own(std::make_unique<BitVar>(found));
        if (!found)
            fail(e.kids[0]->pos,
                 "dpId(): " + shown(name) + " is no datapoint element of the store");
        return own(std::make_unique<DpIdentifierVar>(id));
    }
    if (e.kids.size() % 2 != 0)
        fail(e.pos, e.name + "() takes pairs of a datapoint element and a value");
    const char* fn = which == Builtin::DpGet ? "dpGet()" : "dpSet()";
    std::int32_t result = 0;
    for (std::size_t k = 0; k < e.kids.size(); k += 2) {
        const std::string name = textArg(*e.kids[k]);
        DpIdentifier id;
        if (!dps.lookup(name, id)) {
            // As the platform does, a failed element is noted on the thread's error list.
            env_.thread->appendLastError(std::string(fn) + ": " + shown(name) +
                                         " is no datapoint element");
            result = -1;
            if (which == Builtin::DpSet)
                eval(*e.kids[k + 1]);
            continue;
        }
        if (which == Builtin::DpGet) {
            const Variable* value = dps.getValue(id);
            const AnyTypeVar none;
            Place p = placeOf(*e.kids[k + 1], true);
            store(p, value ? *value : static_cast<const Variable&>(none), e.kids[k + 1]->pos);
            continue;
        }
        Val v = eval(*e.kids[k + 1]);
        const Variable* u = v.get().unwrapped();
        dps.setValue(name, u ? u->clone() : nullptr);
    }
    return integer(result);
}

Val Evaluator::builtinText(const Expr& e, Builtin which) {
    switch (which) {
        case Builtin::Sprintf: {
            std::vector<Val> values = args(e, 1);
            std::vector<const Variable*> ptrs;
            for (const Val& v : values)
                ptrs.push_back(v.ptr());
            return own(std::make_unique<TextVar>(formatValues(textArg(*e.kids[0]), ptrs, e.pos)));
        }
        case Builtin::Strlen:
            return integer(static_cast<std::int64_t>(textArg(*e.kids[0]).size()));
        case Builtin::Substr: {
            const std::string t = textArg(*e.kids[0]);
            const std::int32_t pos = intArg(*e.kids[1]);
            const std::int32_t len =
                e.kids.size() > 2 ? intArg(*e.kids[2]) : static_cast<std::int32_t>(t.size());
            if (pos < 0 || len < 0)
                fail(e.pos, "substr(): the position and the length cannot be negative");
            if (static_cast<std::size_t>(pos) >= t.size())
                return own(std::make_unique<TextVar>());
            return own(std::make_unique<TextVar>(
                t.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(len))));
        }
        case Builtin::Strpos: {
            const std::string t = textArg(*e.kids[0]);
            const std::size_t at = t.find(textArg(*e.kids[1]));
            return integer(at == std::string::npos ? -1 : static_cast<std::int64_t>(at));
        }
        case Builtin::Strtoupper:
        case Builtin::Strtolower:
            return own(std::make_unique<TextVar>(
                lower(textArg(*e.kids[0]), which == Builtin::Strtoupper)));
        default: {
            // strsplit: the pieces between the separators, empty ones too.
            const std::string t = textArg(*e.kids[0]);
            const std::string sep = textArg(*e.kids[1]);
            if (sep.empty())
                fail(e.kids[1]->pos, "strsplit(): the separator is empty");
            auto list = std::make_unique<DynVar>(TEXT_VAR);
            if (t.empty())
                return own(std::move(list));
            std::size_t from = 0;
            for (;;) {
                const std::size_t at = t.find(sep, from);
                list->append(new TextVar(t.substr(from, at - from)));
                if (at == std::string::npos)
                    break;
                from = at + sep.size();
            }
            return own(std::move(list));
        }
    }
}

Val Evaluator::callBuiltin(const Expr& e) {
    const auto which = static_cast<Builtin>(e.slot);
    switch (which) {
        case Builtin::DebugN:
        case Builtin::DebugTN: {
            std::string line = renderLine(e);
            if (which == Builtin::DebugTN) {
                char stamp[48];
                std::snprintf(stamp, sizeof stamp, "[%" PRIu64 ".%03u] ", clockMs_ / 1000,
                              static_cast<unsigned>(clockMs_ % 1000));
                line = stamp + line;
            }
            env_.print(line);
            return integer(0);
        }
        case Builtin::Dynlen:
        case Builtin::DynAppend:
        case Builtin::DynInsertAt:
        case Builtin::DynRemove:
        case Builtin::DynContains:
        case Builtin::DynClear:
        case Builtin::MakeDynAnytype:
        case Builtin::MakeDynString:
        case Builtin::MakeDynInt:
        case Builtin::MakeDynChar:
            return builtinDyn(e, which);
        case Builtin::DpExists:
        case Builtin::DpGet:
        case Builtin::DpSet:
        case Builtin::DpId:
            return builtinDp(e, which);
        case Builtin::Sprintf:
        case Builtin::Strlen:
        case Builtin::Substr:
        case Builtin::Strpos:
        case Builtin::Strtoupper:
        case Builtin::Strtolower:
        case Builtin::Strsplit:
            return builtinText(e, which);
        case Builtin::GetTypeName: {
            // A variable's declared type; for an anytype or mixed, and for any other value,
            // the type of the value it holds.
            const Expr& arg = *e.kids[0];
            if (arg.kind == ExprKind::Var && !slotOf(arg).refRoot) {
                const Type& t = slotOf(arg).type;
                if (t.depth > 0 || (t.base != Base::Anytype && t.base != Base::Mixed))
                    return own(std::make_unique<TextVar>(typeName(t)));
            }
            Val v = eval(arg);
            const Variable* u = v.get().unwrapped();
            return own(std::make_unique<TextVar>(u ? valueTypeName(*u) : "anytype"));
        }
        case Builtin::GetLastError: {
            auto list = std::make_unique<DynVar>(TEXT_VAR);
            for (const std::string& t : env_.thread->getLastErrors())
                list->append(new TextVar(t));
            return own(std::move(list));
        }
        case Builtin::Delay: {
            const std::int32_t s = intArg(*e.kids[0]);
            const std::int32_t ms = e.kids.size() > 1 ? intArg(*e.kids[1]) : 0;
            if (s < 0 || ms < 0)
                fail(e.pos, "delay(): the time cannot be negative");
            clockMs_ += static_cast<std::uint64_t>(s) * 1000 + static_cast<std::uint64_t>(ms);
            return integer(0);
        }
    }
    fail(e.pos, "undefined function " + shown(e.name));
}

}  // namespace host::ctrl
