// PLACEHOLDER until the status subsystem lands: the status call gives no value.
#include "ext/oxTarvoExt.hxx"

Variable* oxTarvoExt::oxTarvoExt_unpackIngressStatus(ExecuteParamRec&) { return nullptr; }
oxTarvoExt::OxTarvo_WaitForAnswer::~OxTarvo_WaitForAnswer() = default;
void oxTarvoExt::OxTarvo_WaitForAnswer::callBack(DpMsgAnswer&) {}
