// Mask table to the pixel-mask mailbox commands of each ingress unit.
#include "ingress/Ingress.hxx"

#include <TextVar.hxx>
#include <string>
#include <string_view>
#include <type_traits>

#include "ingress/TableFormats.hxx"
#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"
#include "seq/Sequences.hxx"
#include "tables/SettingsTable.hxx"

namespace {

using tarvo::ScanTarget;

static_assert(std::is_same_v<decltype(tarvo::PixelMaskCommand::words),
                             decltype(tarvo::mailbox::pixelMask(0, 0, 0))>,
              "a collected command holds exactly the words of a pixel-mask command");

// Adds the pixel-mask command of one mask text to masks; a text with fewer than four fields or
// naming no channel of the board adds nothing.
void collectMask(std::string_view maskTuple, std::vector<tarvo::PixelMaskCommand>& masks) {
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
    masks.push_back({ing, tarvo::mailbox::pixelMask(ch, addr, mask)});
}

}  // namespace

namespace tarvo {

void collectPixelMasks(const DynVar& masktab, std::vector<PixelMaskCommand>& masks) {
    masks.clear();
    tarvo::walkTable(
        masktab, tarvo::TableKind::Mask, [](const std::string&) { return true; },
        [&](const tarvo::TableRow& row) {
            const DynVar* list = asDyn(row.value);
            if (!list)
                return;
            const DynVar& maskList = *list;
            const PVSSulong nmask = maskList.getArrayLength();
            for (PVSSulong k = 1; k <= nmask; ++k) {
                const Variable* item = lookThrough(maskList[k]);
                if (!item || item->isA() != TEXT_VAR)
                    continue;
                collectMask(static_cast<const TextVar*>(item)->getValue(), masks);
            }
        });
}

void buildPixelMaskSequences(const DynVar& masktab, DynVar* maskddv) {
    std::vector<PixelMaskCommand> masks;
    collectPixelMasks(masktab, masks);
    DynVar* lists[tarvo::kIngressUnits];
    for (DynVar*& list : lists) {
        list = new DynVar(CHAR_VAR);
        maskddv->append(list);
    }
    for (const PixelMaskCommand& m : masks) {
        for (std::uint16_t w : m.words)
            tarvo::mailboxAppend(lists[m.unit], tarvo::kRegIngressMbx, w);
    }
}

}  // namespace tarvo
