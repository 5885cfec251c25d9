// Mask table to the pixel-mask mailbox records of each ingress unit.
#include "ingress/Ingress.hxx"

#include <TextVar.hxx>
#include <string>
#include <string_view>

#include "ingress/TableFormats.hxx"
#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"
#include "seq/Sequences.hxx"
#include "tables/SettingsTable.hxx"

namespace {

using tarvo::ScanTarget;

// Appends the three mailbox records of one mask text to the list of its ingress; a text
// with fewer than four fields or naming no channel of the board adds nothing.
void appendMask(std::string_view maskTuple, DynVar* (&lists)[tarvo::kIngressUnits]) {
    std::uint32_t ing = 0;
    std::uint32_t ch = 0;
    std::uint16_t addr = 0;
    std::uint16_t mask = 0;
    const ScanTarget targets[] = {{ScanTarget::Kind::I32, nullptr, nullptr, &ing},
                                  {ScanTarget::Kind::I32, nullptr, nullptr, &ch},
                                  {ScanTarget::Kind::U16, nullptr, &addr},
                                  {ScanTarget::Kind::U16, nullptr, &mask}};
    if (tarvo::scanValue(maskTuple, tarvo::kMaskTextFormat, targets, tarvo::kMaskTextFields) <
        tarvo::kMaskTextFields)
        return;
    // Compared as unsigned: a negative number is out of range too.
    if (ing >= tarvo::kIngressUnits || ch >= tarvo::kChannelsPerUnit)
        return;

    for (std::uint16_t w : tarvo::mailbox::pixelMask(ch, addr, mask))
        tarvo::mailboxAppend(lists[ing], tarvo::kRegIngressMbx, w);
}

}  // namespace

namespace tarvo {

void buildPixelMaskSequences(const DynVar& masktab, DynVar* maskddv) {
    DynVar* lists[tarvo::kIngressUnits];
    for (DynVar*& list : lists) {
        list = new DynVar(CHAR_VAR);
        maskddv->append(list);
    }
    tarvo::walkTable(
        masktab, tarvo::TableKind::Mask, [](const std::string&) { return true; },
        [&](const tarvo::TableRow& row) {
            const DynVar* masks = asDyn(row.value);
            if (!masks)
                return;
            const DynVar& maskList = *masks;
            const PVSSulong nmask = maskList.getArrayLength();
            for (PVSSulong k = 1; k <= nmask; ++k) {
                const Variable* item = lookThrough(maskList[k]);
                if (!item || item->isA() != TEXT_VAR)
                    continue;
                appendMask(static_cast<const TextVar*>(item)->getValue(), lists);
            }
        });
}

}  // namespace tarvo
