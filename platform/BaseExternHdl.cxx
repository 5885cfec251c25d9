// Base class of a CTRL extension: function table look-up and the handler chain.
#include "BaseExternHdl.hxx"

#include <cstring>

#include "ExecuteParamRec.hxx"

// Looks a function up by name and runs it by its row number, passing the call along the chain when
// the name is not in this table. A null table counts as zero rows, so no look-up touches it.
BaseExternHdl::BaseExternHdl(BaseExternHdl* nextHdl, PVSSulong funcCount,
                             const FunctionListRec fnList[])
    : nextHdl_(nextHdl), funcCount_(fnList ? funcCount : 0), fnList_(fnList) {}

BaseExternHdl::~BaseExternHdl() = default;

int BaseExternHdl::getFuncNum(const char* name) const {
    if (!name)
        return -1;
    // Names must match exactly, case included; of two rows with one name the first wins, and rows
    // without a name are passed over.
    for (PVSSulong i = 0; i < funcCount_; ++i) {
        if (fnList_[i].name && std::strcmp(fnList_[i].name, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

const Variable* BaseExternHdl::execute(const char* name, ExprList* args, void* clientData,
                                       CtrlThread* thread, bool* found) {
    const int row = getFuncNum(name);
    if (row < 0) {
        // found is left to the handler that ends the search.
        if (nextHdl_)
            return nextHdl_->execute(name, args, clientData, thread, found);
        if (found)
            *found = false;
        return nullptr;
    }
    if (found)
        *found = true;
    ExecuteParamRec param;
    param.funcNum = static_cast<PVSSulong>(row);
    param.args = args;
    param.thread = thread;
    param.clientData = clientData;
    return execute(param);
}

const FunctionListRec* BaseExternHdl::getFunction(PVSSulong row) const {
    return row < funcCount_ ? &fnList_[row] : nullptr;
}
