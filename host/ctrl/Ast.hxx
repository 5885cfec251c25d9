// The parsed script: types, expressions, statements and functions, with their places.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/ctrl/ScriptError.hxx"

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
    Int,     // ival
    Float,   // fval
    String,  // sval
    Char,    // ival
    Bool,    // ival
    Var,     // name; slot
    Index,   // kids[0][kids[1]]
    Call,    // name(kids...)
    Unary,   // op kids[0]: "-", "+", "!", "~"
    Binary,  // kids[0] op kids[1]
    Assign,  // kids[0] op kids[1]: "=", "+=", ...
    IncDec,  // op "++"/"--"; prefix tells which form
    Cond,    // kids[0] ? kids[1] : kids[2]
    Cast,    // (cast) kids[0]
};

// What a call names, as the checker resolves it.
enum class Callee { Unresolved, User, Builtin, Extension };

struct Expr {
    ExprKind kind;
    Pos pos;
    std::string name;  // variable or function name, or the operator
    std::vector<ExprPtr> kids;
    std::int64_t ival = 0;
    double fval = 0;
    std::string sval;
    bool prefix = false;
    TypeName cast;

    // Filled in by the checker.
    bool global = false;  // Var: a file-level variable
    int slot = -1;        // Var: slot in its frame; Call: function or built-in number
    Callee callee = Callee::Unresolved;
    bool pure = true;         // evaluating it changes nothing and calls nothing
    mutable int extRow = -2;  // Extension: the function's row once looked up (-1: none)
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

// One label of a switch: a case value (null for default) and the statement it starts at.
struct CaseLabel {
    ExprPtr value;
    Pos pos;
    std::size_t at = 0;
};

struct Stmt {
    StmtKind kind;
    Pos pos;
    std::vector<StmtPtr> body;  // Block, Switch: the statements; If: then [, else]; loops: body
    ExprPtr expr;               // Expr, If, While, DoWhile, Switch, Return, For: condition
    StmtPtr init;               // For: first clause
    ExprPtr step;               // For: third clause
    TypeName type;              // Decl
    std::vector<Declarator> decls;
    std::vector<CaseLabel> cases;
    bool global = false;  // Decl at file level
};

struct Param {
    TypeName type;
    bool byRef = false;
    std::string name;
    Pos pos;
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

struct Script {
    std::string file;
    std::vector<StmtPtr> globals;  // Decl statements in file order
    std::vector<Function> functions;
    std::vector<std::string> warnings;  // "FILE:LINE:COL: ..." lines for accepted but ignored text
    std::vector<Type> globalTypes;      // the type of each global slot, filled in by the checker
    int mainIndex = -1;
};

}  // namespace host::ctrl
