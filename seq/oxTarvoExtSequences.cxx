// Register-write sequences: records, the header step, the register-block dump, start and stop.
#include "seq/Sequences.hxx"

#include <CharVar.hxx>
#include <cstdio>

namespace {
std::uint8_t lowByte(unsigned v) {
    return static_cast<std::uint8_t>(v & 0xFFu);
}
std::uint8_t highByte(unsigned v) {
    return static_cast<std::uint8_t>((v >> 8) & 0xFFu);
}
}  // namespace

namespace tarvo {

void mailboxAppend(DynVar* dv, std::uint16_t addr, std::uint16_t data) {
    dv->append(new CharVar(lowByte(addr)));
    dv->append(new CharVar(0));
    dv->append(new CharVar(lowByte(data)));
    dv->append(new CharVar(highByte(data)));
}

bool recordsFit(std::uint32_t nreg, const char* caller) {
    if (nreg <= kMaxRecords)
        return true;
    std::fprintf(stderr, "%s: Too many records=%u\n", caller, static_cast<unsigned>(nreg));
    return false;
}

DynVar* finishSequence(DynVar* dv, const char* caller) {
    const std::uint32_t nreg = dv->getArrayLength() / kRecordBytes;
    if (!recordsFit(nreg, caller)) {
        delete dv;
        return new DynVar(NOTYPE_VAR);
    }
    dv->insertAsFirst(new CharVar(0));
    dv->insertAsFirst(new CharVar(lowByte(nreg)));
    return dv;
}

DynVar* getDCCcpc(const void* addr, std::uint32_t nreg) {
    if (nreg > kMaxRecords) {
        std::fprintf(stderr, "oxTarvoExt::getDCCcpc(): Too many records=%u\n",
                     static_cast<unsigned>(nreg));
        return new DynVar(NOTYPE_VAR);
    }
    const auto* caddr = static_cast<const unsigned char*>(addr);
    auto* dv = new DynVar(CHAR_VAR);
    dv->append(new CharVar(lowByte(nreg)));
    dv->append(new CharVar(0));
    for (std::uint32_t n = 0; n < nreg; ++n) {
        dv->append(new CharVar(lowByte(n)));
        dv->append(new CharVar(0));
        dv->append(new CharVar(caddr[2 * std::size_t{n}]));
        dv->append(new CharVar(caddr[2 * std::size_t{n} + 1]));
    }
    return dv;
}

DynVar* makeRunSequence(std::int32_t regin, bool run) {
    egress_ctl_t ctl{};
    ctl.us = static_cast<std::uint16_t>(static_cast<std::uint32_t>(regin) & 0xFFFFu);
    ctl.set<egress_ctl_t::tfc_decoder_reset_b>(run ? 1 : 0);
    ctl.set<egress_ctl_t::gbe_poll_enable>(run ? 1 : 0);

    auto* dv = new DynVar(CHAR_VAR);
    mailboxAppend(dv, kRegEgressCtl, ctl.us);
    return finishSequence(dv,
                          run ? "oxTarvoExt_makeStartSequence()" : "oxTarvoExt_makeStopSequence()");
}

}  // namespace tarvo
