// One row of an extension's function table.
#pragma once

#include "Variable.hxx"

struct FunctionListRec {
    VariableType retType;
    const char* name;
    const char* paramList;
    bool threadCallPossible;
};
