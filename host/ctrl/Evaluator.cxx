// The evaluator: statements, expressions, places and calls of script functions and of the
// extension.
#include "host/ctrl/Evaluator.hxx"

#include <AnyTypeVar.hxx>
#include <BitVar.hxx>
#include <CharVar.hxx>
#include <ExecuteParamRec.hxx>
#include <ExprList.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <TextVar.hxx>

#include <cstdio>
#include <new>
#include <utility>

#include "host/ctrl/MemoryBudget.hxx"
#include "host/ctrl/ScriptValues.hxx"
#include "host/ctrl/Types.hxx"
#include "host/input/Suggest.hxx"

namespace host::ctrl {
namespace {

// An argument of an extension call, evaluated when the extension asks for it, on the calling
// thread, as the platform evaluates CTRL argument expressions. An error while evaluating it
// must not pass through the extension's frames: it is kept for the evaluator, which raises it
// once the call has returned, and the argument reads as an empty anytype.
class ScriptExpr : public CtrlExpr {
  public:
    // Keeps references to the evaluator and to the argument's expression, so it must not outlive
    // the call it was made for. mayBorrow tells whether the value may stay a loan from a variable.
    ScriptExpr(Evaluator& ev, const Expr& e, bool mayBorrow) : ev_(ev), e_(e), borrow_(mayBorrow) {}

    // The value is kept after the first request, so an extension that asks twice gets the same
    // variable and the argument's side effects happen once.
    const Variable* evaluate(CtrlThread*) const override {
        if (value_)
            return value_->ptr();
        // After one argument failed, the later ones are no longer evaluated and also read as an
        // empty anytype, so the first error is the one that is raised.
        if (!ev_.pendingError) {
            try {
                // The extension runs with the limit lifted. The argument is script code, so the
                // script's own limit applies again while it is evaluated.
                const memory::LimitScope script(ev_.memoryLimit());
                Val v = ev_.evaluate(e_);
                // Without a loan the argument gets a copy, which keeps its value even if a later
                // argument changes the variable.
                if (!borrow_)
                    v.own();
                value_.emplace(std::move(v));
                return value_->ptr();
            } catch (...) {
                ev_.pendingError = std::current_exception();
            }
        }
        value_.emplace(std::make_unique<AnyTypeVar>());
        return value_->ptr();
    }

    // The value once the extension evaluated it; null before.
    const Variable* value() const { return value_ ? value_->ptr() : nullptr; }

