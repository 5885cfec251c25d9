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

}  // namespace

namespace tarvo {

void setChannelEnableArray(const DynVar& enbtab, bool (&chenb)[kIngressUnits][kChannelsPerUnit],
                           ingress_ctl_t& ingctl) {
    using Matrix = std::remove_reference_t<decltype(chenb)>;
    static_assert(std::extent_v<Matrix, 0> == tarvo::kIngressUnits &&
                      std::extent_v<Matrix, 1> == tarvo::kChannelsPerUnit,
                  "one cell per channel of the board");
    // The walk names a row's channel here and hands the same row to the step right after.
    std::uint32_t ing = 0;
    std::uint32_t ch = 0;
    const auto namesChannel = [&ing, &ch](const std::string& cs) {
        const ScanTarget targets[] = {{ScanTarget::Kind::I32, nullptr, nullptr, &ing},
                                      {ScanTarget::Kind::I32, nullptr, nullptr, &ch}};
        if (tarvo::scanValue(cs, tarvo::kEnableElementFormat, targets, 2) < 2)
            return false;
        // Compared as unsigned: a negative number is out of range too.
        return ing < tarvo::kIngressUnits && ch < tarvo::kChannelsPerUnit;
    };
    tarvo::walkTable(
        enbtab, tarvo::TableKind::Enable, namesChannel, [&](const tarvo::TableRow& row) {
            if (!row.value || row.value->isA() != BIT_VAR)
                return;
            const bool enabled = static_cast<const BitVar*>(row.value)->getValue();
            chenb[ing][ch] = enabled;
            // A unit stays released once one of its channels was enabled.
            if (!enabled)
                return;
            ingctl.set<ingress_ctl_t::inhibit>(ingctl.get<ingress_ctl_t::inhibit>() & ~(1u << ing));
        });
}

}  // namespace tarvo
