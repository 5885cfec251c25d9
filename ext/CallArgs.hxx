// Argument handling shared by the CTRL functions: the count test and evaluation in call order.
#pragma once

#include <CtrlExpr.hxx>
#include <DynVar.hxx>
#include <ExecuteParamRec.hxx>
#include <ExprList.hxx>
#include <TextVar.hxx>

#include "tables/CallValues.hxx"

// True when the call has an argument list of exactly n arguments.
inline bool hasArgCount(const ExecuteParamRec& param, PVSSulong n) {
    return param.args != nullptr && param.args->getNumberOfItems() == n;
}

// Evaluates the call's arguments one after the other on the calling thread.
class CallArgs {
  public:
    explicit CallArgs(ExecuteParamRec& param) : param_(param) {}

    // The next argument's value, owned by the expression; null when there is none.
    const Variable* next() {
        if (!param_.args)
            return nullptr;
        CtrlExpr* expr = started_ ? param_.args->getNext() : param_.args->getFirst();
        started_ = true;
        return expr ? expr->evaluate(param_.thread) : nullptr;
    }

    // Assigns the next argument to the local value, which converts it; with no argument
    // left the local keeps its empty value.
    template <class V>
    void nextInto(V& local) {
        if (const Variable* v = next())
            local = *v;
    }

    // The next argument as a dynamic array that the caller only reads: the argument's own
    // array when it is one (also inside an anytype), read in place, since the expression keeps
    // its value for the whole call; otherwise the argument converted into local, as nextInto
    // does. Either way the elements are those that a copy would hold, without copying them.
    const DynVar& nextDyn(DynVar& local) {
        const Variable* v = next();
        if (const DynVar* inner = tarvo::asDyn(tarvo::lookThrough(v)))
            return *inner;
        if (v)
            local = *v;
        return local;
    }

    // The next argument as a text that the caller only reads: the argument's own text when it is
    // one (also inside an anytype), read in place; otherwise the argument converted into local,
    // as nextInto does.
    const TextVar& nextText(TextVar& local) {
        const Variable* v = next();
        const Variable* inner = tarvo::lookThrough(v);
        if (inner && inner->isA() == TEXT_VAR)
            return *static_cast<const TextVar*>(inner);
        if (v)
            local = *v;
        return local;
    }

  private:
    ExecuteParamRec& param_;
    bool started_ = false;
};
