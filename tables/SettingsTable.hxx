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
#include "tables/SettingsKeys.hxx"
#include "tables/ValueScanner.hxx"

namespace tarvo {

// What a reader gets of one data row; everything in it belongs to the table.
struct TableRow {
    const DpIdentifier* dpid = nullptr;  // element 1, the row's datapoint element
    const Variable* value = nullptr;     // element 2, looked through (see rowElement)
    const TextVar* text = nullptr;       // settings tables: element 2 as a text
    const TextVar* format = nullptr;     // settings tables: the first entry of element 3
};

// The element text of an identifier: its text with system and datapoint numbers cleared,
// such as ".Ingress.Settings.Enable".
std::string elementText(const DpIdentifier& dpid);

// The element texts of one row after another. The cleared copy of the identifier and the
// text are kept from row to row, so that a walk does not build them anew for every row.
class ElementText {
  public:
    // The element text of dpid, valid until the next call.
    const std::string& of(const DpIdentifier& dpid);

  private:
    DpIdentifier copy_;
    std::string text_;
};

// The element text from its last '.' to its end, the '.' included; empty when it has none.
std::string_view suffixOf(std::string_view elementText);

// Scans the row's value text with its format into the targets; the number assigned.
inline int scanRow(const TableRow& row, const ScanTarget* targets, std::size_t count) {
    return scanValue(row.text->getValue(), row.format->getValue(), targets, count);
}

// The element of a row at a position counted from 1, looked through when it is an anytype.
// Null when the row has no such element; the wrapper itself when it wraps nothing.
const Variable* rowElement(const DynVar& row, PVSSulong index);

enum class TableKind {
    Settings,  // rows of identifier, value text and format list
    Enable,    // rows of identifier and bit; the element text is judged before element 2
    Mask,      // rows of identifier and a list of mask texts; the identifier is not used
};

// Walks rows 2 to n of tab in order (row 1 is never read). A missing or empty row, a row
// without element 2 and a settings row without element 3 end the walk. A row that is not
// a list, whose element 1 is not an identifier (in every kind of table), that `accept`
// refuses (called with the element text before element 2 is taken), or whose elements are
// not of the table kind's types (a settings row needs a text value and a list that begins
// with a text) is passed over. Every other row goes to `step`. The table is only read, row by
// row by position, so it may be the caller's own argument.
template <class Accept, class Step>
void walkTable(const DynVar& tab, TableKind kind, Accept accept, Step step) {
    const PVSSulong n = tab.getArrayLength();
    ElementText text;
    for (PVSSulong i = 2; i <= n; ++i) {
        const Variable* next = tab[i];
        if (!next)
            return;
        const DynVar* rowVar = asDyn(lookThrough(next));
        if (!rowVar)
            continue;
        const DynVar& row = *rowVar;
        if (row.getArrayLength() == 0)
            return;

        TableRow r;
        const Variable* id = rowElement(row, 1);
        if (!id || id->isA() != DPIDENTIFIER_VAR)
            continue;
        r.dpid = &static_cast<const DpIdentifierVar*>(id)->getValue();
        if (kind == TableKind::Enable && !accept(text.of(*r.dpid)))
            continue;

        if (row.getArrayLength() < 2)
            return;
        r.value = rowElement(row, 2);
        if (kind == TableKind::Settings) {
            if (row.getArrayLength() < 3)
                return;
            const Variable* fmtList = rowElement(row, 3);
            if (!r.value || r.value->isA() != TEXT_VAR)
                continue;
            const DynVar* fmts = asDyn(fmtList);
            if (!fmts)
                continue;
            const Variable* fmt = lookThrough((*fmts)[1]);
            if (!fmt || fmt->isA() != TEXT_VAR)
                continue;
            r.text = static_cast<const TextVar*>(r.value);
            r.format = static_cast<const TextVar*>(fmt);
        }
        step(r);
    }
}

// A keyed reader's walk over a settings table: `step` gets each well-formed row with its
// suffix.
template <class Step>
void walkSettings(const DynVar& tab, Step step) {
    ElementText text;
    walkTable(
        tab, TableKind::Settings, [](const std::string&) { return true; },
        [&](const TableRow& r) { step(r, suffixOf(text.of(*r.dpid))); });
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

// Reads a row that matched `key` with the row's format into the key's destinations and sets the
// key's fields of `word` by its sense (the whole word for a number key without a field). A
// field whose destination the scan did not assign keeps its value; false when the scan
// assigned nothing.
bool readKey(const SettingsKeyDesc& key, const TableRow& row, std::uint16_t& word);

// Reads the row's value with its format into one text buffer, which starts zeroed; false when
// the scan assigned nothing, so that the key changes nothing.
inline bool readText(const TableRow& row, char (&cval)[kScanTextSize]) {
    std::memset(cval, 0, kScanTextSize);
    const ScanTarget target{ScanTarget::Kind::Text, cval};
    return scanRow(row, &target, 1) >= 1;
}

}  // namespace tarvo
