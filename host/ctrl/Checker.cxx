// Checks a parsed script against the subset and resolves its names before it runs.
#include "host/ctrl/Checker.hxx"

#include <map>

#include "host/ctrl/Builtins.hxx"
#include "host/ctrl/Types.hxx"

namespace host::ctrl {
namespace {

// Functions of the platform's panels (graphics objects, child panels, modules), which a manager
// without a user interface does not have.
const char* const kPanelFunctions[] = {
    "setValue",
    "getValue",
    "setMultiValue",
    "getMultiValue",
    "setValueExt",
    "ChildPanelOn",
    "ChildPanelOnModal",
    "ChildPanelOnCentral",
    "ChildPanelOnCentralModal",
    "ChildPanelOnRelativ",
    "PanelOff",
    "PanelOffPanel",
    "PanelOffModule",
    "RootPanelOn",
    "RootPanelOnModule",
    "ModuleOn",
    "ModuleOnWithPanel",
    "ModuleOff",
    "addSymbol",
    "removeSymbol",
    "shapeExists",
    "getShape",
    "setInputFocus",
    "popupMenu",
    "myPanelName",
    "myModuleName",
    "getShapes",
    "openPanel",
    "setPanelSize",
    "moveSymbol",
    "triggerEvent",
};

// An exact, case-sensitive match. call() asks here only after the script's own functions and the
// built-ins had no match, so a script that defines its own getValue() can still call it.
bool isPanelFunction(const std::string& name) {
    for (const char* f : kPanelFunctions) {
        if (name == f)
            return true;
    }
    return false;
}

// "2", or "1 to 3" when the count may vary.
std::string counted(std::size_t least, std::size_t most) {
    return least == most ? std::to_string(least)
                         : std::to_string(least) + " to " + std::to_string(most);
}

// What a declared name stands for. slot indexes Script::globalTypes when global is set, otherwise
// the slotTypes of the function being checked; the evaluator sizes its globals and its call frames
// from the same two lists.
struct VarInfo {
    bool global = false;
    int slot = -1;
    bool isConst = false;
    bool isInt = false;  // an int that is no reference: its slot always holds an int
};

// Evaluator::intHere takes the value of intOp() without looking at its kind, so an operator
// belongs here only if two ints always give an int.
bool isIntOperator(BinOp op) {
    switch (op) {
        case BinOp::Add:
        case BinOp::Sub:
        case BinOp::Mul:
        case BinOp::Div:
        case BinOp::Mod:
        case BinOp::BitAnd:
        case BinOp::BitOr:
        case BinOp::Xor:
        case BinOp::Shl:
        case BinOp::Shr:
            return true;
        default:
            return false;
    }
}

// The counterpart for Evaluator::boolHere, which reads the result of intOp() as zero or not zero
// and does not look at its kind either.
bool isComparison(BinOp op) {
    return op == BinOp::Eq || op == BinOp::Ne || op == BinOp::Lt || op == BinOp::Le ||
           op == BinOp::Gt || op == BinOp::Ge;
}

// What the evaluator may compute on plain numbers (see Native), from the kids already marked.
Native nativeOf(const Expr& e) {
    // Reads the marks of the direct operands only. They must be set before, which expr() ensures
    // by resolving the kids first.
    auto allInt = [&e] {
        for (const ExprPtr& k : e.kids) {
            if (k->native != Native::Int)
                return false;
        }
        return true;
    };
    switch (e.kind) {
        case ExprKind::Int:
            // Literals of type uint, long and ulong have the same kind but become other variable
            // classes in Evaluator::constantOf, so only a plain int is marked.
            return e.type.base == Base::Int && e.type.depth == 0 ? Native::Int : Native::None;
        case ExprKind::Unary:
            return (e.name == "-" || e.name == "~") && allInt() ? Native::Int : Native::None;
        case ExprKind::Binary: {
            // One operand that is not marked sends the whole chain to the general path, since the
            // fast path reads operands as raw 32-bit numbers.
            if (!allInt())
                return Native::None;
            bool arithmetic = true;
            // a - b + c holds Sub and Add and stays arithmetic. a < b has a single comparison and
            // becomes Bool below. A chain of && or || is neither and gets None.
            for (const ChainOp& op : e.ops)
                arithmetic = arithmetic && isIntOperator(op.op);
            if (arithmetic)
                return Native::Int;
            // a < b < c compares a bool with c: the general path's business.
            return e.ops.size() == 1 && isComparison(e.ops[0].op) ? Native::Bool : Native::None;
        }
        // Calls, elements, assignments and casts stay unmarked even when they yield an int: their
        // value has to be looked at when it is there.
        default:
            return Native::None;
    }
}

// Walks one script once and writes what it finds into the tree: types, slots, callees, and the
// pure and native marks that the evaluator relies on. The first refusal ends the walk by throwing.
// The order in run() matters: function names first, then the file-level variables, then the
// function bodies.
class Checker {
  public:
    Checker(Script& s, Purpose purpose) : s_(s), tests_(purpose == Purpose::Test) {}

