// An argument expression of a CTRL call.
#pragma once

class CtrlThread;
class Variable;

class CtrlExpr {
  public:
    // Assumed of the platform beyond the listed interface
    const Variable* evaluate(CtrlThread* thread);  // evaluation is listed, not its name
};
