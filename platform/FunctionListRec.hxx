// One row of an extension's function table, as the CTRL interpreter learns of it.
#pragma once

#include "VariableType.hxx"

struct FunctionListRec {
    VariableType retType;     // type code of the result
    const char* name;         // the CTRL function name
    const char* paramList;    // a description of the parameters, for people
    bool threadCallPossible;  // may the function run outside the CTRL thread
};