    void run() {
        // All names are registered before any expression is looked at, so that a function can call
        // itself or one defined further down, and a file-level initialiser can call any of them.
        for (std::size_t i = 0; i < s_.functions.size(); ++i) {
            Function& f = s_.functions[i];
            // The same flag goes to findBuiltin() in call(), so the names refused here are those
            // that a call would take for a built-in.
            if (findBuiltin(f.name, tests_))
                refuse(f.pos,
                       shown(f.name) + " is a built-in function and cannot be defined again");
            // emplace() leaves an existing entry alone and reports false, which is how a second
            // definition shows.
            if (!functions_.emplace(f.name, static_cast<int>(i)).second)
                refuse(f.pos, shown(f.name) + " is defined twice");
        }
        // declare() writes to the innermost scope, so the file-level variables need one to go into
        // while they are checked.
        scopes_.emplace_back();
        inGlobals_ = true;
        for (StmtPtr& g : s_.globals)
            statement(*g);
        inGlobals_ = false;
        // The finished scope moves out of the stack, which is then empty for the functions. A
        // local variable can therefore have the name of a file-level one without counting as
        // declared twice.
        globals_ = scopes_.back();
        scopes_.clear();
        for (Function& f : s_.functions)
            function(f);
        // Looked up after all bodies were checked, so an error inside a function is reported
        // before a missing main().
        const auto main = functions_.find("main");
        // A test file without main() ends here and leaves mainIndex as it was. One that has a
        // main() goes through the same parameter check as a script.
        if (main == functions_.end() && tests_)
            return;
        if (main == functions_.end())
            refuse(Pos{1, 1}, "the script has no main() function");
        const Function& m = s_.functions[static_cast<std::size_t>(main->second)];
        if (!m.params.empty())
            refuse(m.pos, "main() takes no parameters");
        s_.mainIndex = main->second;
    }

  private:
    // Checks a written type and stores the result in t.type, where the evaluator reads it.
    // allowVoid is set for a function's return type only.
    Type resolve(TypeName& t, bool allowVoid) {
        Type type;
        if (!supportedType(t.text, type))
            refuse(t.pos, notSupported(t.text));
        if (type.base == Base::Void && !allowVoid)
            refuse(t.pos, "'void' is no type for a variable");
        type.isConst = t.isConst;
        t.type = type;
        return type;
    }

    // Gives the name the next free slot and returns it. Slots are not reused when a block ends:
    // with two parameters in slots 0 and 1, the first local gets 2, and a variable in a later
    // sibling block gets 3. Only the innermost scope is searched for a duplicate, so an inner
    // block may hide an outer name.
    int declare(const std::string& name, Pos pos, const Type& type, bool byRef = false) {
        auto& scope = scopes_.back();
        if (scope.count(name))
            refuse(pos, shown(name) + " is declared twice in the same block");
        VarInfo v;
        v.global = inGlobals_;
        // Outside the file-level pass fn_ must point to the function being checked, because its
        // slot list grows here.
        auto& types = inGlobals_ ? s_.globalTypes : fn_->slotTypes;
        v.slot = static_cast<int>(types.size());
        types.push_back(type);
        v.isConst = type.isConst;
        // A reference is left out because its slot holds no value of its own: it points to the
        // caller's variable, which the evaluator has to walk to first.
        v.isInt = type.base == Base::Int && type.depth == 0 && !byRef;
        scope.emplace(name, v);
        return v.slot;
    }

