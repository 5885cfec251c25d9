// The extension class: entry points, function table, dispatch and the call counter.
#include "ext/oxTarvoExt.hxx"

#include <CtrlThread.hxx>
#include <IntegerVar.hxx>
#include <cstdio>

namespace {
// Nothing changes the table; it is not const since the base class takes a plain pointer to it.
FunctionListRec fnList[] = {
    {INTEGER_VAR, "oxTarvoExt_init", "()", false},
    {NO_VAR, "oxTarvoExt_unpackIngressStatus", "(TextVar dpe)", false},
    {DYNCHAR_VAR, "oxTarvoExt_makeConfigureSequence",
     "(DynVar tab, DynVar enbtab, DynVar masktab, string mode)", false},
    {DYNCHAR_VAR, "oxTarvoExt_makeResetSequence", "(DynVar tab, DynVar promData)", false},
    {DYNCHAR_VAR, "oxTarvoExt_makeStartSequence", "(IntegerVar regin)", false},
    {DYNCHAR_VAR, "oxTarvoExt_makeStopSequence", "(IntegerVar regin)", false},
};

using CBfn_t = Variable* (oxTarvoExt::*)(ExecuteParamRec&);

const CBfn_t fns[] = {
    &oxTarvoExt::oxTarvoExt_init,
    &oxTarvoExt::oxTarvoExt_unpackIngressStatus,
    &oxTarvoExt::oxTarvoExt_makeConfigureSequence,
    &oxTarvoExt::oxTarvoExt_makeResetSequence,
    &oxTarvoExt::oxTarvoExt_makeStartSequence,
    &oxTarvoExt::oxTarvoExt_makeStopSequence,
};

constexpr PVSSulong kFunctionCount = sizeof fnList / sizeof fnList[0];
static_assert(sizeof fns / sizeof fns[0] == kFunctionCount, "fnList and fns run in parallel");

int init_count = 0;
}  // namespace

oxTarvoExt::oxTarvoExt(BaseExternHdl* nextHdl, PVSSulong funcCount, FunctionListRec table[])
    : BaseExternHdl(nextHdl, funcCount, table) {
    std::printf("oxTarvoExt ctrl extensions loaded\n");
    std::fflush(stdout);
}

oxTarvoExt::~oxTarvoExt() = default;

const Variable* oxTarvoExt::execute(ExecuteParamRec& param) {
    // A row the table does not have is no call of ours: the caller's errors stay as they are.
    if (param.funcNum >= kFunctionCount) {
        std::fprintf(stderr, "oxTarvoExt::execute(): Unknown function number=%d\n",
                     static_cast<int>(param.funcNum));
        return nullptr;
    }
    if (param.thread)
        param.thread->clearLastError();
    return (this->*fns[param.funcNum])(param);
}

Variable* oxTarvoExt::oxTarvoExt_init(ExecuteParamRec&) {
    ++init_count;
    std::fprintf(stderr, "oxTarvoExt_init() entered. Count = %d\n", init_count);
    return new IntegerVar(0);
}

BaseExternHdl* newExternHdl(BaseExternHdl* nextHdl) {
    return new oxTarvoExt(nextHdl, kFunctionCount, fnList);
}

const char* getVersionString() {
    return "308000.320";
}