  private:
    Evaluator& ev_;
    const Expr& e_;
    bool borrow_;
    // Mutable because evaluate() is const in the interface but has to remember its result. The
    // pointers handed out point into it.
    mutable std::optional<Val> value_;
};

Val own(std::unique_ptr<Variable> v) {
    return Val(std::move(v));
}

// True for the types whose variable always holds a value of one class that an assignment sets
// through and through: the numbers and bool (a char keeps its value when a text does not fit).
bool holdsNumber(const Type& t) {
    // A dyn is excluded whatever its element type: it is replaced as a whole.
    if (t.depth != 0)
        return false;
    switch (t.base) {
        case Base::Int:
        case Base::UInt:
        case Base::Long:
        case Base::ULong:
        case Base::Float:
        case Base::Bool:
            return true;
        default:
            return false;
    }
}

// The dyn index that a key other than an int stands for: a char, a bool, a float (truncated)
// or a uint, long or ulong (beyond int, the nearest limit); false for any other value.
bool indexOfKey(const Variable* u, std::int32_t& i) {
    // A null value is an empty anytype and stands for no index. An int is not handled either,
    // since stepOf() has already put it into Step::index.
    if (!u)
        return false;
    const VariableType t = u->isA();
    if (t == kLongVar) {
        double d = 0;
        u->toDouble(d);
        // Limited before the cast, because converting a double outside the range of int is
        // undefined. 3000000000 becomes 2147483647 and -3000000000 becomes -2147483648, which the
        // callers' range checks then judge.
        i = d < -2147483648.0 ? INT32_MIN : d > 2147483647.0 ? INT32_MAX : static_cast<int>(d);
        return true;
    }
    return (t == FLOAT_VAR || t == BIT_VAR || t == CHAR_VAR) && u->toInteger(i);
}

}  // namespace

void Evaluator::Depth::tooDeep(Pos pos) {
    // Takes back the level that was counted for the refused call before fail() throws, so that the
    // depth is right again for whoever catches the error.
    --ev_.depth_;
    fail(pos, "the script nests calls and expressions deeper than " + std::to_string(kMaxRunDepth) +
                  " levels");
}

// Gives each file-level variable its type but no value. The value comes from its declaration or,
// if a function reads it before that, as the type's empty value at first use.
Evaluator::Evaluator(const Script& script, const Environment& env) : script_(script), env_(env) {
    globals_.resize(script.globalTypes.size());
    for (std::size_t i = 0; i < globals_.size(); ++i)
        globals_[i].type = script.globalTypes[i];
}

int Evaluator::run(int fn) {
    // One budget for every value of the script, counted from its start.
    struct Budget {
        explicit Budget(std::size_t bytes) { memory::start(bytes); }
        // A destructor stops the budget, so that it ends with the run also when an error leaves
        // run() early.
        ~Budget() { memory::stop(); }
    } budget(memoryLimit());
    // File-level statements belong to no function. frame_ still has to point to something, so it
    // gets a frame without slots.
    std::vector<Slot> none;
    frame_ = &none;
    for (const StmtPtr& g : script_.globals)
        exec(*g);
    const Function& entry = script_.functions[static_cast<std::size_t>(fn)];
    // A call made by hand lets main() start the way any script function does. It has no arguments,
    // and callUser() copes with absent ones.
    Expr call;
    call.kind = ExprKind::Call;
    call.pos = entry.pos;
    call.name = entry.name;
    call.callee = Callee::User;
    call.slot = fn;
    Val result = callUser(call);
    // The callbacks still due run before the script ends.
    runCallbacks();
    // exchange() empties the buffer before the text is printed, so nothing stays behind in it.
    if (!pendingDebug_.empty())
        env_.print(std::exchange(pendingDebug_, std::string()));
    std::int32_t status = 0;
    // The exit status is 0 for a void main() and for a result that has no integer value. An int
    // main() that ends without a return gives the empty value of its type.
    if (entry.ret.type.base != Base::Void && !result.get().toInteger(status))
        status = 0;
    return status;
}

void Evaluator::tooManySteps(Pos pos) {
    fail(pos, "the script ran more than " + std::to_string(env_.maxSteps) +
                  " steps (--max-steps); stopped");
}

std::size_t Evaluator::memoryLimit() const {
    // A maxMemory of 0 means no limit, as the tests in outOfMemory() and callExtension() show.
    return static_cast<std::size_t>(env_.maxMemory);
}

void Evaluator::outOfMemory(Pos pos) {
    // Building the message needs memory too, so the limit is lifted until it has been thrown.
    const memory::LimitScope message(0);
    if (env_.maxMemory == 0 || !memory::limitRefused())
        fail(pos, "the allocator has no more memory for the script's values");
    // Shifting by 20 bits turns bytes into MiB: 268435456 is reported as 256.
    fail(pos, "the script's values need more than the " + std::to_string(env_.maxMemory >> 20) +
                  " MiB of --max-memory");
}

void Evaluator::deliver() {
    if (!queued_.empty())
        runCallbacks();
    // Status answers come in the order of the requests, right after the statement that made
    // them, as the event manager would deliver them while the script goes on.
    // Only the extension asks for answers, so the queue is looked at only after it ran.
    if (answersMayWait_) {
        if (Manager::pendingAnswers() > 0) {
            // The flag stays set after a dispatch, because the callbacks may have caused further
            // requests. It is cleared only when a later look finds nothing waiting.
            Manager::dispatch();
            std::fflush(stderr);
        } else {
            answersMayWait_ = false;
        }
    }
}

bool Evaluator::condition(const Expr& e) {
    // A comparison of plain ints is decided without making a Val at all; the mark guarantees that
    // both operands are ints.
    if (e.native == Native::Bool) {
        const bool b = evalBool(e);
        afterCalls();
        return b;
    }
    Val v = eval(e);
    afterCalls();
    bool ok = false;
    // ok tells a value that is false from one that has no truth value; the second ends the script.
    const bool b = truthOf(v.get(), ok);
    if (!ok)
        fail(e.pos, "the condition is " + valueTypeName(v.get()) + ", which has no truth value");
    return b;
}

void Evaluator::declare(const Stmt& s) {
    // The slot numbers come from the checker, which counts file-level variables and locals
    // separately.
    std::vector<Slot>& slots = s.global ? globals_ : *frame_;
    const Type& type = s.decl->type.type;
    for (const Declarator& d : s.decl->decls) {
        Slot& slot = slots[static_cast<std::size_t>(d.slot)];
        // Both sides are known to be int, so the number is stored directly, without a temporary
        // variable and without conversion.
        if (d.init && d.init->native == Native::Int && type.base == Base::Int && type.depth == 0) {
            // A loop body's int takes its new value where the last turn's lived.
            const std::int32_t v = evalInt(*d.init);
            if (slot.value && slot.value->isA() == INTEGER_VAR)
                static_cast<IntegerVar&>(*slot.value).setValue(v);
            else
                slot.value = std::make_unique<IntegerVar>(v);
            slot.type = type;
            continue;
        }
        std::unique_ptr<Variable> value;
        if (d.init) {
            Val v = eval(*d.init);
            // Runs before the conversion, so that a dyn given to a plain variable is named as an
            // error and not handed to convert().
            checkScalar(type, v.get(), d.pos);
            value = adopt(type, std::move(v));
        } else {
            // A declaration without an initialiser sets the variable anew each time it is reached:
            // dyn_int d; inside a loop body starts every turn empty.
            value = emptyOf(type);
        }
        slot.type = type;
        slot.value = std::move(value);
    }
}

// from lets a switch start in the middle of its body. Any flow other than Next ends the list at
// once and goes to the caller, which knows whether it is a loop, a switch or a function.
Evaluator::Flow Evaluator::execBlock(const std::vector<StmtPtr>& body, std::size_t from) {
    for (std::size_t i = from; i < body.size(); ++i) {
        const Flow f = exec(*body[i]);
        if (f != Flow::Next)
            return f;
    }
    return Flow::Next;
}

// Turns a failed allocation into a script error with a position. Because every nested statement
// passes through here, the innermost one that ran out of memory is the one named.
Evaluator::Flow Evaluator::exec(const Stmt& s) {
    try {
        return execOne(s);
    } catch (const std::bad_alloc&) {
        outOfMemory(s.pos);
    }
}

Evaluator::Flow Evaluator::execOne(const Stmt& s) {
    const Depth depth(*this, s.pos);
    // Each statement counts as a step. The loops below count one more per turn, so a turn always
    // costs something even when its body is empty.
    step(s.pos);
    switch (s.kind) {
        case StmtKind::Block:
            return execBlock(s.body, 0);
        case StmtKind::Decl:
            declare(s);
            afterCalls();
            return Flow::Next;
        case StmtKind::Expr:
            // The result is dropped here, before afterCalls() gets its turn.
            eval(*s.expr);
            afterCalls();
            return Flow::Next;
        case StmtKind::If:
            if (condition(*s.expr))
                return exec(*s.body[0]);
            // The else-if conditions run in order and only until one holds, so the side effects of
            // the later ones do not happen.
            for (const CaseLabel& c : s.cases) {
                if (condition(*c.value))
                    return exec(*s.body[c.at]);
            }
            return s.body.size() > s.cases.size() + 1 ? exec(*s.body.back()) : Flow::Next;
        case StmtKind::While:
            while (condition(*s.expr)) {
                const Flow f = exec(*s.body[0]);
                // Only Break and Return leave the loop. Continue needs no test: it has already
                // ended the body, and the next turn follows like after Next.
                if (f == Flow::Break)
                    break;
                if (f == Flow::Return)
                    return f;
                step(s.pos);
            }
            return Flow::Next;
        case StmtKind::DoWhile:
            do {
                const Flow f = exec(*s.body[0]);
                if (f == Flow::Break)
                    break;
                if (f == Flow::Return)
                    return f;
                // A continue in a do-while lands here too, so the condition is still asked before
                // the next turn.
                step(s.pos);
            } while (condition(*s.expr));
            return Flow::Next;
        case StmtKind::For:
            if (s.init)
                exec(*s.init);
            // A for without a condition runs until a break, a return or an error such as the step
            // limit ends it.
            while (!s.expr || condition(*s.expr)) {
                const Flow f = exec(*s.body[0]);
                if (f == Flow::Break)
                    break;
                if (f == Flow::Return)
                    return f;
                step(s.pos);
                // Reached after a continue as well, so a counter advances even when the rest of
                // the body was skipped.
                if (s.step) {
                    eval(*s.step);
                    afterCalls();
                }
            }
            return Flow::Next;
        case StmtKind::Switch: {
            Val v = eval(*s.expr);
            // The case values are evaluated afterwards and could change the variable that was
            // switched on; the copy keeps the value they are compared with.
            v.own();
            afterCalls();
            std::optional<std::size_t> start;
            for (const CaseLabel& c : s.cases) {
                // A default label is passed over in this round, so it does not hide a matching
                // case that is written after it.
                if (!c.value)
                    continue;
                Val cv = eval(*c.value);
                bool ok = false;
                if (valuesEqual(v.get(), cv.get(), ok) && ok) {
                    start = c.at;
                    break;
                }
                // The first label whose value cannot be compared ends the script; labels after a
                // match are not evaluated.
                if (!ok) {
                    fail(c.pos, "the case value is " + valueTypeName(cv.get()) +
                                    ", which cannot be compared with " + valueTypeName(v.get()));
                }
            }
            // Used only when no case matched. With labels 1, default, 2 in this order, a value of
            // 2 starts at the last label, and a value of 7 starts at default and runs on into the
            // statements of 2.
            for (const CaseLabel& c : s.cases) {
                if (!start && !c.value)
                    start = c.at;
            }
            if (!start)
                return Flow::Next;
            const Flow f = execBlock(s.body, *start);
            // A break is used up by the switch. Continue and Return go on to the loop or function
            // around it.
            return f == Flow::Break ? Flow::Next : f;
        }
        case StmtKind::Break:
            return Flow::Break;
        case StmtKind::Continue:
            return Flow::Continue;
        case StmtKind::Return:
            if (s.expr) {
                Val v = eval(*s.expr);
                // The value may be borrowed from a local variable, whose frame is gone when the
                // caller receives it.
                v.own();
                returned_.emplace(std::move(v));
            }
            // Callbacks may run here, while returned_ already holds the result. callWith() saves
            // and restores it for that reason.
            afterCalls();
            return Flow::Return;
        case StmtKind::Empty:
            return Flow::Next;
    }
    return Flow::Next;
}

std::int32_t Evaluator::intArg(const Expr& e) {
    Val v = eval(e);
    const Variable* u = v.get().unwrapped();
    std::int32_t i = 0;
    const VariableType t = u ? u->isA() : NO_VAR;
    // Accepts int, char, bool and float, also inside an anytype. Other types are refused by name
    // even where toInteger() could make a number of them.
    if (!u || (t != INTEGER_VAR && t != CHAR_VAR && t != BIT_VAR && t != FLOAT_VAR) ||
        !u->toInteger(i)) {
        fail(e.pos, "expected an integer, got " + (u ? valueTypeName(*u) : "an empty anytype"));
    }
    return i;
}

std::string Evaluator::textArg(const Expr& e) {
    Val v = eval(e);
    std::string t;
    const Variable* u = v.get().unwrapped();
    // A dyn is refused before toText() is asked, so a list is not taken as text by accident.
    if (!u || listOf(u) || !u->toText(t))
        fail(e.pos, "expected a string, got " + (u ? valueTypeName(*u) : "an empty anytype"));
    return t;
}

// Evaluates one index or key. An int goes into index and needs no variable; anything else is kept
// as key, because only walkFrom() learns whether the container is a mapping, which wants the key
// itself, or a dyn, which wants a number.
Step Evaluator::stepOf(const Expr& e) {
    if (e.native == Native::Int) {
        Step st;
        st.index = evalInt(e);
        return st;
    }
    Val v = eval(e);
    const Variable* u = v.get().unwrapped();
    const VariableType t = u ? u->isA() : NO_VAR;
    Step st;
    if (t == INTEGER_VAR) {
        u->toInteger(st.index);
        return st;
    }
    // Shared, because steps are copied: the path of a reference goes into each Place walk and into
    // references passed on to further calls.
    st.key = std::shared_ptr<const Variable>(v.take());
    return st;
}

Place Evaluator::walk(Slot& root0, const std::vector<Step>& path0, const std::vector<Pos>& at0,
                      bool grow, const std::string& name, Pos use) {
    // A slot without refRoot holds its own value and needs no joined path.
    if (!root0.refRoot)
        return walkFrom(root0, path0.data(), at0.data(), path0.size(), grow, name);
    // The positions that the reference stands for: their errors name the use.
    std::vector<Step> path = root0.refPath;
    std::vector<Pos> at(path.size(), use);
    // The reference's own positions come first. If parameter p stands for a[2], then p[3] walks
    // the path 2, 3 starting from a.
    path.insert(path.end(), path0.begin(), path0.end());
    at.insert(at.end(), at0.begin(), at0.end());
    return walkFrom(*root0.refRoot, path.data(), at.data(), path.size(), grow, name);
}

// Follows the path from the slot's value to the place it names. Without steps the place is the
// whole variable. Otherwise var, type, list and index describe the last element reached, and level
// tells how deep it lies. With grow, missing keys and elements are added; without it, an index
// beyond the end is an error.
Place Evaluator::walkFrom(Slot& slot, const Step* path, const Pos* at, std::size_t steps, bool grow,
                          const std::string& name, bool leaveLast) {
    Slot* root = &slot;
    // A variable that is used before its declaration ran gets the empty value of its type here.
    if (!root->value)
        root->value = emptyOf(root->type);
    Place p{root->value.get(), root->type, steps == 0 ? root : nullptr};
    for (std::size_t k = 0; k < steps; ++k) {
        const Step& st = path[k];
        if (MappingVar* m = mappingOf(p.var)) {
            // Mappings look keys up by Variable, so an int step is wrapped for this one lookup.
            const IntegerVar number(st.index);
            const Variable& key = st.key ? *st.key : static_cast<const Variable&>(number);
            if (!MappingVar::isKey(key)) {
                fail(at[k],
                     "a key of " + shown(name) + " cannot be " +
                         (key.unwrapped() ? valueTypeName(*key.unwrapped()) : "an empty anytype"));
            }
            Variable* v = m->find(key, grow);
            if (!v) {
                // Reading a missing key gives an empty value and adds nothing.
                missing_ = std::make_unique<AnyTypeVar>();
                v = missing_.get();
            }
            p.var = v;
            // Values in a mapping have no declared type, so store() later assigns them without
            // converting.
            p.type.reset();
            p.list = nullptr;
            p.level += 2;
            continue;
        }
        DynVar* list = listOf(p.var);
        if (!list)
            fail(at[k], shown(name) + " is " + valueTypeName(*p.var) + ", not a dyn");
        std::int32_t i = st.index;
        if (st.key) {
            const Variable* u = st.key->unwrapped();
            if (!indexOfKey(u, i)) {
                fail(at[k], "expected an integer, got " +
                                (u ? valueTypeName(*u) : std::string("an empty anytype")));
            }
        }
        // The declared type decides while it is known. Below an anytype or a mapping only the list
        // itself can tell what its elements are.
        const ElementType et =
            p.type && p.type->depth > 0 ? ElementType(p.type->element()) : elementTypeOf(*list);
        const PVSSulong n = list->getArrayLength();
        if (i < 1)
            fail(at[k], "index " + std::to_string(i) + " of " + shown(name) +
                            "; dyn indexes count from 1");
        // The cast to unsigned is harmless because values below 1 were refused before.
        if (static_cast<PVSSulong>(i) > n) {
            if (!grow) {
                fail(at[k], "index " + std::to_string(i) + " of " + shown(name) +
                                " is beyond its " + std::to_string(n) + " elements");
            }
            // Checked before anything is reserved, so a mistyped huge index fails with a message
            // and does not fill memory with empty elements.
            if (static_cast<PVSSulong>(i) > kMaxListLength) {
                fail(at[k], "index " + std::to_string(i) + " of " + shown(name) +
                                " is beyond the longest dyn, " + std::to_string(kMaxListLength));
            }
            // One element more grows the list geometrically, as an append does; a jump
            // takes the room at once.
            if (static_cast<PVSSulong>(i) > n + 1)
                list->reserve(static_cast<std::size_t>(i));
            // For an assignment to the element just past the end, such as a[4] with 3 elements, no
            // empty element is made first. The place comes back with a null var, and the caller
            // must append the value itself. This holds for the last step only, and not for anytype
            // or mixed elements.
            if (leaveLast && k + 1 == steps && static_cast<PVSSulong>(i) == n + 1 && et &&
                !(et->depth == 0 && (et->base == Base::Anytype || et->base == Base::Mixed))) {
                p.var = nullptr;
                p.type = et;
                p.list = list;
                p.index = static_cast<PVSSulong>(i);
                p.level += 2;
                return p;
            }
            // The elements in between get the element type's empty value.
            while (list->getArrayLength() < static_cast<PVSSulong>(i)) {
                // A list of unknown element type is filled with empty anytypes.
                std::unique_ptr<Variable> item = emptyOf(et ? *et : Type{Base::Anytype, 0});
                list->append(item.get());
                // Released only after the append, so that the element is still freed if append()
                // throws.
                item.release();
            }
        }
        p.var = (*list)[static_cast<PVSSulong>(i)];
        p.type = et;
        p.list = list;
        p.index = static_cast<PVSSulong>(i);
        // The list, and an anytype that may hold it.
        p.level += 2;
    }
    return p;
}

Place Evaluator::placeOf(const Expr& e, bool grow, bool leaveLast) {
    if (e.kind == ExprKind::Var) {
        // A whole variable of this frame, the common case.
        Slot& slot = slotOf(e);
        // A reference has to be walked even when it is used without an index, since it may stand
        // for an element.
        if (!slot.refRoot) {
            if (!slot.value)
                slot.value = emptyOf(slot.type);
            return Place{slot.value.get(), slot.type, &slot};
        }
    }
    // An element a few levels down, the common case, without lists on the heap.
    constexpr std::size_t kShort = 4;
    const Expr* outer[kShort];
    std::size_t levels = 0;
    const Expr* root = &e;
    // Collects up to four indexes from the outside in. If more remain, root is still an Index and
    // the general way below takes over. Nothing has been evaluated by then, so no index runs
    // twice.
    while (root->kind == ExprKind::Index && levels < kShort) {
        outer[levels++] = root->kids[1].get();
        root = root->kids[0].get();
    }
    if (root->kind != ExprKind::Index && !slotOf(*root).refRoot) {
        Step path[kShort];
        Pos at[kShort];
        for (std::size_t k = 0; k < levels; ++k) {
            // The collected order is reversed: for a[1][2], outer holds 2 and then 1, and the path
            // becomes 1, 2. All indexes are evaluated before walkFrom() takes a pointer into the
            // variable, because an index such as f() may change that variable.
            path[k] = stepOf(*outer[levels - 1 - k]);
            at[k] = outer[levels - 1 - k]->pos;
        }
        // Only this way passes leaveLast on. Places found through a reference or below more than
        // four levels come back with an element already in place.
        return walkFrom(slotOf(*root), path, at, levels, grow, root->name, leaveLast);
    }
    std::vector<const Expr*> indexes;
    root = &e;
    while (root->kind == ExprKind::Index) {
        indexes.push_back(root->kids[1].get());
        root = root->kids[0].get();
    }
    std::vector<Step> path;
    std::vector<Pos> at;
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        path.push_back(stepOf(**it));
        at.push_back((*it)->pos);
    }
    return walk(slotOf(*root), path, at, grow, root->name, root->pos);
}

