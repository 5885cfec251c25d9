// The evaluator's state and its parts, shared by the statement and the built-in units.
#pragma once

#include <BitVar.hxx>
#include <IntegerVar.hxx>
#include <Manager.hxx>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "host/ctrl/Builtins.hxx"
#include "host/ctrl/Interpreter.hxx"
#include "host/ctrl/ScriptValues.hxx"
#include "host/ctrl/Values.hxx"

namespace host::ctrl {

// The largest list and text that a script may build, so that a runaway script stops with a
// message instead of taking all memory.
constexpr PVSSulong kMaxListLength = 1u << 20;
constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;
// The deepest nesting of lists and anytypes in a value, so that copying, printing and freeing
// a value that a loop nested again and again cannot run out of stack.
constexpr int kMaxValueNesting = 100;

// The value of an expression: one of its own, or one that a variable holds (borrowed, valid
// until the next evaluation that may change variables). Never null. An int or bool of its own,
// the result of most operators, lives in the value itself, off the heap.
class Val {
  public:
    explicit Val(std::unique_ptr<Variable> own) : own_(std::move(own)), p_(own_.get()) {}
    explicit Val(std::int32_t i) : held_(Held::Int) {
        p_ = ::new (static_cast<void*>(&in_.i)) IntegerVar(i);
    }
    static Val ofBool(bool b) {
        Val v;
        v.held_ = Held::Bool;
        v.p_ = ::new (static_cast<void*>(&v.in_.b)) BitVar(b);
        return v;
    }
    static Val borrowed(const Variable* p) {
        Val v;
        v.p_ = p;
        return v;
    }
    Val(Val&& o) noexcept : own_(std::move(o.own_)), p_(o.p_) { follow(o); }
    Val& operator=(Val&& o) noexcept {
        own_ = std::move(o.own_);
        p_ = o.p_;
        follow(o);
        return *this;
    }

    const Variable& get() const { return *p_; }
    bool owned() const { return own_ != nullptr || held_ != Held::None; }
    const Variable* ptr() const { return p_; }
    // Makes the value its own, so that later changes of variables leave it alone.
    void own() {
        if (!own_ && held_ == Held::None) {
            own_.reset(p_->clone());
            p_ = own_.get();
        }
    }
    std::unique_ptr<Variable> take() {
        if (held_ != Held::None)
            return std::unique_ptr<Variable>(p_->clone());
        own();
        return std::move(own_);
    }

  private:
    Val() = default;
    // After a move from o: a value that o held in itself is now here.
    void follow(const Val& o) {
        held_ = o.held_;
        if (held_ == Held::Int)
            p_ = ::new (static_cast<void*>(&in_.i)) IntegerVar(o.in_.i);
        else if (held_ == Held::Bool)
            p_ = ::new (static_cast<void*>(&in_.b)) BitVar(o.in_.b);
    }
    // An int or bool held in the value itself. Their classes hold nothing that needs freeing,
    // so the storage is reused without running their destructors.
    union Inline {
        Inline() {}
        ~Inline() {}
        IntegerVar i;
        BitVar b;
    };
    enum class Held : std::uint8_t { None, Int, Bool };
    std::unique_ptr<Variable> own_;
    Inline in_;
    Held held_ = Held::None;
    const Variable* p_ = nullptr;
};

// One step below a variable: a dyn index, or a mapping key that is no integer.
struct Step {
    std::int32_t index = 0;
    std::shared_ptr<const Variable> key;  // null for an integer
};

// A variable of a frame; a reference parameter refers to a slot of a caller and a path of
// positions below it, found again at each use.
struct Slot {
    Type type;
    std::unique_ptr<Variable> value;  // null until declared
    Slot* refRoot = nullptr;
    std::vector<Step> refPath;
};

// Where an assignment writes.
struct Place {
    Variable* var = nullptr;
    ElementType type;
    Slot* whole = nullptr;   // the slot when the place is a whole variable
    int level = 0;           // the nesting of the lists and anytypes around the place, at most
    DynVar* list = nullptr;  // the list when the place is an element of one
    PVSSulong index = 0;     // and its position there
};

class Evaluator {
  public:
    Evaluator(const Script& script, const Environment& env);
    // Initialises the globals, runs the function numbered fn (main, or a test) and the
    // callbacks still due; its integer result, 0 for none.
    int run(int fn);

