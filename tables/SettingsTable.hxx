// The walk over the rows of a table that a CTRL script passes, shared by all four readers.
#pragma once

#include <AnyTypeVar.hxx>
#include <DpIdentifier.hxx>
#include <DpIdentifierVar.hxx>
#include <DynVar.hxx>
#include <TextVar.hxx>
#include <cstring>
#include <string>
#include <string_view>

#include "tables/CallValues.hxx"
#include "tables/ReadObserver.hxx"
#include "tables/SettingsKeys.hxx"
#include "tables/ValueScanner.hxx"

namespace tarvo {

// What a reader gets of one data row; everything in it belongs to the table.
struct TableRow {
    const DpIdentifierVar* id = nullptr;  // element 1, the row's datapoint element
    const Variable* value = nullptr;      // element 2, looked through (see rowElement)
    const TextVar* text = nullptr;        // settings tables: element 2 as a text
    const TextVar* format = nullptr;      // settings tables: the first entry of element 3
    std::size_t index = 0;                // its position in the table; set in observed walks only
};

// The element texts of one row after another: an identifier's text with system and datapoint
// numbers cleared, such as ".Ingress.Settings.Enable". A walk makes its own and the cleared copy
// of the identifier is kept from row to row; both go with the walk, so a call keeps nothing.
class ElementText {
  public:
    // The element text of the identifier that id holds, valid until the next call.
    const std::string& of(const DpIdentifierVar& id);

  private:
    DpIdentifier copy_;
    std::string text_;
};

// The element text from its last '.' to its end, the '.' included; empty when it has none.
inline std::string_view suffixOf(std::string_view elementText) {
    const void* dot =
        elementText.empty() ? nullptr : memrchr(elementText.data(), '.', elementText.size());
    if (!dot)
        return {};
    const auto at = static_cast<std::size_t>(static_cast<const char*>(dot) - elementText.data());
    return elementText.substr(at);
}

// Scans the row's value text with its format into the targets; the number assigned.
inline int scanRow(const TableRow& row, const ScanTarget* targets, std::size_t count,
                   ScanTrace* trace = nullptr) {
    return scanCString(row.text->getValue(), row.format->getValue(), targets, count, trace);
}

// The element at a position counted from 1 of a row of `length` elements, looked through when
// it is an anytype. Null when the row has no such element; the wrapper itself when it wraps
// nothing.
inline const Variable* rowElement(const DynVar& row, PVSSulong length, PVSSulong index) {
    if (index > length)
        return nullptr;
    const Variable* e = row[index];
    if (!e)
        return nullptr;
    const Variable* inner = lookThrough(e);
    return inner ? inner : e;
}

enum class TableKind {
    Settings,  // rows of identifier, value text and format list
    Enable,    // rows of identifier and bit; the element text is judged before element 2
    Mask,      // rows of identifier and a list of mask texts; the identifier is not used
};

// Reads row i of tab up to its identifier, the point where the enable table judges the element
// text: Take means that the row is a list whose element 1 is an identifier, now in r.id, and
// the row itself in rowOut; readRowAfterElement reads the rest.
inline RowFate readRowElement(const DynVar& tab, PVSSulong i, const DynVar*& rowOut, TableRow& r) {
    const Variable* next = tab[i];
    if (!next)
        return RowFate::Missing;
    const DynVar* row = asDyn(lookThrough(next));
    if (!row)
        return RowFate::NotAList;
    const PVSSulong length = row->getArrayLength();
    if (length == 0)
        return RowFate::Empty;
    const Variable* id = rowElement(*row, length, 1);
    if (!id || id->isA() != DPIDENTIFIER_VAR)
        return RowFate::NoIdentifier;
    r.id = static_cast<const DpIdentifierVar*>(id);
    rowOut = row;
    return RowFate::Take;
}

// Reads the elements after element 1 of a row that readRowElement took.
inline RowFate readRowAfterElement(const DynVar& row, TableKind kind, TableRow& r) {
    const PVSSulong length = row.getArrayLength();
    if (length < 2)
        return RowFate::NoValue;
    r.value = rowElement(row, length, 2);
    if (kind != TableKind::Settings)
        return RowFate::Take;
    if (length < 3)
        return RowFate::NoFormat;
    if (!r.value || r.value->isA() != TEXT_VAR)
        return RowFate::ValueNotText;
    const DynVar* fmts = asDyn(rowElement(row, length, 3));
    if (!fmts)
        return RowFate::FormatNotList;
    const Variable* fmt = lookThrough((*fmts)[1]);
    if (!fmt || fmt->isA() != TEXT_VAR)
        return RowFate::FormatNotText;
    r.text = static_cast<const TextVar*>(r.value);
    r.format = static_cast<const TextVar*>(fmt);
    return RowFate::Take;
}

// Where the events of one observed walk go: the observer and the reader that walks.
struct WalkEvents {
    ReadObserver* observer = nullptr;
    TableReader reader = TableReader::Channel;
    // The element texts of the rows that the events name, kept for the walk alone.
    mutable ElementText text{};

