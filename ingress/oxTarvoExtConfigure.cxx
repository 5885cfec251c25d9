// PLACEHOLDER until the ingress subsystem lands: the configure call refuses every call.
#include "ext/oxTarvoExt.hxx"

Variable* oxTarvoExt::oxTarvoExt_makeConfigureSequence(ExecuteParamRec&) { return new DynVar(NOTYPE_VAR); }