    // Searches from the innermost block outwards, then the file-level variables. While those are
    // being checked they are still in scopes_ and globals_ is empty, so an initialiser sees only
    // the ones declared before it.
    const VarInfo* lookup(const std::string& name) const {
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
            const auto found = it->find(name);
            if (found != it->end())
                return &found->second;
        }
        const auto g = globals_.find(name);
        return g != globals_.end() ? &g->second : nullptr;
    }

    void function(Function& f) {
        resolve(f.ret, true);
        // Default values see the file-level variables only: they are evaluated for the call.
        fn_ = &f;
        const Param* defaulted = nullptr;
        for (Param& p : f.params) {
            if (p.init) {
                // scopes_ is empty at this point, so lookup() goes straight to globals_; a default
                // that names another parameter is refused as not declared.
                expr(*p.init);
                defaulted = &p;
            } else if (defaulted) {
                // Arguments are matched from the left, and call() counts the leading parameters
                // without a default as required. f(int a, int b = 2, int c) is therefore refused
                // at c.
                refuse(p.pos, shown(p.name) + " needs a default value, as " +
                                  shown(defaulted->name) + " before it has one");
            }
        }
        loops_ = 0;
        switches_ = 0;
        ret_ = f.ret.type;
        scopes_.emplace_back();
        // Parameters are declared before the body, so they take the first slots of the frame in
        // their written order.
        for (Param& p : f.params) {
            resolve(p.type, false);
            p.slot = declare(p.name, p.pos, p.type.type, p.byRef);
        }
        // The body shares the parameters' scope, as in C.
        for (StmtPtr& st : f.body->body)
            statement(*st);
        scopes_.pop_back();
    }

    void block(std::vector<StmtPtr>& body) {
        scopes_.emplace_back();
        for (StmtPtr& st : body)
            statement(*st);
        scopes_.pop_back();
    }

    // Gives a body that is a single statement a scope of its own, so that a variable declared as
    // the whole branch of an if does not remain visible after it.
    void nested(Stmt& st) {
        scopes_.emplace_back();
        statement(st);
        scopes_.pop_back();
    }

    void statement(Stmt& st) {
        switch (st.kind) {
            case StmtKind::Block:
                block(st.body);
                return;
            case StmtKind::Decl: {
                const Type t = resolve(st.decl->type, false);
                // The initialiser is resolved before its name exists: int x = x; means an outer x
                // or is refused. The declarators go one by one, so in int a = 1, b = a; the second
                // sees the first.
                for (Declarator& d : st.decl->decls) {
                    if (d.init)
                        expr(*d.init);
                    d.slot = declare(d.name, d.pos, t);
                }
                return;
            }
            case StmtKind::Expr:
                expr(*st.expr);
                return;
            case StmtKind::If:
                expr(*st.expr);
                nested(*st.body[0]);
                // body[0] is the branch of the if itself, and each else-if names its branch by its
                // index in body.
                for (CaseLabel& c : st.cases) {
                    expr(*c.value);
                    nested(*st.body[c.at]);
                }
                // One body more than the conditions is the final else: an if with one else-if has
                // 2 bodies, and 3 with an else, where 3 > 1 + 1 holds.
                if (st.body.size() > st.cases.size() + 1)
                    nested(*st.body.back());
                return;
            case StmtKind::While:
            case StmtKind::DoWhile:
                // Resolved outside the body's scope, so the condition of a do-while cannot name a
                // variable declared in its body.
                expr(*st.expr);
                ++loops_;
                nested(*st.body[0]);
                --loops_;
                return;
            case StmtKind::For:
                // The loop has a scope around its parts, so a variable from its first part is
                // known to the condition, the step and the body and ends with the loop.
                scopes_.emplace_back();
                if (st.init)
                    statement(*st.init);
                if (st.expr)
                    expr(*st.expr);
                if (st.step)
                    expr(*st.step);
                ++loops_;
                nested(*st.body[0]);
                --loops_;
                scopes_.pop_back();
                return;
            case StmtKind::Switch:
                expr(*st.expr);
                // Case values are resolved before the body's scope opens and cannot name variables
                // declared inside the switch. A default label has no value.
                for (CaseLabel& c : st.cases) {
                    if (c.value)
                        expr(*c.value);
                }
                ++switches_;
                // The whole switch is one flat list of statements with one scope, so the same name
                // declared under two labels counts as declared twice.
                block(st.body);
                --switches_;
                return;
            case StmtKind::Break:
                if (loops_ == 0 && switches_ == 0)
                    refuse(st.pos, "'break' outside a loop or switch");
                return;
            case StmtKind::Continue:
                // switches_ is not asked: a continue inside a switch belongs to the loop around
                // it.
                if (loops_ == 0)
                    refuse(st.pos, "'continue' outside a loop");
                return;
            case StmtKind::Return:
                // A return without a value passes in any function; Evaluator::callUser then
                // returns the empty value of the declared type.
                if (st.expr) {
                    if (ret_.base == Base::Void)
                        refuse(st.pos, "a void function returns no value");
                    expr(*st.expr);
                }
                return;
            case StmtKind::Empty:
                return;
        }
    }

