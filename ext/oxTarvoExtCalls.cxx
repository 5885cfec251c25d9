// The five CTRL functions besides init and the builder members: each checks its argument count,
// evaluates its arguments on the calling thread and hands them to its subsystem's builder.
#include "ext/oxTarvoExt.hxx"

#include <IntegerVar.hxx>
#include <TextVar.hxx>

#include "egress/Egress.hxx"
#include "ext/CallArgs.hxx"
#include "ingress/Ingress.hxx"
#include "seq/Sequences.hxx"
#include "status/Status.hxx"

// Carries script calls from execute() to the free functions of namespace tarvo, holding the
// script's values in locals while a builder runs. A wrong argument count evaluates nothing and
// gives an empty array from the sequence functions, but null from the status request, which never
// has a value. Start and stop share one path and differ only in the run flag. The later members
// forward to functions of the same name.
Variable* oxTarvoExt::oxTarvoExt_unpackIngressStatus(ExecuteParamRec& param) {
    if (!hasArgCount(param, 1))
        return nullptr;
    TextVar dpe;
    CallArgs(param).nextInto(dpe);
    tarvo::requestIngressStatus(dpe);
    return nullptr;
}

Variable* oxTarvoExt::oxTarvoExt_makeConfigureSequence(ExecuteParamRec& param) {
    if (!hasArgCount(param, 4))
        return new DynVar(NOTYPE_VAR);
    DynVar tab(NOTYPE_VAR);
    DynVar enbtab(NOTYPE_VAR);
    DynVar masktab(NOTYPE_VAR);
    TextVar mode;
    CallArgs args(param);
    // These calls must follow the parameter order in fnList, since nextInto takes whichever
    // argument comes next; with the second and third swapped, enbtab would receive the mask rows.
    args.nextInto(tab);
    args.nextInto(enbtab);
    args.nextInto(masktab);
    args.nextInto(mode);
    return tarvo::makeConfigureSequence(tab, enbtab, masktab, mode);
}

Variable* oxTarvoExt::oxTarvoExt_makeResetSequence(ExecuteParamRec& param) {
    if (!hasArgCount(param, 2))
        return new DynVar(NOTYPE_VAR);
    DynVar tab(NOTYPE_VAR);
    DynVar promData(NOTYPE_VAR);
    CallArgs args(param);
    args.nextInto(tab);
    args.nextInto(promData);
    // An element that is no byte, such as 256, gives null here, not an empty array.
    return tarvo::makeResetSequence(tab, promData);
}

Variable* oxTarvoExt::oxTarvoExt_makeStartSequence(ExecuteParamRec& param) {
    return makeRunSequence(param, true);
}

Variable* oxTarvoExt::oxTarvoExt_makeStopSequence(ExecuteParamRec& param) {
    return makeRunSequence(param, false);
}

Variable* oxTarvoExt::makeRunSequence(ExecuteParamRec& param, bool run) {
    if (!hasArgCount(param, 1))
        return new DynVar(NOTYPE_VAR);
    // Keeps 0 when the argument evaluates to no value.
    IntegerVar regin(0);
    CallArgs(param).nextInto(regin);
    return tarvo::makeRunSequence(regin.getValue(), run);
}

void oxTarvoExt::mailboxAppend(DynVar* dv, std::uint16_t addr, std::uint16_t data) {
    // Without tarvo:: the name would find this member and call itself without end; the same holds
    // for the forwards below.
    tarvo::mailboxAppend(dv, addr, data);
}

DynVar* oxTarvoExt::getDCCcpc(const void* addr, std::uint32_t nreg) {
    return tarvo::getDCCcpc(addr, nreg);
}

DynVar* oxTarvoExt::finishSequence(DynVar* dv, const char* caller) {
    return tarvo::finishSequence(dv, caller);
}

void oxTarvoExt::defaultChannelSettingsToReg(const DynVar& tab, channel_ctl_t& ctl,
                                             bool aliceMode) {
    tarvo::defaultChannelSettingsToReg(tab, ctl, aliceMode);
}

void oxTarvoExt::setChannelEnableArray(const DynVar& enbtab,
                                       bool (&chenb)[tarvo::kIngressUnits][tarvo::kChannelsPerUnit],
                                       ingress_ctl_t& ingctl) {
    tarvo::setChannelEnableArray(enbtab, chenb, ingctl);
}

void oxTarvoExt::buildPixelMaskSequences(const DynVar& masktab, DynVar* maskddv) {
    tarvo::buildPixelMaskSequences(masktab, maskddv);
}

void oxTarvoExt::defaultEgressSettingsToReg(const DynVar& tab, l1map_t& l1) {
    // Registers are changed in place and bits without a matching key survive, so l1 must be
    // initialised beforehand.
    tarvo::defaultEgressSettingsToReg(tab, l1);
}