void Evaluator::checkDeepNesting(const Variable& v, int level, Pos pos) {
    // Adds the depth of the place to the depth of the value: a value nested 2 deep stored at level
    // 4 counts as 6.
    if (level + nestingOf(v, kMaxValueNesting) > kMaxValueNesting) {
        fail(pos, "the value would nest dyns and anytypes deeper than " +
                      std::to_string(kMaxValueNesting) + " levels");
    }
}

// Writes v to a place in one of three ways: a whole variable is replaced, an element of known type
// takes a converted value, and any other element takes v as it is.
void Evaluator::store(Place& p, const Variable& v, Pos pos) {
    if (p.whole || p.type)
        checkScalar(p.whole ? p.whole->type : *p.type, v, pos);
    if (p.whole) {
        // Replaces the variable: a value of the declared type converted from v.
        p.whole->value = convert(p.whole->type, v);
        // The old value was destroyed by the assignment above, so the place must point to the new
        // one before a caller lends it out.
        p.var = p.whole->value.get();
        return;
    }
    checkNesting(v, p.level, pos);
    if (p.type) {
        std::unique_ptr<Variable> c = convert(*p.type, v);
        assignInto(*p.var, *c);
        return;
    }
    assignInto(*p.var, v);
}

// Refuses only a dyn for a plain typed variable. Anytype, mixed and dyn targets pass, and other
// mismatches are left to the conversion.
void Evaluator::checkScalar(const Type& t, const Variable& v, Pos pos) {
    if (t.depth == 0 && t.base != Base::Anytype && t.base != Base::Mixed && listOf(&v))
        fail(pos, "a " + valueTypeName(*listOf(&v)) + " cannot be assigned to a variable of type " +
                      typeName(t));
}

