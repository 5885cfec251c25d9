// The Tarvo board CTRL extension: one handler class serving six CTRL functions. Its members
// check and evaluate a call's arguments and hand them to the builders of the subsystems.
#pragma once

#include <BaseExternHdl.hxx>
#include <DynVar.hxx>
#include <cstdint>

#include "seq/Geometry.hxx"
#include "seq/tarvo.hxx"
#include "status/Status.hxx"

#define TARVO_EXPORT extern "C" __attribute__((visibility("default")))

class Variable;

class oxTarvoExt : public BaseExternHdl {
  public:
    oxTarvoExt(BaseExternHdl* nextHdl, PVSSulong funcCount, FunctionListRec fnList[]);

    // Clears the caller's last errors and runs the member of row param.funcNum. A row outside
    // the table writes one line to stderr and gives no value, leaving the caller's errors.
    const Variable* execute(ExecuteParamRec& param) override;
    using BaseExternHdl::execute;  // the call by name stays the platform's own
    ~oxTarvoExt() override;

    // The six CTRL functions; each result is new and belongs to the caller (null: no value).
    Variable* oxTarvoExt_init(ExecuteParamRec& param);
    Variable* oxTarvoExt_unpackIngressStatus(ExecuteParamRec& param);
    Variable* oxTarvoExt_makeConfigureSequence(ExecuteParamRec& param);
    Variable* oxTarvoExt_makeResetSequence(ExecuteParamRec& param);
    Variable* oxTarvoExt_makeStartSequence(ExecuteParamRec& param);
    Variable* oxTarvoExt_makeStopSequence(ExecuteParamRec& param);

    // Appends one register-write record (register, 0, data low, data high) to dv.
    void mailboxAppend(DynVar* dv, std::uint16_t addr, std::uint16_t data);
    // A complete register-block dump of nreg registers of the image at addr, header included.
    // More registers than one count byte holds give an empty array and a line on stderr.
    DynVar* getDCCcpc(const void* addr, std::uint32_t nreg);
    // The header step: puts the record count and 0 in front of the records of dv and returns
    // dv. A count above 255 cannot be sent: dv is deleted, one line naming caller goes to
    // stderr, and a new empty array is returned instead.
    DynVar* finishSequence(DynVar* dv, const char* caller);

    // The four readers only read their tables, which may be the call's own arguments.
    // Channel settings table to channel control word (ALICE mode forces the mode bits).
    void defaultChannelSettingsToReg(const DynVar& tab, channel_ctl_t& ctl, bool aliceMode);
    // Enable table to the enable matrix (units by channels); clears the inhibit bit of each unit in
    // use.
    void setChannelEnableArray(const DynVar& enbtab,
                               bool (&chenb)[tarvo::kIngressUnits][tarvo::kChannelsPerUnit],
                               ingress_ctl_t& ingctl);
    // Mask table to four per-ingress lists of pixel-mask records, appended to maskddv.
    void buildPixelMaskSequences(const DynVar& masktab, DynVar* maskddv);
    // Egress settings table to registers 15, 18 and 19 of the image l1.
    void defaultEgressSettingsToReg(const DynVar& tab, l1map_t& l1);

    // Receives the answer of a status request and logs its first value.
    using OxTarvo_WaitForAnswer = tarvo::OxTarvo_WaitForAnswer;

  private:
    // Builds the one-record sequence of start or stop from the call's argument.
    Variable* makeRunSequence(ExecuteParamRec& param, bool run);
};

TARVO_EXPORT BaseExternHdl* newExternHdl(BaseExternHdl* nextHdl);
TARVO_EXPORT const char* getVersionString();
