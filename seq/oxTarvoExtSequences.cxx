// Register-write sequences: records, the header step, the register-block dump, start and stop.
#include "seq/Sequences.hxx"

#include <CharVar.hxx>
#include <cstdio>

namespace tarvo {

void mailboxAppend(DynVar* dv, std::uint16_t addr, std::uint16_t data) {
    for (const std::uint8_t b : recordBytes(addr, data))
        dv->append(new CharVar(b));
}

bool recordsFit(std::uint32_t nreg, const char* caller) {
    if (nreg <= kMaxRecords)
        return true;
    std::fprintf(stderr, "%s: Too many records=%u\n", caller, static_cast<unsigned>(nreg));
    return false;
}

DynVar* finishSequence(DynVar* dv, const char* caller) {
    // Division drops a remainder, so dv must hold whole records and no header yet: 8 elements of
    // 4-byte records count as 2.
    const std::uint32_t nreg = dv->getArrayLength() / kRecordBytes;
    if (!recordsFit(nreg, caller)) {
        delete dv;
        return new DynVar(NOTYPE_VAR);
    }
    const auto header = headerBytes(nreg);
    // Each insert lands in front of the one before, so the header goes in last byte first to end
    // up in order: 0, then the count.
    for (auto b = header.rbegin(); b != header.rend(); ++b)
        dv->insertAsFirst(new CharVar(*b));
    return dv;
}

DynVar* getDCCcpc(const void* addr, std::uint32_t nreg) {
    // Checked before the image is read or an array allocated, so a refusal has nothing to free.
    if (nreg > kMaxRecords) {
        std::fprintf(stderr, "oxTarvoExt::getDCCcpc(): Too many records=%u\n",
                     static_cast<unsigned>(nreg));
        return new DynVar(NOTYPE_VAR);
    }
    const auto* caddr = static_cast<const unsigned char*>(addr);
    auto* dv = new DynVar(CHAR_VAR);
    for (const std::uint8_t b : headerBytes(nreg))
        dv->append(new CharVar(b));
    // The image starts at register 0 and must hold 2 * nreg bytes. Register 3 comes from bytes 6
    // and 7; 0x34 and 0x12 there give 0x1234.
    for (std::uint32_t n = 0; n < nreg; ++n) {
        // The image holds each register little-endian, as the record carries it.
        const auto data = static_cast<std::uint16_t>(unsigned{caddr[2 * std::size_t{n}]} |
                                                     unsigned{caddr[2 * std::size_t{n} + 1]} << 8u);
        mailboxAppend(dv, static_cast<std::uint16_t>(n), data);
    }
    return dv;
}

DynVar* makeRunSequence(std::int32_t regin, bool run) {
    egress_ctl_t ctl{};
    // Only the low 16 bits of regin count; -1 gives 0xFFFF.
    ctl.us = static_cast<std::uint16_t>(static_cast<std::uint32_t>(regin) & 0xFFFFu);
    // Start sets both bits and stop clears both; the other bits keep their values from regin.
    ctl.set<egress_ctl_t::tfc_decoder_reset_b>(run ? 1 : 0);
    ctl.set<egress_ctl_t::gbe_poll_enable>(run ? 1 : 0);

    auto* dv = new DynVar(CHAR_VAR);
    mailboxAppend(dv, kRegEgressCtl, ctl.us);
    return finishSequence(dv,
                          run ? "oxTarvoExt_makeStartSequence()" : "oxTarvoExt_makeStopSequence()");
}

}  // namespace tarvo
