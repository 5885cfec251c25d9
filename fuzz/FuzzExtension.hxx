// The extension object that the fuzz targets call, created once as the platform creates it.
#pragma once

#include <ConstExpr.hxx>
#include <CtrlThread.hxx>
#include <ExprList.hxx>

#include <initializer_list>
#include <memory>

#include "ext/oxTarvoExt.hxx"

namespace fuzzing {

inline oxTarvoExt& extension() {
    static const std::unique_ptr<oxTarvoExt> ext(static_cast<oxTarvoExt*>(newExternHdl(nullptr)));
    return *ext;
}

// The result of the extension's function funcNum with values as its arguments, which it takes.
inline std::unique_ptr<const Variable> execute(PVSSulong funcNum,
                                               std::initializer_list<Variable*> values) {
    ExprList args;
    for (Variable* v : values)
        args.append(new ConstExpr(v));
    CtrlThread thread;
    ExecuteParamRec param;
    param.funcNum = funcNum;
    param.args = &args;
    param.thread = &thread;
    return std::unique_ptr<const Variable>(extension().execute(param));
}

}  // namespace fuzzing