std::unique_ptr<Variable> Evaluator::adopt(const Type& t, Val v) {
    // A temporary that already has the right type is taken over without a copy. A borrowed value
    // still belongs to someone else and is always converted into a new one.
    if (v.owned() && fits(t, v.get()))
        return v.take();
    return convert(t, v.get());
}

// Handles s += x without building a new string. Returns false with the place unchanged when it is
// not the case for this; the caller then takes the general operator.
bool Evaluator::appendInPlace(Place& p, const Variable& rhs, Pos pos) {
    const Type* t = p.whole ? &p.whole->type : p.type ? &*p.type : nullptr;
    // Only a place declared as string qualifies.
    if (!t || t->base != Base::String || t->depth != 0 || p.var->isA() != TEXT_VAR)
        return false;
    const Variable* b = rhs.unwrapped();
    // A value with no text: the operator names the error.
    if (!b || !hasText(*b))
        return false;
    auto& text = *static_cast<TextVar*>(p.var);
    // A copy of the text, so that s += s does not read from the string it is growing.
    const std::string more = scriptText(*b);
    // Tested before the append, so the variable keeps its old text when the limit stops the
    // script.
    if (text.getString().size() + more.size() > kMaxTextBytes)
        fail(pos, "the string grows beyond " + std::to_string(kMaxTextBytes) + " bytes");
    if (!p.whole)
        checkNesting(text, p.level, pos);
    text.append(more);
    return true;
}

