// The parsed script: types, expressions, statements and functions, with their places.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/ctrl/ScriptError.hxx"

class Variable;

namespace host::ctrl {

enum class Base {
    Void,
    Int,
    UInt,
    Long,
    ULong,
    Float,
    Bool,
    Char,
    String,
    Anytype,
    Mixed,
    Time,
    Mapping,
    ErrClass
};

// A declared type: a base and 0, 1 or 2 levels of dyn ("dyn_dyn_string" is String, 2).
struct Type {
    Base base = Base::Void;
    int depth = 0;
    bool isConst = false;

    Type element() const { return Type{base, depth > 0 ? depth - 1 : 0, false}; }
    bool operator==(const Type& o) const { return base == o.base && depth == o.depth; }
};

// A type as written, resolved by the checker.
struct TypeName {
    std::string text;  // "dyn_string"
    Pos pos;
    bool isConst = false;
    Type type;  // filled in by the checker
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
    Int,     // ival, of the constant's type in type
    Float,   // fval
    String,  // name: the text
    Char,    // ival
    Bool,    // ival
    Var,     // name; slot
    Index,   // kids[0][kids[1]]
    Call,    // name(kids...)
    Unary,   // name kids[0]: "-", "+", "!", "~"
    Binary,  // kids[0] ops[0].op kids[1] ops[1].op kids[2] ...: operators of one precedence
    Assign,  // kids[0] name kids[1]: "=", "+=", ...; ops[0]: the operator of "+=" and the like
    IncDec,  // name "++"/"--"; prefix tells which form
    Cond,    // kids[0] ? kids[1] : kids[2]
    Cast,    // (name) kids[0], cast to type
};

// The binary operators, loosest first; those of one precedence level are neighbours.
enum class BinOp : std::uint8_t {
    Or,
    And,
    BitOr,
    Xor,
    BitAnd,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Shl,
    Shr,
    Add,
    Sub,
    Mul,
    Div,
    Mod,
};

// The operator as the script writes it ("<=").
const std::string& binOpText(BinOp op);

// One operator of a chain and its place, which its errors name.
struct ChainOp {
    BinOp op;
    Pos pos;
};

// What the checker knows of an expression's value before it runs: an int (a constant, an int
// variable that is no reference, or int operators on those) or a bool of comparing two ints.
// Such an expression calls nothing and changes nothing, and the evaluator computes it on plain
// numbers, without making a value.
enum class Native : std::uint8_t { None, Int, Bool };

// What a call names, as the checker resolves it.
enum class Callee : std::uint8_t { Unresolved, User, Builtin, Extension };

// A node of an expression. A chain of operators of one precedence (a sum of any length) is one
// node with its operands side by side, so that walking it never recurses along its length.
struct Expr {
    ExprKind kind;
    bool prefix = false;
    // Filled in by the checker.
    bool global = false;  // Var: a file-level variable
    bool pure = true;     // evaluating it changes nothing and calls nothing
    Callee callee = Callee::Unresolved;
    Native native = Native::None;
    Pos pos;
    std::string name;  // see ExprKind
    std::vector<ExprPtr> kids;
    std::vector<ChainOp> ops;  // Binary; Assign
    std::int64_t ival = 0;
    double fval = 0;
    Type type;  // Int: the constant's type; Cast: filled in by the checker

    // Filled in by the checker.
    int slot = -1;            // Var: slot in its frame; Call: function or built-in number
    mutable int extRow = -2;  // Extension: the function's row once looked up (-1: none)
    // A constant's value, made at its first use by the evaluator, which lends it out.
    mutable std::shared_ptr<const Variable> constant;
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;

enum class StmtKind {
    Block,
    Decl,
    Expr,
    If,
    While,
    DoWhile,
    For,
    Switch,
    Break,
    Continue,
    Return,
    Empty
};

struct Declarator {
    std::string name;
    Pos pos;
    ExprPtr init;  // may be null
    int slot = -1;
};

// One label of a switch: a case value (null for default) and the statement it starts at; or
// an else if: its condition and the branch it guards.
struct CaseLabel {
    ExprPtr value;
    Pos pos;
    std::size_t at = 0;
};

// The parts of a declaration statement.
struct Decl {
    TypeName type;
    std::vector<Declarator> decls;
};

// A statement. A declaration's parts live apart, so that the many small statements of a long
// script stay small.
struct Stmt {
    StmtKind kind;
    bool global = false;  // Decl at file level
    Pos pos;
    // Block, Switch: the statements; If: then, a branch for each else if [, else]; loops: body
    std::vector<StmtPtr> body;
    ExprPtr expr;                  // Expr, If, While, DoWhile, Switch, Return, For: condition
    StmtPtr init;                  // For: first clause
    ExprPtr step;                  // For: third clause
    std::unique_ptr<Decl> decl;    // Decl
    std::vector<CaseLabel> cases;  // Switch: the labels; If: the else ifs and their branches
};

struct Param {
    TypeName type;
    bool byRef = false;
    std::string name;
    Pos pos;
    ExprPtr init;  // the default value, evaluated at each call that leaves it out; may be null
    int slot = -1;
};

struct Function {
    std::string name;
    Pos pos;
    TypeName ret;  // "void" when written without a return type
    std::vector<Param> params;
    StmtPtr body;
    std::vector<Type> slotTypes;  // the type of each local slot, filled in by the checker
};

// A sentence about a place that the script runs with all the same.
struct Warning {
    Pos pos;
    std::string sentence;
};

struct Script {
    std::string file;
    std::vector<std::string> files;  // the script, then each library, by Pos::file
    std::vector<StmtPtr> globals;    // Decl statements in file order
    std::vector<Function> functions;
    std::vector<Warning> warnings;  // for text that is accepted but does not do what it says
    std::vector<Type> globalTypes;  // the type of each global slot, filled in by the checker
    int mainIndex = -1;
};

}  // namespace host::ctrl
