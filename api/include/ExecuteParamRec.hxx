// The platform's record of one CTRL call.
#pragma once

#include "Variable.hxx"

class CtrlThread;
class ExprList;

struct ExecuteParamRec {
    PVSSulong funcNum;   // the row of the called function
    ExprList* args;      // the argument expressions; possibly null
    CtrlThread* thread;  // the calling thread
};