Val Evaluator::evalAssign(const Expr& e) {
    const Expr& lhs = *e.kids[0];
    const Expr& right = *e.kids[1];
    // The common x = y + 1 and x += 2 on plain ints: no Val for the right side, and the variable
    // changes where it lives.
    if (lhs.native == Native::Int && right.native == Native::Int) {
        const std::int32_t v = evalInt(right);
        IntegerVar& x = intAt(lhs);
        // ops is empty for a plain assignment; a compound one holds its operator there.
        const IntResult r = e.ops.empty() ? IntResult{IntResult::Int, v}
                                          : intOp(e.ops.front().op, x.getValue(), v, e.pos);
        if (r.kind == IntResult::Int) {
            x.setValue(r.value);
            return Val::borrowed(&x);
        }
        // The operator gave something other than an int. The general way takes over with the value
        // already computed, so the right side is not evaluated again.
        return assign(e, Val(v));
    }
    // The right side runs first and the indexes of the target afterwards: in a[f()] = g(), g is
    // called before f.
    return assign(e, eval(right));
}

Val Evaluator::assign(const Expr& e, Val rhs) {
    const Expr& lhs = *e.kids[0];
    // An index with a call in it may change the variable that the right side was borrowed from.
    if (!lhs.pure)
        rhs.own();
    if (!e.ops.empty()) {
        // a op= b is a = a op b, with a read once.
        Place p = placeOf(lhs, false);
        // The right side turned out to be an int only when it was evaluated, as with x += f(), so
        // it could not take the marked way in evalAssign().
        if (lhs.native == Native::Int && rhs.get().isA() == INTEGER_VAR) {
            auto& x = static_cast<IntegerVar&>(*p.var);
            const IntResult r = intOp(e.ops.front().op, x.getValue(),
                                      static_cast<const IntegerVar&>(rhs.get()).getValue(), e.pos);
            if (r.kind == IntResult::Int) {
                x.setValue(r.value);
                return Val::borrowed(p.var);
            }
        }
        if (e.ops.front().op == BinOp::Add && appendInPlace(p, rhs.get(), e.pos))
            return Val::borrowed(p.var);
        std::unique_ptr<Variable> r = binaryOp(e.ops.front().op, *p.var, rhs.get(), e.pos);
        if (r->isA() == TEXT_VAR &&
            static_cast<TextVar*>(r.get())->getString().size() > kMaxTextBytes)
            fail(e.pos, "the string grows beyond " + std::to_string(kMaxTextBytes) + " bytes");
        // The result may have another type than the target; store() converts it to the declared
        // one.
        store(p, *r, e.pos);
        return Val::borrowed(p.var);
    }
    // The last argument permits a place with a null var. The typed-element branch below deals with
    // it, and its condition has to stay in step with the one in walkFrom().
    Place p = placeOf(lhs, true, true);
    if (p.whole) {
        checkScalar(p.whole->type, rhs.get(), e.pos);
        if (holdsNumber(p.whole->type)) {
            // A number or bool takes the value where it lives, converted as a new one would be.
            assignInto(*p.var, rhs.get());
            return Val::borrowed(p.var);
        }
        // A value made by the right side, such as a dyn returned from a function, moves into the
        // variable without being copied.
        p.whole->value = adopt(p.whole->type, std::move(rhs));
        return Val::borrowed(p.whole->value.get());
    }
    if (p.list && p.type &&
        !(p.type->depth == 0 && (p.type->base == Base::Anytype || p.type->base == Base::Mixed))) {
        // An element of a typed list takes the value itself, not a copy of it.
        checkScalar(*p.type, rhs.get(), e.pos);
        checkNesting(rhs.get(), p.level, e.pos);
        std::unique_ptr<Variable> c = adopt(*p.type, std::move(rhs));
        if (!p.var) {
            // One past the end: the value itself is appended.
            p.var = c.get();
            p.list->append(c.release());
            return Val::borrowed(p.var);
        }
        // With the same class the new element simply takes the old one's position. replaceAt()
        // hands back the old element, which is deleted here. Another class is assigned into the
        // existing element.
        if (c->isA() == p.var->isA()) {
            p.var = c.get();
            delete p.list->replaceAt(p.index, c.release());
        } else {
            assignInto(*p.var, *c);
        }
        return Val::borrowed(p.var);
    }
    // What remains are anytype elements and values in mappings, which keep the type of the value
    // they are given.
    store(p, rhs.get(), e.pos);
    return Val::borrowed(p.var);
}

Val Evaluator::evalIncDec(const Expr& e) {
    if (e.kids[0]->native == Native::Int) {
        // An int counts where it lives, wrapping at 32 bits as int arithmetic does.
        IntegerVar& n = intAt(*e.kids[0]);
        const std::int32_t was = n.getValue();
        // Counting is done unsigned because signed overflow is undefined in C++. 2147483647 plus
        // one gives -2147483648.
        const auto u = static_cast<std::uint32_t>(was);
        n.setValue(static_cast<std::int32_t>(e.name[0] == '+' ? u + 1u : u - 1u));
        // The prefix form lends the changed variable; the postfix form returns the old number as a
        // value of its own.
        return e.prefix ? Val::borrowed(&n) : Val(was);
    }
    Place p = placeOf(*e.kids[0], false);
    const Variable* u = p.var->unwrapped();
    // Looks inside an anytype, so one that holds a number can be counted while an empty one is
    // refused.
    if (!u || (u->isA() != INTEGER_VAR && u->isA() != FLOAT_VAR && u->isA() != CHAR_VAR))
        fail(e.pos,
             "wrong type for '" + e.name + "': " + (u ? valueTypeName(*u) : "an empty anytype"));
    const Type* t = p.whole ? &p.whole->type : p.type ? &*p.type : nullptr;
    // Covers ints that have no mark, such as an element of a dyn_int or a reference parameter.
    if (t && t->base == Base::Int && t->depth == 0 && p.var->isA() == INTEGER_VAR) {
        // An int counts where it lives, wrapping at 32 bits as int arithmetic does.
        auto& n = *static_cast<IntegerVar*>(p.var);
        const std::int32_t was = n.getValue();
        const auto u = static_cast<std::uint32_t>(was);
        n.setValue(static_cast<std::int32_t>(e.name[0] == '+' ? u + 1u : u - 1u));
        return e.prefix ? Val::borrowed(p.var) : Val(was);
    }
    // Copied before the store, which may replace the variable; the postfix form returns this copy.
    std::unique_ptr<Variable> old(p.var->clone());
    const IntegerVar one(1);
    std::unique_ptr<Variable> r =
        binaryOp(e.name[0] == '+' ? BinOp::Add : BinOp::Sub, *old, one, e.pos);
    store(p, *r, e.pos);
    return e.prefix ? Val::borrowed(p.var) : own(std::move(old));
}

