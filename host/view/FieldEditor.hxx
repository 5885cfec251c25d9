// The field editor of a page's bit-field diagram: one number box per field, and the value and
// the record that writes it, kept up to date by a small inline script as the boxes change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "seq/BoardDescription.hxx"

namespace host {

// The register that a record of word w writes: the register that holds it, or the mailbox for
// a mailbox word; nothing for a word that no record writes (a PROM word).
std::optional<std::uint16_t> editedRegister(const tarvo::WordDesc& w);

// <form class="field-editor" data-register="15" data-reserved="0" data-header="01 00"> with one box
// per field (name, data-lo, data-width, the field's value in `value`) and the value ("0x0202
// (514)"), the record and the one-record sequence of `value` in <output> elements, written out in
// full so that the page shows them without its script. Reserved bits of `value` are kept as they
// are.
std::string fieldEditorHtml(const tarvo::WordDesc& w, std::uint16_t reg, std::uint16_t value);

// The style of the field editors.
extern const char* const kFieldEditorStyle;

// The script that recomputes a form's value, record and sequence as a box changes; a box whose
// text is no number that fits the field is marked and says the field's range instead.
extern const char* const kFieldEditorScript;

}  // namespace host
