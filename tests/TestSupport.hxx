// Helpers shared by the unit tests: building calls and tables, rendering sequences.
#pragma once

#include <AnyTypeVar.hxx>
#include <BitVar.hxx>
#include <CharVar.hxx>
#include <ConstExpr.hxx>
#include <CtrlThread.hxx>
#include <DpIdentifierVar.hxx>
#include <DynVar.hxx>
#include <ExecuteParamRec.hxx>
#include <ExprList.hxx>
#include <IntegerVar.hxx>
#include <TextVar.hxx>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace test {

// "01 00 0F 00" for a dynamic array of chars; "<null>" for no value; a non-char element
// shows as "??".
inline std::string hexOf(const Variable* v) {
    if (!v)
        return "<null>";
    if (!isDynType(v->isA()))
        return "<not a dyn>";
    const auto* dv = static_cast<const DynVar*>(v);
    std::string out;
    for (PVSSulong i = 1; i <= dv->getArrayLength(); ++i) {
        const Variable* e = (*dv)[i];
        char buf[4];
        if (e && e->isA() == CHAR_VAR) {
            std::snprintf(buf, sizeof buf, "%02X", static_cast<const CharVar*>(e)->getValue());
        } else {
            std::snprintf(buf, sizeof buf, "??");
        }
        if (!out.empty())
            out += ' ';
        out += buf;
    }
    return out;
}

// The argument list and thread of one CTRL call.
struct Call {
    ExprList args;
    CtrlThread thread;
    ExecuteParamRec param;

    explicit Call(PVSSulong funcNum, std::vector<Variable*> values = {}, bool withList = true) {
        for (Variable* v : values)
            args.append(new ConstExpr(v));
        param.funcNum = funcNum;
        param.args = withList ? &args : nullptr;
        param.thread = &thread;
    }
};

// A datapoint element of system 1, datapoint 7, wrapped as a table row carries it.
inline Variable* dpe(const std::string& element, SystemNumType sys = 1, DpIdentType dp = 7) {
    return new AnyTypeVar(new DpIdentifierVar(DpIdentifier(sys, dp, element)));
}

inline Variable* any(Variable* v) {
    return new AnyTypeVar(v);
}

// A table: row 1 is a header row, then the given rows.
inline DynVar* table(std::vector<DynVar*> rows) {
    auto* tab = new DynVar(NOTYPE_VAR);
    auto* header = new DynVar(NOTYPE_VAR);
    header->append(new TextVar("header"));
    tab->append(header);
    for (DynVar* r : rows)
        tab->append(r);
    return tab;
}

// A row of the given elements.
inline DynVar* row(std::vector<Variable*> elements) {
    auto* r = new DynVar(NOTYPE_VAR);
    for (Variable* e : elements)
        r->append(e);
    return r;
}

// A settings row: element, value text and a format list holding fmt.
inline DynVar* settingsRow(const std::string& element, const std::string& value,
                           const std::string& fmt = "%s") {
    auto* fmtList = new DynVar(TEXT_VAR);
    fmtList->append(new TextVar(fmt));
    return row({dpe(element), any(new TextVar(value)), any(fmtList)});
}

// A dynamic array of chars holding bytes.
inline DynVar* bytes(const std::vector<int>& values) {
    auto* dv = new DynVar(CHAR_VAR);
    for (int b : values)
        dv->append(new CharVar(static_cast<std::uint8_t>(b)));
    return dv;
}

}  // namespace test