// Lends the variable itself and copies nothing. A caller that evaluates something else before it
// uses the value must call own() if that may change the variable.
Val Evaluator::read(const Expr& e) {
    if (e.kind == ExprKind::Var) {
        Slot& slot = slotOf(e);
        if (!slot.refRoot) {
            if (!slot.value)
                slot.value = emptyOf(slot.type);
            return Val::borrowed(slot.value.get());
        }
    }
    const Place p = placeOf(e, false);
    // The empty value of a missing key is the reader's own: the next one replaces it.
    if (missing_ && p.var == missing_.get())
        return own(std::move(missing_));
    return Val::borrowed(p.var);
}

Val Evaluator::evalIndex(const Expr& e) {
    const Expr* root = &e;
    while (root->kind == ExprKind::Index)
        root = root->kids[0].get();
    // An index chain that starts at a variable is read in place, without copying the lists on the
    // way.
    if (root->kind == ExprKind::Var)
        return read(e);
    // An element of a value that no variable holds: f()[1].
    Val base = eval(*e.kids[0]);
    // Evaluating the index may run script code, so the container has to be held independently of
    // any variable.
    base.own();
    const Step st = stepOf(*e.kids[1]);
    if (MappingVar* m = mappingOf(const_cast<Variable*>(base.ptr()))) {
        const IntegerVar number(st.index);
        const Variable& key = st.key ? *st.key : static_cast<const Variable&>(number);
        // find() with false adds nothing. A key that is not there reads as an empty anytype, as it
        // does for a mapping in a variable.
        const Variable* v = MappingVar::isKey(key) ? m->find(key, false) : nullptr;
        return own(v ? std::unique_ptr<Variable>(v->clone()) : std::make_unique<AnyTypeVar>());
    }
    std::int32_t i = st.index;
    if (st.key && !indexOfKey(st.key->unwrapped(), i))
        fail(e.kids[1]->pos, "expected an integer, got " + valueTypeName(*st.key));
    const DynVar* list = listOf(base.ptr());
    if (!list)
        fail(e.pos, "the value is " + valueTypeName(base.get()) + ", not a dyn");
    if (i < 1 || static_cast<PVSSulong>(i) > list->getArrayLength()) {
        fail(e.pos, "index " + std::to_string(i) + " is outside the " +
                        std::to_string(list->getArrayLength()) +
                        " elements; dyn indexes count from 1");
    }
    // The element is copied because its container is destroyed when this method returns. For
    // f()[1][2] the inner element is thus a value of its own before the outer index is applied.
    return own(std::unique_ptr<Variable>((*list)[static_cast<PVSSulong>(i)]->clone()));
}

Val Evaluator::evalChain(const Expr& e) {
    const BinOp first = e.ops.front().op;
    // The first operator stands for the whole chain here.
    if (first == BinOp::And || first == BinOp::Or) {
        // Short-circuit: each operand runs only while the ones before it do not decide.
        bool v = condition(*e.kids[0]);
        // For && the loop goes on while v is true, for || while it is false. In a && b && c with b
        // false, v no longer equals true and c is not evaluated.
        for (std::size_t i = 1; i < e.kids.size() && v == (first == BinOp::And); ++i)
            v = condition(*e.kids[i]);
        return Val::ofBool(v);
    }
    Val l = eval(*e.kids[0]);
    // Works from left to right: 10 - 3 - 2 makes 7 and then 5.
    for (std::size_t i = 1; i < e.kids.size(); ++i) {
        // l may be borrowed from a variable that the next operand changes, as in x + f() where f
        // writes x. The copy keeps the value that was read first.
        if (!e.kids[i]->pure)
            l.own();
        Val r = eval(*e.kids[i]);
        const ChainOp& op = e.ops[i - 1];
        // Covers ints that were found only now, such as function results. A result that is neither
        // int nor bool falls through to binaryOp().
        if (l.get().isA() == INTEGER_VAR && r.get().isA() == INTEGER_VAR) {
            const IntResult ir = intOp(op.op, static_cast<const IntegerVar&>(l.get()).getValue(),
                                       static_cast<const IntegerVar&>(r.get()).getValue(), op.pos);
            if (ir.kind == IntResult::Int) {
                l = Val(ir.value);
                continue;
            }
            if (ir.kind == IntResult::Bool) {
                l = Val::ofBool(ir.value != 0);
                continue;
            }
        }
        // Only an owned text may grow: appending to a borrowed one would change a variable or a
        // literal of the script. In "a" + "b" + "c" the first sum comes from binaryOp() and is
        // owned, and the second is appended to it.
        if (op.op == BinOp::Add && l.owned() && l.get().isA() == TEXT_VAR && hasText(r.get())) {
            // A text that this chain made takes the next term where it is, so that a sum of
            // many texts costs the length of the result, not its square.
            std::unique_ptr<Variable> t = l.take();
            auto& text = static_cast<TextVar&>(*t);
            const Variable* u = r.get().unwrapped();
            if (u->isA() == TEXT_VAR)
                text.append(static_cast<const TextVar*>(u)->getString());
            else
                text.append(scriptText(*u));
            if (text.getString().size() > kMaxTextBytes)
                fail(op.pos, "the string grows beyond " + std::to_string(kMaxTextBytes) + " bytes");
            l = own(std::move(t));
            continue;
        }
        std::unique_ptr<Variable> v = binaryOp(op.op, l.get(), r.get(), op.pos);
        if (v->isA() == TEXT_VAR &&
            static_cast<TextVar*>(v.get())->getString().size() > kMaxTextBytes)
            fail(op.pos, "the string grows beyond " + std::to_string(kMaxTextBytes) + " bytes");
        l = own(std::move(v));
    }
    return l;
}

