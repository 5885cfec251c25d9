// Base class of a CTRL extension: holds its function table and the next handler of the chain.
#pragma once

#include "ExecuteParamRec.hxx"
#include "FunctionListRec.hxx"

class CtrlThread;
class ExprList;
class Variable;

class PLATFORM_API BaseExternHdl {
  public:
    BaseExternHdl(BaseExternHdl* nextHdl, PVSSulong funcCount, const FunctionListRec fnList[]);
    BaseExternHdl(const BaseExternHdl&) = delete;
    BaseExternHdl& operator=(const BaseExternHdl&) = delete;

    // Runs the function of row param.funcNum; the caller owns the result (null: no value).
    virtual const Variable* execute(ExecuteParamRec& param) = 0;
    virtual ~BaseExternHdl();

    // The row of the function called name, or -1 when this handler has none of that name.
    PLATFORM_HOST_ONLY virtual int getFuncNum(const char* name) const;
    PLATFORM_HOST_ONLY virtual PVSSulong getFunctionCount() const { return funcCount_; }
    // Calls the function called name on this handler, or on the next handler of the chain
    // when this one has no such function. Returns null when no handler has it; found tells
    // which case it was.
    virtual const Variable* execute(const char* name, ExprList* args, void* clientData,
                                    CtrlThread* thread, bool* found = nullptr);

    // Row i of the table; null outside 0 to getFunctionCount() - 1.
    PLATFORM_HOST_ONLY const FunctionListRec* getFunction(PVSSulong row) const;
    PLATFORM_HOST_ONLY BaseExternHdl* getNextHdl() const { return nextHdl_; }

  private:
    BaseExternHdl* nextHdl_;
    PVSSulong funcCount_;
    const FunctionListRec* fnList_;
};
