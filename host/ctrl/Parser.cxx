// Recursive-descent parser from tokens to the script's tree.
#include "host/ctrl/Parser.hxx"

#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>

#include "host/ctrl/Lexer.hxx"
#include "host/ctrl/Types.hxx"

namespace host::ctrl {
namespace {

// Words of the newer language, and of C, that tarvo run leaves out wherever they appear.
const char* const kRefusedWords[] = {"struct", "class",   "enum",    "try",       "catch",
                                     "throw",  "goto",    "new",     "delete",    "typedef",
                                     "static", "public",  "private", "protected", "finally",
                                     "this",   "nullptr", "operator"};

// Each compound entry is a text of kBinOps with "=" behind it; assignment() relies on that to find
// the operator.
const char* const kAssignOps[] = {
    "=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};

// The level decides how binary() groups. As in C, == binds tighter than &: a & b == c is a & (b ==
// c), since 5 is above 4.
struct BinOpRow {
    const char* text;
    BinOp op;
    int level;  // precedence: 0 binds loosest
};

// One row per operator, in the order of BinOp.
const BinOpRow kBinOps[] = {
    {"||", BinOp::Or, 0},    {"&&", BinOp::And, 1}, {"|", BinOp::BitOr, 2}, {"^", BinOp::Xor, 3},
    {"&", BinOp::BitAnd, 4}, {"==", BinOp::Eq, 5},  {"!=", BinOp::Ne, 5},   {"<", BinOp::Lt, 6},
    {"<=", BinOp::Le, 6},    {">", BinOp::Gt, 6},   {">=", BinOp::Ge, 6},   {"<<", BinOp::Shl, 7},
    {">>", BinOp::Shr, 7},   {"+", BinOp::Add, 8},  {"-", BinOp::Sub, 8},   {"*", BinOp::Mul, 9},
    {"/", BinOp::Div, 9},    {"%", BinOp::Mod, 9},
};

// Uses the enumerator as the row number, so a row out of step with BinOp would give operators the
// wrong precedence and, through binOpText(), the wrong text.
int levelOf(BinOp op) {
    return kBinOps[static_cast<std::size_t>(op)].level;
}

bool isRefusedWord(const std::string& w) {
    for (const char* r : kRefusedWords) {
        if (w == r)
            return true;
    }
    return false;
}

// Since these words are told apart from names, atDeclaration() does not take a keyword followed by
// a name for a type and its variable.
bool isKeyword(const std::string& w) {
    static const char* const words[] = {"if",     "else",   "while",       "do",    "for",
                                        "switch", "case",   "default",     "break", "continue",
                                        "return", "global", "synchronized"};
    for (const char* k : words) {
        if (w == k)
            return true;
    }
    return false;
}

// Parses one file by recursive descent: topLevel() hands over to function() or declaration(),
// these to statement() and the expression methods, loosest binding first. Finished functions and
// globals go to script_, #uses to uses_. An error leaves through an exception, so script_ may then
// hold part of the file.
class Parser {
  public:
    Parser(Script& script, int file, const std::string& fileName, const std::string& text,
           std::vector<Use>& uses)
        : lex_(text, file, fileName), script_(script), uses_(uses) {}

    void run() {
        while (peek().kind != Tok::End)
            topLevel();
    }

  private:
    // Counts one level of nesting for as long as it lives.
    struct Nest {
        // Recursive methods put a Nest on their stack, so that the level is given back on every
        // way out of them, exceptions included.
        explicit Nest(Parser& p) : p_(p) { p_.deeper(); }
        ~Nest() { --p_.depth_; }
        Parser& p_;
    };

    // Bounds the recursion, and with it the stack a script can use. The count goes up before the
    // test, so whoever calls this owes one decrement even when it throws; in Nest's constructor
    // the throw skips the destructor, but the refusal ends the parse anyway.
    void deeper() {
        if (++depth_ > kMaxNesting) {
            refuse(peek().pos,
                   "the script nests deeper than " + std::to_string(kMaxNesting) + " levels");
        }
    }

    // The token ahead tokens on; the lexer reads no further than the parser looks.
    const Token& peek(std::size_t ahead = 0) {
        // Appending to a deque leaves references to its elements valid, so a token from peek()
        // survives a further look ahead. It does not survive next(), which removes the front: copy
        // what is needed later.
        while (ahead_.size() <= ahead)
            ahead_.push_back(lex_.next());
        return ahead_[ahead];
    }
    // The peek() makes sure that there is a front token to take.
    Token next() {
        peek();
        Token t = std::move(ahead_.front());
        ahead_.pop_front();
        return t;
    }
    // Compares the whole punctuator, so "<" does not match "<<" or "<=". The first character is
    // tested before the full text, as this runs very often on tokens that differ.
    bool isPunct(const char* p, std::size_t ahead = 0) {
        const Token& t = peek(ahead);
        return t.kind == Tok::Punct && t.text[0] == p[0] && t.text == p;
    }
    bool isWord(const char* w, std::size_t ahead = 0) {
        const Token& t = peek(ahead);
        return t.kind == Tok::Ident && t.text == w;
    }
    bool isIdent(std::size_t ahead = 0) { return peek(ahead).kind == Tok::Ident; }
    // Takes the token only on a match; on false nothing has moved, so callers can try one
    // alternative after another.
    bool accept(const char* p) {
        if (!isPunct(p))
            return false;
        next();
        return true;
    }

    static std::string describe(const Token& t) {
        switch (t.kind) {
            case Tok::End:
                return "the end of the script";
            case Tok::String:
                return "a string";
            case Tok::Char:
                return "a char";
            case Tok::Int:
            case Tok::Float:
                return "a number";
            case Tok::Uses:
                return "'#uses'";
            case Tok::Ident:
            case Tok::Punct:
                return shown(t.text);
        }
        return "?";
    }

    // Reports at the next unread token, so call it before taking the token that does not fit.
    [[noreturn]] void expected(const std::string& what) {
        refuse(peek().pos, "expected " + what + ", got " + describe(peek()));
    }

    void expect(const char* p) {
        if (!accept(p))
            expected(std::string("'") + p + "'");
    }

    // The word is checked before it is taken, so that a refused word gets the message that it is
    // not supported.
    std::string identifier(const char* what) {
        if (!isIdent())
            expected(what);
        refuseWord(peek());
        return next().text;
    }

    // What an identifier is, remembered for the first few thousand names: a script names the
    // same few words again and again.
    enum class Word : std::uint8_t { Name, Keyword, Refused, Type };
    // The lists are searched once per distinct word, then the map answers. The order counts: a
    // word in more than one list gets the first kind that matches.
    Word wordOf(const std::string& w) {
        const auto known = words_.find(w);
        if (known != words_.end())
            return known->second;
        const Word k = isRefusedWord(w) ? Word::Refused
                       : isKeyword(w)   ? Word::Keyword
                       : isTypeWord(w)  ? Word::Type
                                        : Word::Name;
        // The cap bounds the memory a script with very many names can claim. Words beyond it are
        // classified afresh each time, with the same result.
        if (words_.size() < 4096)
            words_.emplace(w, k);
        return k;
    }

    // Strings and punctuators pass, whatever their text, since only an identifier can be one of
    // these words.
    void refuseWord(const Token& t) {
        if (t.kind == Tok::Ident && wordOf(t.text) == Word::Refused)
            refuse(t.pos, notSupported(t.text));
    }

    // A name of a class or namespace: A::f.
    void refuseScope(std::size_t ahead) {
        if (isPunct("::", ahead))
            refuse(peek(ahead).pos, notSupported("::"));
    }

    // A type is next: "const"? followed by a type word, or a name followed by a name.
    bool atDeclaration() {
        // Looks at two tokens at most and takes none. "int x" is a declaration by its first word,
        // "foo x" by two names in a row, while "x = 1" and "f(x)" are not.
        if (isWord("const"))
            return true;
        const Token& t = peek();
        if (t.kind != Tok::Ident)
            return false;
        const Word w = wordOf(t.text);
        return w == Word::Type || (isIdent(1) && w != Word::Keyword);
    }

    // Keeps the type as its text and does not look up what it means; an unknown name passes here.
    // With const, the position is that of const.
    TypeName typeName() {
        TypeName t;
        t.pos = peek().pos;
        if (isWord("const")) {
            next();
            t.isConst = true;
        }
        if (!isIdent())
            expected("a type");
        refuseWord(peek());
        // Looks past the name that is still to be taken, so that A::f is reported at the '::'.
        refuseScope(1);
        t.text = next().text;
        // Templates of the newer language: vector<string>, shared_ptr<T>.
        if (isPunct("<"))
            refuse(t.pos, notSupported(t.text + "<...>"));
        return t;
    }

    // Reads one item at file level. After the optional type, a name followed by "(" makes a
    // function; anything else is parsed as a variable declaration.
    void topLevel() {
        if (peek().kind == Tok::Uses) {
            Token t = next();
            // The name is just noted here; the caller of parseFile() decides what becomes of it.
            uses_.push_back(Use{std::move(t.text), t.pos});
            return;
        }
        refuseWord(peek());
        if (isWord("global")) {
            // A variable of the whole manager: here one script is the manager.
            next();
            if (!atDeclaration())
                expected("a variable declaration after 'global'");
            TypeName type = typeName();
            globalDeclaration(std::move(type));
            return;
        }
        // A function that one thread at a time runs: one thread runs here in any case.
        const bool sync = isWord("synchronized");
        if (sync)
            next();
        refuseScope(1);
        // main() and other functions may be written without a return type.
        if (isIdent() && isPunct("(", 1)) {
            // A made-up "void" type, placed at the function's name, lets function() treat both
            // forms alike.
            TypeName ret;
            ret.text = "void";
            ret.pos = peek().pos;
            function(std::move(ret));
            return;
        }
        if (!atDeclaration())
            expected(sync ? "a function after 'synchronized'" : "a declaration or a function");
        TypeName type = typeName();
        // The first check looked behind the type; this one catches int A::f().
        refuseScope(1);
        if (isIdent() && isPunct("(", 1)) {
            function(std::move(type));
            return;
        }
        if (sync)
            expected("a function after 'synchronized'");
        globalDeclaration(std::move(type));
    }

    // Variables at file level end up here with or without the word global, and both are marked
    // global.
    void globalDeclaration(TypeName type) {
        auto decl = declaration(std::move(type));
        decl->global = true;
        script_.globals.push_back(std::move(decl));
    }

    // The type has been taken, so the name is next. The function joins script_ when its body is
    // complete.
    void function(TypeName ret) {
        Function f;
        f.pos = peek().pos;
        f.name = identifier("a function name");
        f.ret = std::move(ret);
        expect("(");
        if (!isPunct(")")) {
            do {
                if (isPunct("..."))
                    refuse(peek().pos, notSupported("..."));
                Param p;
                p.type = typeName();
                if (accept("&"))
                    p.byRef = true;
                p.pos = peek().pos;
                p.name = identifier("a parameter name");
                // A default value is read by assignment() and not expression(), because the comma
                // after it begins the next parameter.
                if (accept("="))
                    p.init = assignment();
                f.params.push_back(std::move(p));
            } while (accept(","));
        }
        expect(")");
        // Since statement() would accept any statement, the brace is demanded here; a prototype
        // such as int f(); is refused too.
        if (!isPunct("{"))
            expected("'{' to begin the body of " + shown(f.name));
        f.body = statement();
        script_.functions.push_back(std::move(f));
    }

    // The declarators after a type, up to and with the ';'.
    StmtPtr declaration(TypeName type) {
        // The caller has taken the type. All declarators share it in one Decl statement, placed
        // where the type stands.
        auto s = make(StmtKind::Decl, type.pos);
        s->decl = std::make_unique<Decl>();
        s->decl->type = std::move(type);
        do {
            Declarator d;
            d.pos = peek().pos;
            d.name = identifier("a variable name");
            if (isPunct("["))
                refuse(peek().pos, notSupported("[] in a declaration"));
            // assignment() stops at a comma, so int a = 1, b = 2; gives two declarators.
            if (accept("="))
                d.init = assignment();
            s->decl->decls.push_back(std::move(d));
        } while (accept(","));
        expect(";");
        return s;
    }

    static StmtPtr make(StmtKind kind, Pos pos) {
        auto s = std::make_unique<Stmt>();
        s->kind = kind;
        s->pos = pos;
        return s;
    }

    ExprPtr condition() {
        expect("(");
        ExprPtr e = expression();
        expect(")");
        return e;
    }

    // The statements of a block or switch body; empty statements take no room.
    void push(std::vector<StmtPtr>& body, StmtPtr s) {
        // For lists of statements only. The body of if, while, do or for is stored directly,
        // because its place in the vector has a meaning and an empty statement must fill it.
        if (s->kind != StmtKind::Empty)
            body.push_back(std::move(s));
    }

    // Every nested block or body comes through here, so one Nest bounds them all. The keywords are
    // tried before atDeclaration(), and an expression is what remains.
    StmtPtr statement() {
        const Nest nest(*this);
        const Pos pos = peek().pos;
        refuseWord(peek());
        if (accept("{")) {
            auto s = make(StmtKind::Block, pos);
            while (!isPunct("}")) {
                // Without this test the end of the script would reach expression() and be reported
                // as a missing expression instead of a missing brace.
                if (peek().kind == Tok::End)
                    expected("'}'");
                push(s->body, statement());
            }
            next();
            return s;
        }
        if (accept(";"))
            return make(StmtKind::Empty, pos);
        if (peek().kind == Tok::Uses)
            refuse(pos, "#uses belongs at file level, outside functions");
        if (isIdent()) {
            // A copy, since next() removes the token and w is still read after it.
            const std::string w = peek().text;
            if (w == "if")
                return ifStatement(pos);
            if (w == "while") {
                next();
                auto s = make(StmtKind::While, pos);
                s->expr = condition();
                // In while (x); the Empty statement is kept, so body has its one element.
                s->body.push_back(statement());
                return s;
            }
            if (w == "do") {
                next();
                auto s = make(StmtKind::DoWhile, pos);
                s->body.push_back(statement());
                if (!isWord("while"))
                    expected("'while' after the body of 'do'");
                next();
                s->expr = condition();
                expect(";");
                return s;
            }
            if (w == "for")
                return forStatement(pos);
            if (w == "switch")
                return switchStatement(pos);
            if (w == "break" || w == "continue") {
                next();
                expect(";");
                return make(w == "break" ? StmtKind::Break : StmtKind::Continue, pos);
            }
            if (w == "return") {
                next();
                auto s = make(StmtKind::Return, pos);
                // A return without a value leaves expr null.
                if (!isPunct(";"))
                    s->expr = expression();
                expect(";");
                return s;
            }
            // switchStatement() takes the labels at its own level itself, so one that arrives here
            // is outside a switch or inside a block or other statement within one.
            if (w == "case" || w == "default")
                refuse(pos, shown(w) + " outside a switch");
            if (w == "else")
                refuse(pos, "'else' without 'if'");
            if (w == "global" || w == "synchronized")
                refuse(pos, shown(w) + " belongs at file level, outside functions");
            if (atDeclaration())
                return declaration(typeName());
        }
        auto s = make(StmtKind::Expr, pos);
        s->expr = expression();
        expect(";");
        return s;
    }

    // if, its else ifs and else as one statement, so that a chain of else ifs of any length
    // is one level of nesting.
    StmtPtr ifStatement(Pos pos) {
        // expr with body[0] is the first branch. Each else if adds a label whose at is the index
        // of its body; a final else is a last body without a label. For if (a) A else if (b) B
        // else C, body is A, B, C and cases has one entry, b with at 1.
        next();
        auto s = make(StmtKind::If, pos);
        s->expr = condition();
        s->body.push_back(statement());
        // An inner if runs this loop before the outer one gets control, so an else goes to the
        // nearest if.
        while (isWord("else")) {
            next();
            if (!isWord("if")) {
                s->body.push_back(statement());
                break;
            }
            CaseLabel branch;
            branch.pos = next().pos;
            branch.value = condition();
            branch.at = s->body.size();
            s->cases.push_back(std::move(branch));
            s->body.push_back(statement());
        }
        return s;
    }

    // The parts left out stay null: for (;;) sets neither init, expr nor step.
    StmtPtr forStatement(Pos pos) {
        next();
        auto s = make(StmtKind::For, pos);
        expect("(");
        if (!accept(";")) {
            if (atDeclaration()) {
                // declaration() takes the ';' itself, the expression branch must ask for it.
                s->init = declaration(typeName());
            } else {
                s->init = make(StmtKind::Expr, peek().pos);
                s->init->expr = expression();
                expect(";");
            }
        }
        if (!isPunct(";"))
            s->expr = expression();
        expect(";");
        if (!isPunct(")"))
            s->step = expression();
        expect(")");
        s->body.push_back(statement());
        return s;
    }

    // Labels and statements are kept apart: at is the index in body of the statement that follows
    // the label. case 1: case 2: f(); break; default: g(); gives body f, break, g and at 0, 0, 2.
    // A label at the very end has at equal to body.size().
    StmtPtr switchStatement(Pos pos) {
        next();
        auto s = make(StmtKind::Switch, pos);
        s->expr = condition();
        expect("{");
        bool hasDefault = false;
        while (!accept("}")) {
            if (peek().kind == Tok::End)
                expected("'}'");
            if (isWord("case") || isWord("default")) {
                CaseLabel label;
                label.pos = peek().pos;
                if (next().text == "case") {
                    // conditional() takes the ':' that belongs to a '?' and leaves the one that
                    // ends the label. For default, value stays null.
                    label.value = conditional();
                } else if (std::exchange(hasDefault, true)) {
                    // exchange() returns the old flag, so the first default sets it and the second
                    // is refused.
                    refuse(label.pos, "a second 'default' in the same switch");
                }
                expect(":");
                label.at = s->body.size();
                s->cases.push_back(std::move(label));
                continue;
            }
            // A statement before the first label would belong to no case.
            if (s->cases.empty())
                expected("'case' or 'default'");
            push(s->body, statement());
        }
        return s;
    }

    static ExprPtr node(ExprKind kind, Pos pos) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = pos;
        return e;
    }

    // For places where a whole expression stands. Where commas separate items, as in arguments and
    // declarators, assignment() is called instead, so the comma is not refused there.
    ExprPtr expression() {
        ExprPtr e = assignment();
        if (isPunct(","))
            refuse(peek().pos, notSupported("the comma operator"));
        return e;
    }

    // Right associative through the recursion: a = b = c is a = (b = c), and each further = is one
    // level of nesting. Without an operator the operand is returned as it is.
    ExprPtr assignment() {
        const Nest nest(*this);
        ExprPtr lhs = conditional();
        for (const char* op : kAssignOps) {
            if (!isPunct(op))
                continue;
            const Pos pos = next().pos;
            // The left side is parsed as any expression and judged afterwards: a[1] = 2 passes, a
            // + b = 2 is refused.
            if (lhs->kind != ExprKind::Var && lhs->kind != ExprKind::Index)
                refuse(pos, std::string("expected a variable or an element before '") + op + "'");
            auto e = node(ExprKind::Assign, pos);
            e->name = op;
            // A compound assignment keeps its operator resolved, as a chain does.
            const std::string bin = e->name.substr(0, e->name.size() - 1);
            for (const BinOpRow& r : kBinOps) {
                if (!bin.empty() && bin == r.text)
                    e->ops.push_back(ChainOp{r.op, pos});
            }
            e->kids.push_back(std::move(lhs));
            e->kids.push_back(assignment());
            return e;
        }
        return lhs;
    }

    // The Nest comes after the '?' is seen, so an expression without one costs no level here. kids
    // holds the condition and the two results. The last is read by conditional(), so a ? b : c ? d
    // : e is a ? b : (c ? d : e).
    ExprPtr conditional() {
        ExprPtr c = binary();
        if (!isPunct("?"))
            return c;
        const Pos pos = next().pos;
        const Nest nest(*this);
        auto e = node(ExprKind::Cond, pos);
        e->kids.push_back(std::move(c));
        e->kids.push_back(assignment());
        expect(":");
        e->kids.push_back(conditional());
        return e;
    }

    // Does not take the token. Full texts are compared, so "+=" or "<<=" is no binary operator and
    // ends the chain for assignment() to see.
    std::optional<BinOp> binaryOpAhead() {
        const Token& t = peek();
        if (t.kind != Tok::Punct)
            return std::nullopt;
        for (const BinOpRow& r : kBinOps) {
            if (t.text[0] == r.text[0] && t.text == r.text)
                return r.op;
        }
        return std::nullopt;
    }

    // Precedence climbing with explicit stacks: the operators waiting for their right operand
    // bind ever tighter, so the stacks hold at most one operator per precedence level, and
    // operators of one level gather into one chain node however long the chain is.
    ExprPtr binary() {
        // There is one operand more than pending operators whenever the loop tests. For a + b * c
        // - d, the '-' (level 8) first joins b * c (level 9), then a with that product; at the end
        // d joins the same chain, giving kids a, b * c, d and ops +, -.
        std::vector<ExprPtr> operands;
        std::vector<ChainOp> pending;
        operands.push_back(unary());
        for (;;) {
            const std::optional<BinOp> op = binaryOpAhead();
            if (!op)
                break;
            // The >= makes equal levels group from the left; with > alone, a - b - c would become
            // a - (b - c).
            while (!pending.empty() && levelOf(pending.back().op) >= levelOf(*op))
                reduce(operands, pending);
            pending.push_back(ChainOp{*op, next().pos});
            operands.push_back(unary());
        }
        while (!pending.empty())
            reduce(operands, pending);
        return std::move(operands.back());
    }

    // Joins the last two operands with the last operator. A left operand that is a chain of the
    // same level takes it in: (a + b) + c is the chain a + b + c.
    static void reduce(std::vector<ExprPtr>& operands, std::vector<ChainOp>& pending) {
        // A Binary node has one kid more than it has ops, with ops[i] standing between kids i and
        // i + 1. Chains join by level and not by operator, so a - b + c is one node. A chain on
        // the right stays a kid: a - (b + c) keeps its grouping.
        const ChainOp op = pending.back();
        pending.pop_back();
        ExprPtr rhs = std::move(operands.back());
        operands.pop_back();
        // The reference is taken after pop_back(), so it means the left operand, which is replaced
        // in place.
        ExprPtr& lhs = operands.back();
        if (lhs->kind != ExprKind::Binary || levelOf(lhs->ops.front().op) != levelOf(op.op)) {
            auto chain = node(ExprKind::Binary, op.pos);
            chain->kids.push_back(std::move(lhs));
            lhs = std::move(chain);
        }
        lhs->ops.push_back(op);
        lhs->kids.push_back(std::move(rhs));
    }

    // A prefix operator or a cast nests its operand one level deeper; a plain operand does not.
    ExprPtr unary() {
        const Pos pos = peek().pos;
        if (atPrefix())
            return prefixed(pos);
        return postfix(primary());
    }

    // Takes no token, so unary() can choose its way before a level is counted.
    bool atPrefix() {
        for (const char* op : {"-", "+", "!", "~", "++", "--"}) {
            if (isPunct(op))
                return true;
        }
        return isCast();
    }

    // Needs three tokens: "(", a type word, ")". So (int)x is a cast, while (x) is a parenthesised
    // variable.
    bool isCast() {
        return isPunct("(") && isIdent(1) && wordOf(peek(1).text) == Word::Type && isPunct(")", 2);
    }

    ExprPtr prefixed(Pos pos) {
        const Nest nest(*this);
        for (const char* op : {"-", "+", "!", "~"}) {
            if (accept(op)) {
                auto e = node(ExprKind::Unary, pos);
                e->name = op;
                // Recursion allows !!a and -(int)a. The sign is no part of a constant: -5 is a
                // Unary node over the number 5.
                e->kids.push_back(unary());
                return e;
            }
        }
        for (const char* op : {"++", "--"}) {
            if (accept(op)) {
                auto e = node(ExprKind::IncDec, pos);
                e->name = op;
                e->prefix = true;
                // The operand takes its postfix operators first, so ++a[1] increments the element.
                // The check follows the parse, which is why ++i++ is refused: its operand is an
                // IncDec node.
                e->kids.push_back(unary());
                if (e->kids[0]->kind != ExprKind::Var && e->kids[0]->kind != ExprKind::Index)
                    refuse(pos,
                           std::string("expected a variable or an element after '") + op + "'");
                return e;
            }
        }
        if (isCast()) {
            // Passes the "(", so that the node gets the place of the type word. The operand is a
            // unary(), so (int)a + b casts a alone.
            next();
            auto e = node(ExprKind::Cast, peek().pos);
            e->name = next().text;
            next();
            e->kids.push_back(unary());
            return e;
        }
        return postfix(primary());
    }

    ExprPtr postfix(ExprPtr e) {
        // Each index is one level deeper in the tree: d[1][1]... counts as nesting.
        int indexes = 0;
        // Gives back the levels that the loop has counted, on return and on an exception alike.
        struct Undo {
            Parser& p;
            int& n;
            ~Undo() { p.depth_ -= n; }
        } undo{*this, indexes};
        for (;;) {
            const Pos pos = peek().pos;
            if (accept("[")) {
                // Counted before deeper(), which raises depth_ even when it throws, so Undo takes
                // back exactly what was added.
                ++indexes;
                deeper();
                auto idx = node(ExprKind::Index, pos);
                idx->kids.push_back(std::move(e));
                idx->kids.push_back(expression());
                expect("]");
                e = std::move(idx);
            } else if (isPunct("++") || isPunct("--")) {
                // i++ yields an IncDec node, so a second ++ behind it is refused.
                if (e->kind != ExprKind::Var && e->kind != ExprKind::Index)
                    refuse(pos, "expected a variable or an element before " + shown(peek().text));
                auto inc = node(ExprKind::IncDec, pos);
                inc->name = next().text;
                inc->kids.push_back(std::move(e));
                e = std::move(inc);
            } else if (isPunct(".")) {
                refuse(pos, notSupported("."));
            } else {
                return e;
            }
        }
    }

    // Parses one operand and switches on its first token. Cases that do not fit leave the switch
    // and end in expected(), which does not return.
    ExprPtr primary() {
        const Pos pos = peek().pos;
        switch (peek().kind) {
            case Tok::Int: {
                auto e = node(ExprKind::Int, pos);
                const Token t = next();
                e->ival = t.ival;
                e->type = Type{t.intType, 0};
                return e;
            }
            case Tok::Float: {
                auto e = node(ExprKind::Float, pos);
                e->fval = next().fval;
                return e;
            }
            case Tok::String: {
                auto e = node(ExprKind::String, pos);
                e->name = next().text;
                // Adjacent literals are one text, as in C.
                while (peek().kind == Tok::String)
                    e->name += next().text;
                return e;
            }
            case Tok::Char: {
                auto e = node(ExprKind::Char, pos);
                e->ival = next().ival;
                return e;
            }
            case Tok::Ident: {
                refuseWord(peek());
                // A reference into the front token, valid until next() takes it.
                const std::string& w = peek().text;
                if (w == "TRUE" || w == "true" || w == "FALSE" || w == "false") {
                    auto e = node(ExprKind::Bool, pos);
                    // The first letter decides: 'T' | 0x20 is 't' and gives 1, 'F' gives 'f' and
                    // so 0.
                    e->ival = (next().text[0] | 0x20) == 't';
                    return e;
                }
                const Word kind = wordOf(w);
                if (kind == Word::Keyword || kind == Word::Type)
                    expected("an expression");
                refuseScope(1);
                std::string name = next().text;
                // A call needs its "(" directly behind a name; (f)(x) is not read as a call.
                if (!accept("(")) {
                    auto e = node(ExprKind::Var, pos);
                    e->name = std::move(name);
                    return e;
                }
                auto e = node(ExprKind::Call, pos);
                e->name = std::move(name);
                if (!isPunct(")")) {
                    do {
                        e->kids.push_back(assignment());
                    } while (accept(","));
                }
                expect(")");
                return e;
            }
            case Tok::Punct:
                // Parentheses leave no node of their own, so (a) = 1 assigns to a. Their depth is
                // counted by the Nest in assignment().
                if (accept("(")) {
                    ExprPtr e = expression();
                    expect(")");
                    return e;
                }
                break;
            case Tok::Uses:
            case Tok::End:
                break;
        }
        expected("an expression");
    }

    Lexer lex_;
    // Tokens read from lex_ but not yet taken, oldest first.
    std::deque<Token> ahead_;
    Script& script_;
    std::vector<Use>& uses_;
    int depth_ = 0;
    std::unordered_map<std::string, Word> words_;
};

}  // namespace

// The texts are built from kBinOps on the first call and live until the program ends, so callers
// may keep the reference.
const std::string& binOpText(BinOp op) {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (const BinOpRow& r : kBinOps)
            t.emplace_back(r.text);
        return t;
    }();
    return texts[static_cast<std::size_t>(op)];
}

// Adds to script without clearing it. The parser is gone on return, so nothing holds on to
// fileName or text after that.
void parseFile(Script& script, int file, const std::string& fileName, const std::string& text,
               std::vector<Use>& uses) {
    Parser(script, file, fileName, text, uses).run();
}

Script parse(const std::string& file, const std::string& text) {
    Script s;
    s.file = file;
    s.files.push_back(file);
    std::vector<Use> uses;
    parseFile(s, 0, file, text, uses);
    // Checked after the whole parse, so a syntax error anywhere in the text is reported before
    // this one.
    if (!uses.empty())
        refuse(uses.front().pos, "#uses needs the libraries, which only tarvo run loads");
    return s;
}

}  // namespace host::ctrl
