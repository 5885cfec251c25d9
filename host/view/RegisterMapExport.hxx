// The register map for other tools: one JSON document and one C header, both made from the
// board description alone.
#pragma once

#include <string>

namespace host {

// Every register, word, field, settings key, mailbox command and PROM field with its number,
// place and meaning, as one JSON document (docs/register-map.schema.json describes it).
std::string registerMapJson();

// A header for C and C++ of #define constants: register numbers and counts, the shift, width and
// mask of every field, the PROM offsets, the mailbox command types and the sequence sizes, and
// X-macro lists of the registers and fields. The same input always gives the same text.
std::string registerMapCHeader();

}  // namespace host
