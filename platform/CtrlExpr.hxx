// An argument expression of a CTRL call, evaluated on the calling thread.
#pragma once

#include "PlatformApi.hxx"

class CtrlThread;
class Variable;

class PLATFORM_API CtrlExpr {
  public:
    virtual ~CtrlExpr();
    // The expression's value; never null. The expression keeps ownership.
    virtual const Variable* evaluate(CtrlThread* thread) const = 0;
};