    // For the argument expressions handed to the extension.
    Val evaluate(const Expr& e) { return eval(e); }
    // What the script's values may take of the heap; 0: no limit.
    std::size_t memoryLimit() const;
    // An error of an argument that the extension evaluated, kept until the call returns.
    std::exception_ptr pendingError;

  private:
    enum class Flow { Next, Break, Continue, Return };

    // Counts a level of nesting while it lives.
    struct Depth {
        Depth(Evaluator& ev, Pos pos) : ev_(ev) {
            if (++ev_.depth_ > kMaxRunDepth)
                tooDeep(pos);
        }
        ~Depth() { --ev_.depth_; }
        [[noreturn]] void tooDeep(Pos pos);
        Evaluator& ev_;
    };

    void step(Pos pos) {
        if (++steps_ > env_.maxSteps)
            tooManySteps(pos);
    }
    [[noreturn]] void tooManySteps(Pos pos);
    Flow exec(const Stmt& s);
    Flow execOne(const Stmt& s);
    Flow execBlock(const std::vector<StmtPtr>& body, std::size_t from);
    void declare(const Stmt& s);
    bool condition(const Expr& e);
    // Runs the callbacks due and delivers the answers that wait, if any may.
    void afterCalls() {
        if (!queued_.empty() || answersMayWait_)
            deliver();
    }
    void deliver();
    // Budget for what the script's values take, kept in one place: see MemoryBudget.hxx.
    [[noreturn]] void outOfMemory(Pos pos);

    Val eval(const Expr& e);
    // The value of an expression that the checker marked Native::Int or Native::Bool, computed
    // on plain numbers; each counts a level of nesting as eval does, the Here forms none (for
    // a node whose level eval counted already).
    std::int32_t evalInt(const Expr& e) {
        const Depth depth(*this, e.pos);
        return intHere(e);
    }
    std::int32_t intHere(const Expr& e);
    bool evalBool(const Expr& e) {
        const Depth depth(*this, e.pos);
        return boolHere(e);
    }
    bool boolHere(const Expr& e);
    // An operand of a native chain: a constant or variable read in place, with the check of
    // the level that it would count.
    std::int32_t operand(const Expr& e) {
        if (e.kind == ExprKind::Int || e.kind == ExprKind::Var) {
            if (depth_ >= kMaxRunDepth) {
                const Depth fails(*this, e.pos);
            }
            return e.kind == ExprKind::Int
                       ? static_cast<std::int32_t>(static_cast<std::uint32_t>(e.ival))
                       : intAt(e).getValue();
        }
        return evalInt(e);
    }
    // The int that the slot of an int variable (no reference) holds.
    IntegerVar& intAt(const Expr& var) {
        Slot& slot = slotOf(var);
        if (!slot.value)
            slot.value = emptyOf(slot.type);
        return static_cast<IntegerVar&>(*slot.value);
    }
    // The value of a constant (an Int, Float, String, Char or Bool node).
    static std::unique_ptr<Variable> constantOf(const Expr& e);
    Val evalChain(const Expr& e);
    Val evalAssign(const Expr& e);
    // The assignment e of the value rhs, its right side.
    Val assign(const Expr& e, Val rhs);
    Val evalIncDec(const Expr& e);
    Val evalIndex(const Expr& e);
    // The value of a variable or element, borrowed where it lives.
    Val read(const Expr& e);
    Val evalCall(const Expr& e);
    Val callUser(const Expr& e);
    Val callExtension(const Expr& e);
    Val callBuiltin(const Expr& e);