// Computes an expression marked Native::Int on raw numbers. It trusts the checker's mark and does
// not look at types.
std::int32_t Evaluator::intHere(const Expr& e) {
    switch (e.kind) {
        case ExprKind::Int:
            // Keeps the low 32 bits, so a literal of 4294967295 reads as -1.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(e.ival));
        case ExprKind::Var:
            return intAt(e).getValue();
        case ExprKind::Unary: {
            // Negated as unsigned: the smallest int, -2147483648, has no positive counterpart and
            // stays as it is, without undefined behaviour.
            const auto x = static_cast<std::uint32_t>(evalInt(*e.kids[0]));
            return static_cast<std::int32_t>(e.name[0] == '-' ? 0u - x : ~x);
        }
        case ExprKind::Binary: {
            std::int32_t l = operand(*e.kids[0]);
            for (std::size_t i = 1; i < e.kids.size(); ++i) {
                const std::int32_t r = operand(*e.kids[i]);
                const ChainOp& op = e.ops[i - 1];
                // The kind of the result is not looked at, since the checker marks only chains of
                // arithmetic and bit operators.
                l = intOp(op.op, l, r, op.pos).value;
            }
            return l;
        }
        default:
            break;
    }
    fail(e.pos, "unknown expression");
}

// A marked comparison has exactly two operands, because the checker leaves longer ones such as a <
// b < c to evalChain().
bool Evaluator::boolHere(const Expr& e) {
    const std::int32_t x = operand(*e.kids[0]);
    const std::int32_t y = operand(*e.kids[1]);
    return intOp(e.ops[0].op, x, y, e.ops[0].pos).value != 0;
}

std::unique_ptr<Variable> Evaluator::constantOf(const Expr& e) {
    switch (e.kind) {
        case ExprKind::Int:
            // The conversion through unsigned matches intHere(), so a literal has the same value
            // on both ways. The other integer types go through text; for ulong the bits are read
            // as unsigned, so a stored -1 prints as 18446744073709551615.
            if (e.type.base == Base::Int)
                return std::make_unique<IntegerVar>(
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(e.ival)));
            // uint, long and ulong constants: their digits read as a value of the type.
            return convert(e.type, TextVar(e.type.base == Base::ULong
                                               ? std::to_string(static_cast<std::uint64_t>(e.ival))
                                               : std::to_string(e.ival)));
        case ExprKind::Float:
            return std::make_unique<FloatVar>(e.fval);
        case ExprKind::String:
            return std::make_unique<TextVar>(e.name);
        case ExprKind::Char:
            return std::make_unique<CharVar>(static_cast<std::uint8_t>(e.ival));
        case ExprKind::Bool:
            return std::make_unique<BitVar>(e.ival != 0);
        default:
            return nullptr;
    }
}

// The general way for every expression. The result is either owned or a loan from a variable or
// literal, and the caller has to treat it as a loan unless it takes a copy.
Val Evaluator::eval(const Expr& e) {
    const Depth depth(*this, e.pos);
    switch (e.kind) {
        case ExprKind::Int:
        case ExprKind::Float:
        case ExprKind::String:
        case ExprKind::Char:
        case ExprKind::Bool:
            // Made once, at its first use, and lent from then on.
            if (!e.constant)
                e.constant = constantOf(e);
            // The same variable is lent at each use of the literal, so nothing may write to it.
            return Val::borrowed(e.constant.get());
        case ExprKind::Var:
            return read(e);
        case ExprKind::Index:
            return evalIndex(e);
        case ExprKind::Call:
            return evalCall(e);
        case ExprKind::Unary:
            if (e.native == Native::Int)
                return Val(intHere(e));
            return own(unaryOp(e.name, eval(*e.kids[0]).get(), e.pos));
        case ExprKind::Binary:
            if (e.native == Native::Int)
                return Val(intHere(e));
            if (e.native == Native::Bool)
                return Val::ofBool(boolHere(e));
            return evalChain(e);
        case ExprKind::Assign:
            return evalAssign(e);
        case ExprKind::IncDec:
            return evalIncDec(e);
        case ExprKind::Cond:
            // Only the chosen branch is evaluated.
            return condition(*e.kids[0]) ? eval(*e.kids[1]) : eval(*e.kids[2]);
        case ExprKind::Cast:
            return own(convert(e.type, eval(*e.kids[0]).get()));
    }
    fail(e.pos, "unknown expression");
}

std::vector<Val> Evaluator::args(const Expr& call, std::size_t from, const Expr* then) {
    // An argument before lastImpure may see variables change after it: it takes a copy.
    const std::size_t n = call.kids.size();
    // then stands for an expression that runs after all the arguments. If it is impure, every
    // argument needs a copy, which n expresses.
    std::size_t lastImpure = then && !then->pure ? n : 0;
    // Searches from the back for the last impure argument. In g(x, f(), y) that is index 1, so x
    // is copied while the other two may stay loans. Index 0 is not tested, as no argument comes
    // before it.
    for (std::size_t i = n; lastImpure == 0 && i-- > 1;) {
        if (!call.kids[i]->pure)
            lastImpure = i;
    }
    std::vector<Val> out;
    // The sizes are unsigned, so the subtraction is done only when it cannot wrap.
    out.reserve(n > from ? n - from : 0);
    for (std::size_t i = from; i < n; ++i) {
        out.push_back(eval(*call.kids[i]));
        if (i < lastImpure)
            out.back().own();
    }
    return out;
}

// Follows the checker's decision and does not look at the name again, except for the extension's
// table.
Val Evaluator::evalCall(const Expr& e) {
    switch (e.callee) {
        case Callee::User:
            return callUser(e);
        case Callee::Builtin:
            return callBuiltin(e);
        case Callee::Extension:
            return callExtension(e);
        case Callee::Unresolved:
            break;
    }
    fail(e.pos, "undefined function " + shown(e.name));
}

