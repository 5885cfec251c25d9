// Mask table to the pixel-mask mailbox commands of each ingress unit.
#include "ingress/Ingress.hxx"

#include <TextVar.hxx>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ingress/TableFormats.hxx"
#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"
#include "seq/Sequences.hxx"
#include "tables/SettingsTable.hxx"

namespace {

using tarvo::ScanTarget;

// Turns the mask table into mailbox commands: walkTableWith hands over the rows, collectMasks goes
// through each row's list of texts, and collectMask scans one text into unit, channel, address and
// pattern and appends the command words with their unit number. The two templates exist in an
// observed and an unobserved form, and collectPixelMasks picks one by whether an observer was
// given. Both forms collect the same commands, since the observer is only told what happened.
// buildPixelMaskSequences then sorts the flat result into one list per ingress unit.
static_assert(std::is_same_v<decltype(tarvo::PixelMaskCommand::words),
                             decltype(tarvo::mailbox::pixelMask(0, 0, 0))>,
              "a collected command holds exactly the words of a pixel-mask command");

// Tells the observer of a mask text's number (conversion `at`) that reaches its field without
// some of its bits: what the text wrote, as the conversion read it, and what the field keeps.
void cutToField(const tarvo::WalkEvents& events, const tarvo::RowRef& ref,
                const tarvo::ScanTrace& trace, std::size_t at, std::uint16_t stored,
                const tarvo::FieldDesc& field) {
    const tarvo::ScanTrace::Assigned& a = trace.assigned[at];
    // With keptBits at 0 the trace's own reading is not used and the stored value takes its place.
    // A reading up to field.max() fits and is not reported; a field 4 bits wide, for example,
    // would keep 0x5 of 0x25.
    const std::uint64_t read = a.keptBits != 0 ? a.read : stored;
    if (read <= field.max())
        return;
    events.observer->valueCut(
        ref, tarvo::ValueCut{tarvo::ValueCut::By::Field, &field, at, a.written, read,
                             stored & field.max(), field.width});
}

// Adds the pixel-mask command of one mask text to masks; a text with fewer than four fields or
// naming no channel of the board adds nothing. kObserved: what became of the text, and the
// address and pattern bits that their fields cut, are told to events.observer.
template <bool kObserved>
void collectMask(std::string_view maskTuple, std::vector<tarvo::PixelMaskCommand>& masks,
                 const tarvo::WalkEvents& events, const tarvo::RowRef& ref, std::size_t item) {
    std::uint32_t ing = 0;
    std::uint32_t ch = 0;
    std::uint16_t addr = 0;
    std::uint16_t mask = 0;
    const ScanTarget targets[] = {{ScanTarget::Kind::I32, nullptr, nullptr, &ing},
                                  {ScanTarget::Kind::I32, nullptr, nullptr, &ch},
                                  {ScanTarget::Kind::U16, nullptr, &addr},
                                  {ScanTarget::Kind::U16, nullptr, &mask}};
    // The unobserved form gets a mere char here, so it builds no trace, and traced stays null for
    // scanValue.
    std::conditional_t<kObserved, tarvo::ScanTrace, char> trace{};
    tarvo::ScanTrace* traced = nullptr;
    if constexpr (kObserved)
        traced = &trace;
    const int assigned = tarvo::scanValue(maskTuple, tarvo::kMaskTextFormat, targets,
                                          tarvo::kMaskTextFields, traced);
    // Compared as unsigned: a negative number is out of range too.
    tarvo::MaskFate fate = tarvo::MaskFate::Taken;
    // The count has to be tested first: ing and ch start at 0, so a text that ends early could
    // otherwise pass as a mask for unit 0, channel 0.
    if (assigned < tarvo::kMaskTextFields)
        fate = tarvo::MaskFate::TooFewFields;
    else if (ing >= tarvo::kIngressUnits || ch >= tarvo::kChannelsPerUnit)
        fate = tarvo::MaskFate::OutsideMatrix;
    if constexpr (kObserved) {
        events.observer->maskRead(
            ref, tarvo::MaskRead{item, maskTuple, fate, assigned, ing, ch, addr, mask, &trace});
        if (fate == tarvo::MaskFate::Taken) {
            // 2 and 3 are the positions of addr and mask in targets, counted from 0; they pick the
            // matching entry of the trace.
            cutToField(events, ref, trace, 2, addr, tarvo::fieldOf<bits_t::address>());
            cutToField(events, ref, trace, 3, mask, tarvo::fieldOf<bits_t::pattern>());
        }
    }
    (void)events;
    (void)item;
    if (fate != tarvo::MaskFate::Taken)
        return;
    // Commands are kept in table order with the units mixed, so whoever sends them must go by the
    // unit number.
    masks.push_back({ing, tarvo::mailbox::pixelMask(ch, addr, mask)});
}

template <bool kObserved>
void collectMasks(const DynVar& masktab, std::vector<tarvo::PixelMaskCommand>& masks,
                  const tarvo::WalkEvents& events) {
    // The result replaces what the caller's vector held, also when the table yields no masks.
    masks.clear();
    tarvo::walkTableWith<kObserved>(
        masktab, tarvo::TableKind::Mask, events,
        [](const std::string&, std::size_t) { return true; },
        [&](const tarvo::TableRow& row) {
            // Unless observed, this blank reference is just passed along and never read.
            tarvo::RowRef ref{tarvo::TableReader::Mask, 0, {}, {}};
            if constexpr (kObserved)
                ref = events.rowAt(row.index, row);
            const DynVar* list = tarvo::asDyn(row.value);
            if (!list) {
                if constexpr (kObserved)
                    events.observer->rowPassed(ref, tarvo::RowFate::ValueNotList);
                return;
            }
            const DynVar& maskList = *list;
            const PVSSulong nmask = maskList.getArrayLength();
            // List positions count from 1, and the same k is reported as the item number. An entry
            // that is not a text is skipped on its own; the rest of the list is still read.
            for (PVSSulong k = 1; k <= nmask; ++k) {
                const Variable* item = tarvo::lookThrough(maskList[k]);
                if (!item || item->isA() != TEXT_VAR) {
                    if constexpr (kObserved) {
                        tarvo::MaskRead read;
                        read.item = k;
                        read.fate = tarvo::MaskFate::NotText;
                        events.observer->maskRead(ref, read);
                    }
                    continue;
                }
                collectMask<kObserved>(static_cast<const TextVar*>(item)->getValue(), masks, events,
                                       ref, k);
            }
        });
}

}  // namespace