    // A variable or element that is written: it must exist and not be const.
    void target(Expr& e, const char* what) {
        Expr* root = &e;
        // Goes down from a[1][2] to a, since the variable at the bottom decides whether the write
        // is allowed. An element of a const dyn is thus refused as well.
        while (root->kind == ExprKind::Index)
            root = root->kids[0].get();
        if (root->kind != ExprKind::Var)
            refuse(e.pos, std::string("expected a variable or an element ") + what);
        // Resolves the variable and the index expressions in one go. It can rewrite the root node
        // in place, so the kind is tested again afterwards.
        expr(e);
        // A built-in constant became its value.
        if (root->kind != ExprKind::Var)
            refuse(root->pos, shown(root->name) + " is a constant and cannot be changed");
        const VarInfo* v = lookup(root->name);
        if (v && v->isConst)
            refuse(root->pos, shown(root->name) + " is const and cannot be changed");
    }

    // Every expression must pass through here and not directly through resolveExpr(), or it would
    // stay without its native mark. The mark comes last because it depends on the marks of the
    // kids.
    void expr(Expr& e) {
        resolveExpr(e);
        // A variable's mark comes from its declaration.
        if (e.kind != ExprKind::Var)
            e.native = nativeOf(e);
    }

    // Also settles pure: assignments, ++ and -- and calls clear it, and the other operators take
    // it over from their operands. The evaluator uses it to decide when a borrowed value needs a
    // copy.
    void resolveExpr(Expr& e) {
        switch (e.kind) {
            case ExprKind::Int:
            case ExprKind::Float:
            case ExprKind::String:
            case ExprKind::Char:
            case ExprKind::Bool:
                return;
            case ExprKind::Var: {
                const VarInfo* v = lookup(e.name);
                // Asked only when no variable has the name, so a script's own variable hides a
                // built-in constant.
                if (!v && builtinConstant(e.name, e))
                    return;
                if (!v)
                    refuse(e.pos, shown(e.name) + " is not declared");
                e.global = v->global;
                e.slot = v->slot;
                if (v->isInt)
                    e.native = Native::Int;
                return;
            }
            case ExprKind::Cast: {
                // The node keeps the written type in its name; a temporary TypeName lets resolve()
                // check it and report it at the right position.
                TypeName written{e.name, e.pos, false, {}};
                e.type = resolve(written, false);
                break;
            }
            case ExprKind::Assign:
            case ExprKind::IncDec:
                target(*e.kids[0], "to assign to");
                for (std::size_t i = 1; i < e.kids.size(); ++i)
                    expr(*e.kids[i]);
                e.pure = false;
                return;
            case ExprKind::Call:
                call(e);
                return;
            case ExprKind::Index:
            case ExprKind::Unary:
            case ExprKind::Binary:
            case ExprKind::Cond:
                break;
        }
        // One impure operand makes the whole expression impure: x + f() counts as impure because
        // f() may change variables.
        for (ExprPtr& k : e.kids) {
            expr(*k);
            e.pure = e.pure && k->pure;
        }
    }