// Runs a script function. The new frame is filled while frame_ still points to the caller, so that
// the arguments are evaluated with the caller's variables, and only then does it become the
// current one.
Val Evaluator::callUser(const Expr& e) {
    const Depth depth(*this, e.pos);
    const Function& f = script_.functions[static_cast<std::size_t>(e.slot)];
    // Sized once and not changed while the call runs: references in deeper calls keep pointers to
    // its slots.
    std::vector<Slot> frame(f.slotTypes.size());
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i].type = f.slotTypes[i];
    for (std::size_t i = 0; i < f.params.size(); ++i) {
        const Param& p = f.params[i];
        Slot& slot = frame[static_cast<std::size_t>(p.slot)];
        if (i >= e.kids.size()) {
            // Left out: the default, evaluated for this call; for a reference, a value of its own.
            slot.value = adopt(p.type.type, eval(*p.init));
            continue;
        }
        const Expr& arg = *e.kids[i];
        if (!p.byRef) {
            Val v = eval(arg);
            checkScalar(p.type.type, v.get(), arg.pos);
            // The parameter gets a value of its own, converted to its type, so the callee's
            // changes do not reach the caller.
            slot.value = adopt(p.type.type, std::move(v));
            continue;
        }
        // A reference: the caller's variable and the positions below it, as they are now.
        std::vector<const Expr*> indexes;
        const Expr* root = &arg;
        while (root->kind == ExprKind::Index) {
            indexes.push_back(root->kids[1].get());
            root = root->kids[0].get();
        }
        Slot& target = slotOf(*root);
        // A reference passed on is resolved to the variable it stands for, so refRoot does not
        // lead to another reference. If p stands for a[2], passing p[3] gives the root a and the
        // path 2, 3.
        if (target.refRoot) {
            slot.refRoot = target.refRoot;
            slot.refPath = target.refPath;
        } else {
            slot.refRoot = &target;
        }
        // Added in written order behind the positions that are already there. They are evaluated
        // once, so a later change of an index variable does not move the reference.
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
            slot.refPath.push_back(stepOf(**it));
        // The element must be there when the call starts, as for an assignment.
        walk(*slot.refRoot, slot.refPath, std::vector<Pos>(slot.refPath.size(), arg.pos), true,
             root->name, arg.pos);
    }
    std::vector<Slot>* caller = frame_;
    frame_ = &frame;
    returned_.reset();
    struct Restore {
        Evaluator& ev;
        std::vector<Slot>* caller;
        // In a destructor, so the caller's frame is current again also when the body ends with an
        // error.
        ~Restore() { ev.frame_ = caller; }
    } restore{*this, caller};
    exec(*f.body);
    std::optional<Val> r = std::move(returned_);
    // Moving out of an optional leaves it engaged, so it is cleared separately. Otherwise a later
    // function without a return value would seem to have one.
    returned_.reset();
    if (f.ret.type.base == Base::Void)
        return own(std::make_unique<AnyTypeVar>());
    // The body ended without a value, through its last statement or a bare return.
    if (!r)
        return own(emptyOf(f.ret.type));
    return own(adopt(f.ret.type, std::move(*r)));
}

// Calls a script function with values that are already there, as a callback does. The number must
// match exactly because defaults are not filled in, and a reference parameter gets a value of its
// own.
void Evaluator::callWith(int fn, std::vector<Val> values, Pos pos) {
    const Function& f = script_.functions[static_cast<std::size_t>(fn)];
    if (values.size() != f.params.size()) {
        fail(pos, shown(f.name) + " takes " + std::to_string(f.params.size()) +
                      " argument(s); the connection gives " + std::to_string(values.size()));
    }
    const Depth depth(*this, pos);
    std::vector<Slot> frame(f.slotTypes.size());
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i].type = f.slotTypes[i];
    for (std::size_t i = 0; i < f.params.size(); ++i) {
        const Param& p = f.params[i];
        frame[static_cast<std::size_t>(p.slot)].value = adopt(p.type.type, std::move(values[i]));
    }
    std::vector<Slot>* caller = frame_;
    // A callback can run while a return statement is finishing, when its result waits in
    // returned_. That result is put aside here and put back by Restore, also after an error.
    std::optional<Val> saved = std::move(returned_);
    frame_ = &frame;
    returned_.reset();
    struct Restore {
        Evaluator& ev;
        std::vector<Slot>* caller;
        std::optional<Val>& saved;
        ~Restore() {
            ev.frame_ = caller;
            ev.returned_ = std::move(saved);
        }
    } restore{*this, caller, saved};
    // The callback's own return value is dropped when the saved one is restored.
    exec(*f.body);
}

Val Evaluator::callExtension(const Expr& e) {
    // Tells deliver() to look for status answers after this statement.
    answersMayWait_ = true;
    // -2 marks a call that was not looked up yet. The row is then kept in the expression, so a
    // call in a loop searches the table once; a negative result means that the function is
    // unknown.
    if (e.extRow == -2)
        e.extRow = env_.extension ? env_.extension->getFuncNum(e.name.c_str()) : -1;
    if (e.extRow < 0) {
        std::vector<std::string> names;
        for (PVSSulong row = 0; env_.extension && row < env_.extension->getFunctionCount(); ++row)
            names.emplace_back(env_.extension->getFunction(row)->name);
        const std::string nearest = didYouMean(e.name, names);
        fail(e.pos, "undefined function " + shown(e.name) +
                        (nearest.empty() ? "" : " (did you mean " + nearest + "?)"));
    }
    ExprList list;
    std::vector<bool> laterPure(e.kids.size() + 1, true);
    // laterPure[i] tells whether all arguments after i are pure. In g(x, f(), y) the entry for x
    // becomes false because of f(), while those of f() and y stay true.
    for (std::size_t i = e.kids.size(); i-- > 1;)
        laterPure[i - 1] = laterPure[i] && e.kids[i]->pure;
    std::vector<const ScriptExpr*> argExprs;
    for (std::size_t i = 0; i < e.kids.size(); ++i) {
        // The library copies each argument as it evaluates it, before the next; only the trace,
        // which shows the arguments after the call, needs a copy of its own.
        auto* arg = new ScriptExpr(*this, *e.kids[i], laterPure[i] || !env_.traceCall);
        // argExprs only watches the arguments, to read their values for the trace while list still
        // exists.
        argExprs.push_back(arg);
        list.append(arg);
    }
    ExecuteParamRec param;
    param.funcNum = static_cast<PVSSulong>(e.extRow);
    // A call without arguments passes a null list, not an empty one.
    param.args = e.kids.empty() ? nullptr : &list;
    param.thread = env_.thread;
    std::unique_ptr<const Variable> result;
    {
        // The extension's own allocations are not the script's: its result is counted after.
        const memory::LimitScope inside(0);
        result.reset(env_.extension->execute(param));
    }
    // Writes out what the extension left in the C streams, so that it appears before any output
    // that follows.
    std::fflush(stdout);
    std::fflush(stderr);
    // An argument's error came first; the result is counted after it.
    if (pendingError)
        std::rethrow_exception(std::exchange(pendingError, nullptr));
    // Bytes that the extension allocated were not refused while it ran, so the total is compared
    // with the limit once it has returned.
    if (memory::limit() != 0 && memory::liveBytes() > memory::limit())
        outOfMemory(e.pos);
    if (env_.traceCall) {
        std::vector<const Variable*> values;
        for (const ScriptExpr* a : argExprs)
            values.push_back(a->value());
        env_.traceCall(e.name, e.pos, values, result.get());
    }
    // A function that returns nothing gives an empty anytype, as a void script function does.
    if (!result)
        return own(std::make_unique<AnyTypeVar>());
    // The result belongs to the caller, as a CTRL function's result belongs to the platform.
    return own(std::unique_ptr<Variable>(const_cast<Variable*>(result.release())));
}

}  // namespace host::ctrl
