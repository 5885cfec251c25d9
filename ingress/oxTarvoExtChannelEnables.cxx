// Enable table to the enable matrix (units by channels) and the inhibit bits of the ingress control
// word.
#include "ingress/Ingress.hxx"

#include <BitVar.hxx>
#include <string>
#include <string_view>
#include <type_traits>

#include "ingress/TableFormats.hxx"
#include "seq/Geometry.hxx"
#include "tables/SettingsTable.hxx"

namespace {

using tarvo::ScanTarget;
using Matrix = bool[tarvo::kIngressUnits][tarvo::kChannelsPerUnit];

// The reader; kObserved: what it does is told to events.observer.
template <bool kObserved>
void readEnables(const DynVar& enbtab, Matrix& chenb, ingress_ctl_t& ingctl,
                 const tarvo::WalkEvents& events) {
    static_assert(std::extent_v<Matrix, 0> == tarvo::kIngressUnits &&
                      std::extent_v<Matrix, 1> == tarvo::kChannelsPerUnit,
                  "one cell per channel of the board");
    // The walk names a row's channel here and hands the same row to the step right after.
    std::uint32_t ing = 0;
    std::uint32_t ch = 0;
    std::conditional_t<kObserved, tarvo::ScanTrace, char> trace{};
    std::string_view element;
    const auto namesChannel = [&](const std::string& cs, std::size_t index) {
        const ScanTarget targets[] = {{ScanTarget::Kind::I32, nullptr, nullptr, &ing},
                                      {ScanTarget::Kind::I32, nullptr, nullptr, &ch}};
        tarvo::ScanTrace* traced = nullptr;
        if constexpr (kObserved) {
            trace = tarvo::ScanTrace{};
            traced = &trace;
        }
        const int assigned = tarvo::scanValue(cs, tarvo::kEnableElementFormat, targets,
                                              tarvo::kEnableElementFields, traced);
        // Compared as unsigned: a negative number is out of range too.
        const bool named = assigned == tarvo::kEnableElementFields && ing < tarvo::kIngressUnits &&
                           ch < tarvo::kChannelsPerUnit;
        if constexpr (kObserved) {
            element = cs;
            // ing and ch keep what an earlier row's scan gave them until this one assigns them.
            const std::uint32_t readIng = assigned >= 1 ? ing : 0;
            const std::uint32_t readCh = assigned >= 2 ? ch : 0;
            events.observer->enableRead(
                tarvo::RowRef{tarvo::TableReader::Enable, index, cs, {}},
                tarvo::EnableRead{assigned, readIng, readCh, named, &trace});
        }
        (void)index;
        return named;
    };
    tarvo::walkTableWith<kObserved>(
        enbtab, tarvo::TableKind::Enable, events, namesChannel, [&](const tarvo::TableRow& row) {
            tarvo::RowRef ref{tarvo::TableReader::Enable, 0, {}, {}};
            if constexpr (kObserved)
                ref = tarvo::RowRef{tarvo::TableReader::Enable, row.index, element, {}};
            if (!row.value || row.value->isA() != BIT_VAR) {
                if constexpr (kObserved)
                    events.observer->rowPassed(ref, tarvo::RowFate::ValueNotBit);
                return;
            }
            const bool enabled = static_cast<const BitVar*>(row.value)->getValue();
            chenb[ing][ch] = enabled;
            if constexpr (kObserved)
                events.observer->enableSet(ref, ing, ch, enabled);
            // A unit stays released once one of its channels was enabled.
            if (!enabled)
                return;
            ingctl.set<ingress_ctl_t::inhibit>(ingctl.get<ingress_ctl_t::inhibit>() & ~(1u << ing));
            if constexpr (kObserved) {
                const tarvo::FieldDesc& f = tarvo::fieldOf<ingress_ctl_t::inhibit>();
                events.observer->bitsSet(
                    ref, tarvo::BitsSet{
                             tarvo::RegId::ingress_ctl, &f,
                             static_cast<std::uint16_t>((1u << ing) << f.lo),
                             static_cast<std::uint16_t>(ingctl.get<ingress_ctl_t::inhibit>())});
            }
        });
}

}  // namespace

namespace tarvo {

void setChannelEnableArray(const DynVar& enbtab, bool (&chenb)[kIngressUnits][kChannelsPerUnit],
                           ingress_ctl_t& ingctl, ReadObserver* observer) {
    if (!observer) {
        readEnables<false>(enbtab, chenb, ingctl, WalkEvents{});
        return;
    }
    readEnables<true>(enbtab, chenb, ingctl, WalkEvents{observer, TableReader::Enable});
}

}  // namespace tarvo
