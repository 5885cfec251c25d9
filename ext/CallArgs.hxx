// Argument handling shared by the CTRL functions: the count test and evaluation in call order.
#pragma once

#include <CtrlExpr.hxx>
#include <ExecuteParamRec.hxx>
#include <ExprList.hxx>

// True when the call has an argument list of exactly n arguments.
inline bool hasArgCount(const ExecuteParamRec& param, PVSSulong n) {
    return param.args != nullptr && param.args->getNumberOfItems() == n;
}

// Evaluates the call's arguments one after the other on the calling thread. Each value is
// assigned to its local as soon as it is evaluated, before the next argument is: evaluating a
// later argument may change, replace or delete the value an earlier one gave.
class CallArgs {
  public:
    explicit CallArgs(ExecuteParamRec& param) : param_(param) {}

    // Evaluates the next argument and assigns its value to local (an IntegerVar, TextVar or
    // DynVar), which converts it; with no argument left the local keeps its value.
    template <class V>
    void nextInto(V& local) {
        if (!param_.args)
            return;
        CtrlExpr* expr = started_ ? param_.args->getNext() : param_.args->getFirst();
        started_ = true;
        if (!expr)
            return;
        if (const Variable* v = expr->evaluate(param_.thread))
            local = *v;
    }

  private:
    ExecuteParamRec& param_;
    bool started_ = false;
};
