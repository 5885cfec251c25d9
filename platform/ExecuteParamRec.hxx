// The record that the platform passes to an extension for one CTRL call.
#pragma once

#include "PlatformApi.hxx"

class ExprList;
class CtrlThread;

struct ExecuteParamRec {
    PVSSulong funcNum = 0;         // row of the called function in the handler's table
    ExprList* args = nullptr;      // argument expressions; null when the call has none
    CtrlThread* thread = nullptr;  // the calling thread
    void* clientData = nullptr;
};
