// PLACEHOLDER until the egress subsystem lands: the reset call refuses every call.
#include "ext/oxTarvoExt.hxx"

Variable* oxTarvoExt::oxTarvoExt_makeResetSequence(ExecuteParamRec&) { return new DynVar(NOTYPE_VAR); }