    // The row at position i of a walk, with its element text when it has an identifier; the
    // text is valid until the next row's.
    RowRef rowAt(std::size_t i, const TableRow& r) const {
        RowRef ref{reader, i, {}, {}};
        if (r.id)
            ref.element = text.of(*r.id);
        return ref;
    }
    void passed(std::size_t i, const TableRow& r, RowFate why) const {
        observer->rowPassed(rowAt(i, r), why);
    }
};

// The walk of walkTable; kObserved: each row that does not reach the step is told to
// events.observer, and each row that does carries its position.
template <bool kObserved, class Accept, class Step>
void walkTableWith(const DynVar& tab, TableKind kind, const WalkEvents& events, Accept accept,
                   Step step) {
    const PVSSulong n = tab.getArrayLength();
    ElementText text;
    for (PVSSulong i = 2; i <= n; ++i) {
        TableRow r;
        const DynVar* row = nullptr;
        RowFate read = readRowElement(tab, i, row, r);
        if (read == RowFate::Take && kind == TableKind::Enable &&
            !accept(text.of(*r.id), std::size_t{i}))
            read = RowFate::NotAccepted;
        if (read == RowFate::Take)
            read = readRowAfterElement(*row, kind, r);
        if constexpr (kObserved) {
            r.index = i;
            if (read != RowFate::Take)
                events.passed(i, r, read);
        }
        if (endsWalk(read))
            return;
        if (read == RowFate::Take)
            step(r);
    }
}

// Walks rows 2 to n of tab in order (row 1 is never read). A missing or empty row, a row
// without element 2 and a settings row without element 3 end the walk. A row that is not
// a list, whose element 1 is not an identifier (in every kind of table), that `accept`
// refuses (called with the element text and the row's position before element 2 is taken), or
// whose elements are
// not of the table kind's types (a settings row needs a text value and a list that begins
// with a text) is passed over. Every other row goes to `step`. The table is only read, row by
// row by position, so it may be the caller's own argument.
template <class Accept, class Step>
void walkTable(const DynVar& tab, TableKind kind, Accept accept, Step step) {
    walkTableWith<false>(tab, kind, WalkEvents{}, accept, step);
}

// The walk over a settings table (whose rows are judged by nothing but their elements), with
// the same rows in the same order as walkTable. Rows are read a few at a time before their steps
// run: the reads of one row do not wait for another's, so the values of several rows are
// fetched from memory at once. Observed, rows are read one at a time, so that the events of
// each row come in table order.
template <bool kObserved, class Step>
void walkSettingsTableWith(const DynVar& tab, const WalkEvents& events, Step step) {
    constexpr std::size_t kBatch = kObserved ? 1 : 8;
    const PVSSulong n = tab.getArrayLength();
    TableRow batch[kBatch];
    PVSSulong i = 2;
    while (i <= n) {
        std::size_t taken = 0;
        bool ended = false;
        for (; i <= n && taken < kBatch; ++i) {
            const DynVar* row = nullptr;
            TableRow& r = batch[taken];
            if constexpr (kObserved)
                r = TableRow{};
            RowFate read = readRowElement(tab, i, row, r);
            if (read == RowFate::Take)
                read = readRowAfterElement(*row, TableKind::Settings, r);
            if constexpr (kObserved) {
                r.index = i;
                if (read != RowFate::Take)
                    events.passed(i, r, read);
            }
            if (endsWalk(read)) {
                ended = true;
                break;
            }
            if (read == RowFate::Take)
                ++taken;
        }
        for (std::size_t k = 0; k < taken; ++k)
            step(batch[k]);
        if (ended)
            return;
    }
}

template <class Step>
void walkSettingsTable(const DynVar& tab, Step step) {
    walkSettingsTableWith<false>(tab, WalkEvents{}, step);
}

// A keyed reader's walk over a settings table: `step` gets each well-formed row with its
// suffix.
template <class Step>
void walkSettings(const DynVar& tab, Step step) {
    ElementText text;
    walkSettingsTable(tab, [&](const TableRow& r) { step(r, suffixOf(text.of(*r.id))); });
}

// A keyed reader: each well-formed row, in table order, goes to `apply` with the first key that
// equals its whole suffix; a suffix that matches no key changes nothing.
template <class Apply>
void applySettings(const DynVar& tab, KeyTable keys, Apply apply) {
    walkSettings(tab, [&](const TableRow& row, std::string_view dpel) {
        if (const SettingsKeyDesc* k = findKey(keys, dpel))
            apply(*k, row);
    });
}

// applySettings told to events.observer: rows passed over, suffixes that match no key, keys
// matched; `apply` gets the row as the events name it too.
template <class Apply>
void applySettingsObserved(const DynVar& tab, KeyTable keys, const WalkEvents& events,
                           Apply apply) {
    ElementText text;
    walkSettingsTableWith<true>(tab, events, [&](const TableRow& r) {
        const std::string& cs = text.of(*r.id);
        const RowRef ref{events.reader, r.index, cs, suffixOf(cs)};
        const SettingsKeyDesc* k = findKey(keys, ref.suffix);
        if (!k) {
            events.observer->noKey(ref);
            return;
        }
        events.observer->keyMatched(ref, *k);
        apply(*k, r, ref);
    });
}

// Reads a row that matched `key` with the row's format into the key's destinations and sets the
// key's fields of `word` by its sense (the whole word for a number key without a field). A
// field whose destination the scan did not assign keeps its value; false when the scan
// assigned nothing.
bool readKey(const SettingsKeyDesc& key, const TableRow& row, std::uint16_t& word);

// readKey, telling events.observer what the row's format read (keyRead), what it cut and which
// bits it set, in `reg` (none for the channel control word).
bool readKeyObserved(const SettingsKeyDesc& key, const TableRow& row, std::uint16_t& word,
                     const WalkEvents& events, const RowRef& ref);

// Reads the row's value with its format into one text buffer, which starts zeroed; false when
// the scan assigned nothing, so that the key changes nothing.
inline bool readText(const TableRow& row, char (&cval)[kScanTextSize]) {
    std::memset(cval, 0, kScanTextSize);
    const ScanTarget target{ScanTarget::Kind::Text, cval};
    return scanRow(row, &target, 1) >= 1;
}

}  // namespace tarvo