    Slot& slotOf(const Expr& var) {
        std::vector<Slot>& slots = var.global ? globals_ : *frame_;
        return slots[static_cast<std::size_t>(var.slot)];
    }
    Step stepOf(const Expr& e);
    std::int32_t intArg(const Expr& e);
    std::string textArg(const Expr& e);
    // The place that e (a variable or element) names; grow extends lists to reach it.
    // With leaveLast, an assignment's element one past the end of a typed dyn is not made:
    // the place has no var, and the assignment appends its value there.
    Place placeOf(const Expr& e, bool grow, bool leaveLast = false);
    // at holds the place of each index of path; use is where the reference, if root is one,
    // is used, which the errors of the positions it stands for name.
    Place walk(Slot& root, const std::vector<Step>& path, const std::vector<Pos>& at, bool grow,
               const std::string& name, Pos use);
    // The first steps of path down from slot, which is no reference.
    Place walkFrom(Slot& slot, const Step* path, const Pos* at, std::size_t steps, bool grow,
                   const std::string& name, bool leaveLast = false);
    void store(Place& p, const Variable& v, Pos pos);
    // s += t where s is a string that the place holds: t appended where s lives. False when
    // the place holds no string of its own or t has no text; then the operator decides.
    bool appendInPlace(Place& p, const Variable& rhs, Pos pos);
    // Fails at pos when v placed under level levels would nest deeper than kMaxValueNesting.
    void checkNesting(const Variable& v, int level, Pos pos) {
        // A value with nothing inside nests one level: no need to walk it.
        const VariableType code = v.isA();
        if (level < kMaxValueNesting && code != ANYTYPE_VAR && code != kMappingVar &&
            !isDynType(code))
            return;
        checkDeepNesting(v, level, pos);
    }
    void checkDeepNesting(const Variable& v, int level, Pos pos);
    // The value of v as type t: v itself when it is a value of its own that already has that
    // form (a list that a call returned, say), else a converted copy.
    static std::unique_ptr<Variable> adopt(const Type& t, Val v);
    // Fails at pos when v is a dyn and t a scalar type other than anytype and mixed.
    static void checkScalar(const Type& t, const Variable& v, Pos pos);
    DynVar& listAt(const Place& p, const Expr& e);
    // Arguments from `from` on, in order; each borrowed only when no later argument, nor the
    // expression `then` that the caller evaluates next, can change variables.
    std::vector<Val> args(const Expr& call, std::size_t from = 0, const Expr* then = nullptr);

    std::string renderLine(const Expr& call, std::size_t from);
    void debug(const Expr& e, Builtin which);
    Val builtinDyn(const Expr& e, Builtin which);
    Val builtinMapping(const Expr& e, Builtin which);
    Val builtinDp(const Expr& e, Builtin which);
    Val dpGetSet(const Expr& e, Builtin which);
    Val dpConnect(const Expr& e, Builtin which);
    Val builtinText(const Expr& e, Builtin which);
    Val builtinError(const Expr& e, Builtin which);
    Val builtinTime(const Expr& e, Builtin which);
    // The assertions of tarvo test: TRUE when the assertion holds.
    Val builtinAssert(const Expr& e, Builtin which);
    // Notes an error of a built-in on the thread's last-error list, with its code.
    void noteError(const std::string& text, std::int32_t code);
    // Queues the callbacks of the connections to the element name (as the store knows it).
    void changed(const std::string& element);
    // Runs the queued callbacks, and those that they queue, unless one is running already.
    void runCallbacks();
    // Calls the script's function fn with the values args (by value, converted).
    void callWith(int fn, std::vector<Val> args, Pos pos);

    const Script& script_;
    const Environment& env_;
    std::vector<Slot> globals_;
    std::vector<Slot>* frame_ = nullptr;
    std::optional<Val> returned_;
    std::uint64_t steps_ = 0;
    int depth_ = 0;
    std::uint64_t clockMs_ = 0;          // the virtual clock that delay() advances
    std::unique_ptr<Variable> missing_;  // the empty value of a missing key that is read
    std::string pendingDebug_;           // what Debug() printed without a line break
    std::vector<std::pair<std::string, std::int32_t>> errorCodes_;  // codes of noted errors

    // A dpConnect: the work function and its elements, as written and as the store knows them.
    struct Connection {
        int fn = -1;
        std::string work;
        bool asList = false;
        std::vector<std::string> names;
        std::vector<std::string> elements;
        Pos pos;
        std::uint64_t id = 0;
    };
    std::vector<Connection> connections_;
    // A call of a work function that is due, with the values as they were when it became due.
    struct Due {
        int fn = -1;
        std::uint64_t connection = 0;
        std::vector<std::unique_ptr<Variable>> values;
        Pos pos;
    };
    std::vector<Due> queued_;
    std::uint64_t nextConnection_ = 0;
    // Queues a call of connection c's work with the elements' values now.
    void queue(const Connection& c);
    bool inCallback_ = false;
    // The extension ran since the answer queue was last found empty (and before the first
    // statement, as loading it may ask already).
    bool answersMayWait_ = true;
};

}  // namespace host::ctrl