namespace tarvo {

void collectPixelMasks(const DynVar& masktab, std::vector<PixelMaskCommand>& masks,
                       ReadObserver* observer) {
    if (!observer) {
        collectMasks<false>(masktab, masks, WalkEvents{});
        return;
    }
    collectMasks<true>(masktab, masks, WalkEvents{observer, TableReader::Mask});
}

void buildPixelMaskSequences(const DynVar& masktab, DynVar* maskddv) {
    std::vector<PixelMaskCommand> masks;
    collectPixelMasks(masktab, masks);
    DynVar* lists[tarvo::kIngressUnits];
    // The lists are made before any mask is looked at, so a unit without masks still has its empty
    // list and position in maskddv follows the unit number. The pointers are written through after
    // append, which relies on maskddv holding these very objects.
    for (DynVar*& list : lists) {
        list = new DynVar(CHAR_VAR);
        maskddv->append(list);
    }
    for (const PixelMaskCommand& m : masks) {
        // m.unit is a valid index because collectMask drops units from kIngressUnits up. Masks for
        // units 2, 0, 2 put the first and third command, in that order, into list 2.
        for (std::uint16_t w : m.words)
            tarvo::mailboxAppend(lists[m.unit], tarvo::kRegIngressMbx, w);
    }
}

}  // namespace tarvo
