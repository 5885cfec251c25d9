// The argument list of a CTRL call.
#pragma once

#include "CtrlExpr.hxx"
#include "Variable.hxx"

class ExprList {
  public:
    PVSSulong getNumberOfItems();
    // The argument expressions in call order; null after the last.
    CtrlExpr* getFirst();
    CtrlExpr* getNext();
};
