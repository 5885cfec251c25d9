// The reset sequence: all 32 egress registers from the egress settings and the PROM contents.
#include "egress/Egress.hxx"

#include <CharVar.hxx>
#include <IntegerVar.hxx>
#include <cstdio>
#include <cstring>
#include <optional>

#include "seq/BoardDescription.hxx"
#include "seq/Sequences.hxx"
#include "tables/CallValues.hxx"
#include "tables/ReadObserver.hxx"

namespace {

constexpr std::int32_t kByteMax = 255;

// The byte that a PROM element stands for: a char, or an integer from 0 to 255, also inside
// an anytype. None for anything else.
std::optional<std::uint8_t> promByte(const Variable* element) {
    const Variable* v = tarvo::lookThrough(element);
    if (!v)
        return std::nullopt;
    if (v->isA() == CHAR_VAR)
        return static_cast<const CharVar*>(v)->getValue();
    if (v->isA() != INTEGER_VAR)
        return std::nullopt;
    const std::int32_t i = static_cast<const IntegerVar*>(v)->getValue();
    if (i < 0 || i > kByteMax)
        return std::nullopt;
    return static_cast<std::uint8_t>(i);
}

// The part of the PROM that the reset copies into register `to`.
constexpr const tarvo::PromFieldDesc& promFieldCopiedTo(tarvo::RegId to) {
    for (const tarvo::PromFieldDesc& p : tarvo::kPromFields) {
        if (p.copiedTo == to)
            return p;
    }
    return tarvo::kPromFields[0];
}

// Tells the observer that the PROM filled `bits` of the register `to` (of each register of a
// field over several); the copy without an observer tells nothing.
template <bool kObserved>
void tellCopied(tarvo::ReadObserver* observer, tarvo::RegId to, const tarvo::FieldDesc* field,
                std::uint16_t bits) {
    if constexpr (kObserved)
        observer->promCopied(promFieldCopiedTo(to), tarvo::BitsSet{to, field, bits, 0});
}

// The settings own every other bit of register 15, so only the two polarity bits are touched
// there.
template <bool kObserved>
void copyProm(const l1prom_map_t& prom, l1map_t& l1, tarvo::ReadObserver* observer) {
    using tarvo::RegId;
    constexpr std::uint16_t kWhole = 0xFFFF;
    std::memcpy(l1.macdst.uc, prom.macdst.uc, sizeof l1.macdst.uc);
    tellCopied<kObserved>(observer, RegId::macdst, nullptr, kWhole);
    std::memcpy(l1.macsrc.uc, prom.macsrc.uc, sizeof l1.macsrc.uc);
    tellCopied<kObserved>(observer, RegId::macsrc, nullptr, kWhole);
    std::memcpy(l1.ipdst.uc, prom.ipdst.uc, sizeof l1.ipdst.uc);
    tellCopied<kObserved>(observer, RegId::ipdst, nullptr, kWhole);
    std::memcpy(l1.ipsrc.uc, prom.ipsrc.uc, sizeof l1.ipsrc.uc);
    tellCopied<kObserved>(observer, RegId::ipsrc, nullptr, kWhole);
    l1.l1_id = prom.logicalId;
    tellCopied<kObserved>(observer, RegId::l1_id, nullptr, kWhole);
    l1.mep_max_fragment = prom.mep_max_fragment;
    tellCopied<kObserved>(observer, RegId::mep_max_fragment, nullptr, kWhole);
    l1.ip_ttl = prom.ip_ttl;
    tellCopied<kObserved>(observer, RegId::ip_ttl, nullptr, kWhole);
    l1.ip_protocol = prom.ip_protocol;
    tellCopied<kObserved>(observer, RegId::ip_protocol, nullptr, kWhole);
    l1.mep_hwm = prom.mep_hwm;
    tellCopied<kObserved>(observer, RegId::mep_hwm, nullptr, kWhole);
    l1.tfc_latency = prom.tfc_latency;
    tellCopied<kObserved>(observer, RegId::tfc_latency, nullptr, kWhole);
    const std::uint8_t throttle = prom.throttle.uc;
    l1.egress_ctl.set<egress_ctl_t::tfc_throttle_0_polarity>(
        (throttle & prom_throttle_t::tfc_throttle_0_polarity) != 0);
    l1.egress_ctl.set<egress_ctl_t::tfc_throttle_1_polarity>(
        (throttle & prom_throttle_t::tfc_throttle_1_polarity) != 0);
    if constexpr (kObserved) {
        for (const tarvo::FieldDesc* f : {&tarvo::fieldOf<egress_ctl_t::tfc_throttle_0_polarity>(),
                                          &tarvo::fieldOf<egress_ctl_t::tfc_throttle_1_polarity>()})
            tellCopied<true>(observer, tarvo::RegId::egress_ctl, f, f->mask());
    }
}

}  // namespace

namespace tarvo {

void copyPromToImage(const l1prom_map_t& prom, l1map_t& l1, ReadObserver* observer) {
    if (!observer) {
        copyProm<false>(prom, l1, nullptr);
        return;
    }
    copyProm<true>(prom, l1, observer);
}

Variable* makeResetSequence(const DynVar& tab, const DynVar& promData) {
    l1map_t l1;
    std::memset(&l1, 0, sizeof l1);
    defaultEgressSettingsToReg(tab, l1);

    const PVSSulong promDataLength = promData.getArrayLength();
    if (promDataLength != kPromBytes) {
        std::fprintf(stderr, "oxTarvoExt_makeResetSequence(): Wrong PROM data length=%d\n",
                     static_cast<int>(promDataLength));
        return nullptr;
    }

    // A script may hand the PROM over as integers; a value that is no byte must not be
    // truncated into one, so the call is refused like a wrong length.
    std::uint8_t uc[kPromBytes];
    for (PVSSulong k = 0; k < kPromBytes; ++k) {
        const std::optional<std::uint8_t> b = promByte(promData[k + 1]);
        if (!b) {
            std::fprintf(stderr, "oxTarvoExt_makeResetSequence(): Wrong PROM data at element %d\n",
                         static_cast<int>(k + 1));
            return nullptr;
        }
        uc[k] = *b;
    }
    l1prom_map_t prom;
    std::memcpy(&prom, uc, sizeof prom);
    copyProm<false>(prom, l1, nullptr);

    return getDCCcpc(&l1, kEgressRegisters);
}

}  // namespace tarvo
