// The register-map document of the board, as Markdown and as one self-contained HTML page.
#pragma once

#include <string>

namespace host {

// Every register (number, name, span, kind, what reset writes, meaning), every word with a
// bit-field diagram and each field's meaning and key, every settings key, the mailbox commands
// and the PROM contents. The same input always gives the same text.
std::string registerMapMarkdown();

// The same document as an HTML page that needs no network and shows everything without script;
// the bit-field diagrams are tables of 16 columns, each word that a record writes with a field
// editor (its one inline script recomputes the value as the boxes change). Light and dark by the
// browser's colour scheme.
std::string registerMapHtml();

}  // namespace host