    // Resolves a name in a fixed order: script functions, built-ins, panel functions, and the
    // extension for the rest. The meaning of slot depends on callee: a function index for a script
    // function, the built-in's id for a built-in.
    void call(Expr& e) {
        e.pure = false;
        const auto user = functions_.find(e.name);
        if (user != functions_.end()) {
            const Function& f = s_.functions[static_cast<std::size_t>(user->second)];
            std::size_t required = 0;
            // For f(int a, int b = 1, int c = 2) this stops at 1, so a wrong call reports that f
            // takes 1 to 3 arguments.
            while (required < f.params.size() && !f.params[required].init)
                ++required;
            if (e.kids.size() < required || e.kids.size() > f.params.size()) {
                refuse(e.pos, shown(e.name) + " takes " + counted(required, f.params.size()) +
                                  " argument(s), got " + std::to_string(e.kids.size()));
            }
            e.callee = Callee::User;
            e.slot = user->second;
            for (std::size_t i = 0; i < e.kids.size(); ++i) {
                if (f.params[i].byRef) {
                    // The callee may write to it, so the argument has to pass the same test as the
                    // left side of an assignment.
                    target(*e.kids[i], "for a reference parameter");
                } else {
                    expr(*e.kids[i]);
                }
            }
            return;
        }
        if (const BuiltinInfo* b = findBuiltin(e.name, tests_)) {
            const int n = static_cast<int>(e.kids.size());
            // A negative maxArgs means that there is no upper limit.
            if (n < b->minArgs || (b->maxArgs >= 0 && n > b->maxArgs)) {
                const std::string want = b->maxArgs < 0
                                             ? "at least " + std::to_string(b->minArgs)
                                             : counted(static_cast<std::size_t>(b->minArgs),
                                                       static_cast<std::size_t>(b->maxArgs));
                refuse(e.pos,
                       shown(e.name) + " takes " + want + " argument(s), got " + std::to_string(n));
            }
            e.callee = Callee::Builtin;
            e.slot = static_cast<int>(b->id);
            // Only a warning, the script still runs. It relies on the count check above, as it
            // looks at the first argument.
            if (b->id == Builtin::Sprintf && !isRefArgument(*b, 0, *e.kids[0])) {
                s_.warnings.push_back(Warning{e.pos,
                                              "sprintf() without a string variable to write "
                                              "into returns the text here; the platform "
                                              "refuses it"});
            }
            for (std::size_t i = 0; i < e.kids.size(); ++i) {
                if (isRefArgument(*b, i, *e.kids[i])) {
                    target(*e.kids[i], "for a reference argument");
                } else {
                    expr(*e.kids[i]);
                }
            }
            return;
        }
        // Refused before the script starts, instead of failing as an undefined function when the
        // call is reached.
        if (isPanelFunction(e.name))
            refuse(e.pos, notSupported(e.name));
        // Any other name is looked up in the extension's function table when it is called.
        e.callee = Callee::Extension;
        for (ExprPtr& k : e.kids)
            expr(*k);
    }

    Script& s_;
    bool tests_ = false;
    // Name to index in s_.functions, filled before anything else is checked.
    std::map<std::string, int> functions_;
    // The open blocks, innermost last; each block pushes one map and pops it when it ends.
    std::vector<std::map<std::string, VarInfo>> scopes_;
    std::map<std::string, VarInfo> globals_;
    bool inGlobals_ = false;
    // Null while the file-level variables are checked, when declare() does not use it.
    Function* fn_ = nullptr;
    // How many loops surround the current statement; likewise switches_ for switch statements.
    int loops_ = 0;
    int switches_ = 0;
    Type ret_;
};

}  // namespace

// Works on the script in place, so after an exception the tree may be resolved in part and should
// not be run.
void check(Script& script, Purpose purpose) {
    Checker(script, purpose).run();
}

}  // namespace host::ctrl
