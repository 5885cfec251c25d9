// The base class of a CTRL extension. Its further virtual members, which the extension neither
// calls nor overrides, are not declared here.
#pragma once

#include "ExecuteParamRec.hxx"
#include "FunctionListRec.hxx"

class BaseExternHdl {
  public:
    BaseExternHdl(BaseExternHdl* nextHdl, PVSSulong funcCount, FunctionListRec* fnList);
    virtual const Variable* execute(ExecuteParamRec& param) = 0;
    virtual ~BaseExternHdl();
};
