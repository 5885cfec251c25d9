// Recursive-descent parser from tokens to the script's tree.
#include "host/ctrl/Parser.hxx"

#include <cstring>

#include "host/ctrl/Lexer.hxx"
#include "host/ctrl/Types.hxx"

namespace host::ctrl {
namespace {

// Words of the full language that the subset leaves out wherever they appear.
const char* const kRefusedWords[] = {"struct",    "class",   "enum",   "try",     "catch",
                                     "throw",     "goto",    "new",    "delete",  "synchronized",
                                     "typedef",   "static",  "global", "public",  "private",
                                     "protected", "finally", "this",   "nullptr", "operator"};

const char* const kAssignOps[] = {
    "=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};

// Binary operators by precedence, loosest first.
const std::vector<std::vector<const char*>> kBinaryLevels = {
    {"||"},       {"&&"},     {"|"},           {"^"}, {"&"}, {"==", "!="}, {"<", "<=", ">", ">="},
    {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"},
};

bool isRefusedWord(const std::string& w) {
    for (const char* r : kRefusedWords) {
        if (w == r)
            return true;
    }
    return false;
}

class Parser {
  public:
    Parser(const std::string& file, const Lexed& lexed) : toks_(lexed.tokens) {
        script_.file = file;
    }

    Script run() {
        while (peek().kind != Tok::End)
            topLevel();
        return std::move(script_);
    }

  private:
    // Counts one level of nesting for as long as it lives.
    struct Nest {
        explicit Nest(Parser& p) : p_(p) {
            if (++p_.depth_ > kMaxNesting) {
                refuse(p_.peek().pos,
                       "the script nests deeper than " + std::to_string(kMaxNesting) + " levels");
            }
        }
        ~Nest() { --p_.depth_; }
        Parser& p_;
    };

    const Token& peek(std::size_t ahead = 0) const {
        const std::size_t k = pos_ + ahead;
        return k < toks_.size() ? toks_[k] : toks_.back();
    }
    const Token& next() {
        const Token& t = peek();
        if (pos_ + 1 < toks_.size())
            ++pos_;
        return t;
    }
    bool isPunct(const char* p, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Punct && t.text == p;
    }
    bool isWord(const char* w, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Ident && t.text == w;
    }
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
            case Tok::Ident:
            case Tok::Punct:
                return shown(t.text);
        }
        return "?";
    }

    [[noreturn]] void expected(const std::string& what) const {
        refuse(peek().pos, "expected " + what + ", got " + describe(peek()));
    }

    void expect(const char* p) {
        if (!accept(p))
            expected(std::string("'") + p + "'");
    }

    std::string identifier(const char* what) {
        if (peek().kind != Tok::Ident)
            expected(what);
        refuseWord(peek());
        return next().text;
    }

    void refuseWord(const Token& t) const {
        if (t.kind == Tok::Ident && isRefusedWord(t.text))
            refuse(t.pos, notSupported(t.text));
    }

    // A type is next: "const"? followed by a type word, or a name followed by a name.
    bool atDeclaration() const {
        if (isWord("const"))
            return true;
        const Token& t = peek();
        if (t.kind != Tok::Ident)
            return false;
        return isTypeWord(t.text) || (peek(1).kind == Tok::Ident && !isKeyword(t.text));
    }

    static bool isKeyword(const std::string& w) {
        static const char* const words[] = {"if",    "else",     "while", "do",
                                            "for",   "switch",   "case",  "default",
                                            "break", "continue", "return"};
        for (const char* k : words) {
            if (w == k)
                return true;
        }
        return false;
    }

    TypeName typeName() {
        TypeName t;
        t.pos = peek().pos;
        if (isWord("const")) {
            next();
            t.isConst = true;
        }
        if (peek().kind != Tok::Ident)
            expected("a type");
        refuseWord(peek());
        t.text = next().text;
        return t;
    }

    void topLevel() {
        refuseWord(peek());
        // main() and other functions may be written without a return type.
        if (peek().kind == Tok::Ident && isPunct("(", 1)) {
            TypeName ret;
            ret.text = "void";
            ret.pos = peek().pos;
            function(std::move(ret));
            return;
        }
        if (!atDeclaration())
            expected("a declaration or a function");
        TypeName type = typeName();
        if (peek().kind == Tok::Ident && isPunct("(", 1)) {
            function(std::move(type));
            return;
        }
        auto decl = declaration(std::move(type));
        decl->global = true;
        script_.globals.push_back(std::move(decl));
    }

    void function(TypeName ret) {
        Function f;
        f.pos = peek().pos;
        f.name = identifier("a function name");
        f.ret = std::move(ret);
        expect("(");
        if (!isPunct(")")) {
            do {
                Param p;
                p.type = typeName();
                if (accept("&"))
                    p.byRef = true;
                p.pos = peek().pos;
                p.name = identifier("a parameter name");
                if (isPunct("="))
                    refuse(peek().pos, notSupported("default argument"));
                f.params.push_back(std::move(p));
            } while (accept(","));
        }
        expect(")");
        if (!isPunct("{"))
            expected("'{' to begin the body of " + shown(f.name));
        f.body = statement();
        script_.functions.push_back(std::move(f));
    }

    // The declarators after a type, up to and with the ';'.
    StmtPtr declaration(TypeName type) {
        auto s = std::make_unique<Stmt>();
        s->kind = StmtKind::Decl;
        s->pos = type.pos;
        s->type = std::move(type);
        do {
            Declarator d;
            d.pos = peek().pos;
            d.name = identifier("a variable name");
            if (isPunct("["))
                refuse(peek().pos, notSupported("[] in a declaration"));
            if (accept("="))
                d.init = assignment();
            s->decls.push_back(std::move(d));
        } while (accept(","));
        expect(";");
        return s;
    }

    StmtPtr make(StmtKind kind, Pos pos) {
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

    StmtPtr statement() {
        const Nest nest(*this);
        const Token& t = peek();
        const Pos pos = t.pos;
        refuseWord(t);
        if (accept("{")) {
            auto s = make(StmtKind::Block, pos);
            while (!isPunct("}")) {
                if (peek().kind == Tok::End)
                    expected("'}'");
                s->body.push_back(statement());
            }
            next();
            return s;
        }
        if (accept(";"))
            return make(StmtKind::Empty, pos);
        if (t.kind == Tok::Ident) {
            const std::string w = t.text;
            if (w == "if") {
                next();
                auto s = make(StmtKind::If, pos);
                s->expr = condition();
                s->body.push_back(statement());
                if (isWord("else")) {
                    next();
                    s->body.push_back(statement());
                }
                return s;
            }
            if (w == "while") {
                next();
                auto s = make(StmtKind::While, pos);
                s->expr = condition();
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
                if (!isPunct(";"))
                    s->expr = expression();
                expect(";");
                return s;
            }
            if (w == "case" || w == "default")
                refuse(pos, shown(w) + " outside a switch");
            if (w == "else")
                refuse(pos, "'else' without 'if'");
            if (atDeclaration())
                return declaration(typeName());
        }
        auto s = make(StmtKind::Expr, pos);
        s->expr = expression();
        expect(";");
        return s;
    }

    StmtPtr forStatement(Pos pos) {
        next();
        auto s = make(StmtKind::For, pos);
        expect("(");
        if (!accept(";")) {
            if (atDeclaration()) {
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

    StmtPtr switchStatement(Pos pos) {
        next();
        auto s = make(StmtKind::Switch, pos);
        s->expr = condition();
        expect("{");
        while (!accept("}")) {
            if (peek().kind == Tok::End)
                expected("'}'");
            if (isWord("case") || isWord("default")) {
                CaseLabel label;
                label.pos = peek().pos;
                if (next().text == "case")
                    label.value = conditional();
                expect(":");
                label.at = s->body.size();
                s->cases.push_back(std::move(label));
                continue;
            }
            if (s->cases.empty())
                expected("'case' or 'default'");
            s->body.push_back(statement());
        }
        return s;
    }

    ExprPtr node(ExprKind kind, Pos pos) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = pos;
        return e;
    }

    ExprPtr expression() {
        ExprPtr e = assignment();
        if (isPunct(","))
            refuse(peek().pos, notSupported("the comma operator"));
        return e;
    }

    ExprPtr assignment() {
        const Nest nest(*this);
        ExprPtr lhs = conditional();
        for (const char* op : kAssignOps) {
            if (!isPunct(op))
                continue;
            const Pos pos = next().pos;
            if (lhs->kind != ExprKind::Var && lhs->kind != ExprKind::Index)
                refuse(pos, std::string("expected a variable or an element before '") + op + "'");
            auto e = node(ExprKind::Assign, pos);
            e->name = op;
            e->kids.push_back(std::move(lhs));
            e->kids.push_back(assignment());
            return e;
        }
        return lhs;
    }

    ExprPtr conditional() {
        ExprPtr c = binary(0);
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

    ExprPtr binary(std::size_t level) {
        if (level == kBinaryLevels.size())
            return unary();
        ExprPtr lhs = binary(level + 1);
        for (;;) {
            const char* op = nullptr;
            for (const char* o : kBinaryLevels[level]) {
                if (isPunct(o))
                    op = o;
            }
            if (!op)
                return lhs;
            const Pos pos = next().pos;
            auto e = node(ExprKind::Binary, pos);
            e->name = op;
            e->kids.push_back(std::move(lhs));
            e->kids.push_back(binary(level + 1));
            lhs = std::move(e);
        }
    }

    ExprPtr unary() {
        const Nest nest(*this);
        const Pos pos = peek().pos;
        for (const char* op : {"-", "+", "!", "~"}) {
            if (accept(op)) {
                auto e = node(ExprKind::Unary, pos);
                e->name = op;
                e->kids.push_back(unary());
                return e;
            }
        }
        for (const char* op : {"++", "--"}) {
            if (accept(op)) {
                auto e = node(ExprKind::IncDec, pos);
                e->name = op;
                e->prefix = true;
                e->kids.push_back(unary());
                if (e->kids[0]->kind != ExprKind::Var && e->kids[0]->kind != ExprKind::Index)
                    refuse(pos,
                           std::string("expected a variable or an element after '") + op + "'");
                return e;
            }
        }
        if (isPunct("(") && peek(1).kind == Tok::Ident && isTypeWord(peek(1).text) &&
            isPunct(")", 2)) {
            next();
            auto e = node(ExprKind::Cast, pos);
            e->cast.pos = peek().pos;
            e->cast.text = next().text;
            next();
            e->kids.push_back(unary());
            return e;
        }
        return postfix(primary());
    }

    ExprPtr postfix(ExprPtr e) {
        for (;;) {
            const Pos pos = peek().pos;
            if (accept("[")) {
                auto idx = node(ExprKind::Index, pos);
                idx->kids.push_back(std::move(e));
                idx->kids.push_back(expression());
                expect("]");
                e = std::move(idx);
            } else if (isPunct("++") || isPunct("--")) {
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

    ExprPtr primary() {
        const Token& t = peek();
        const Pos pos = t.pos;
        switch (t.kind) {
            case Tok::Int: {
                auto e = node(ExprKind::Int, pos);
                e->ival = next().ival;
                return e;
            }
            case Tok::Float: {
                auto e = node(ExprKind::Float, pos);
                e->fval = next().fval;
                return e;
            }
            case Tok::String: {
                auto e = node(ExprKind::String, pos);
                e->sval = next().text;
                // Adjacent literals are one text, as in C.
                while (peek().kind == Tok::String)
                    e->sval += next().text;
                return e;
            }
            case Tok::Char: {
                auto e = node(ExprKind::Char, pos);
                e->ival = next().ival;
                return e;
            }
            case Tok::Ident: {
                refuseWord(t);
                if (t.text == "TRUE" || t.text == "true" || t.text == "FALSE" ||
                    t.text == "false") {
                    auto e = node(ExprKind::Bool, pos);
                    e->ival = (next().text[0] | 0x20) == 't';
                    return e;
                }
                if (isKeyword(t.text) || isTypeWord(t.text))
                    expected("an expression");
                const std::string name = next().text;
                if (!accept("(")) {
                    auto e = node(ExprKind::Var, pos);
                    e->name = name;
                    return e;
                }
                auto e = node(ExprKind::Call, pos);
                e->name = name;
                if (!isPunct(")")) {
                    do {
                        e->kids.push_back(assignment());
                    } while (accept(","));
                }
                expect(")");
                return e;
            }
            case Tok::Punct:
                if (accept("(")) {
                    ExprPtr e = expression();
                    expect(")");
                    return e;
                }
                break;
            case Tok::End:
                break;
        }
        expected("an expression");
    }

    const std::vector<Token>& toks_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    Script script_;
};

}  // namespace

Script parse(const std::string& file, const std::string& text) {
    const Lexed lexed = lex(text);
    Script s = Parser(file, lexed).run();
    for (const Pos& p : lexed.uses) {
        s.warnings.push_back(file + ":" + std::to_string(p.line) + ":" + std::to_string(p.col) +
                             ": #uses is ignored: tarvo run loads no libraries of scripts");
    }
    return s;
}

}  // namespace host::ctrl
