// A value made from its fields for people (the explanation, the record and its sequence) and for
// programs (JSON).
#pragma once

#include <string>

#include "host/model/Encode.hxx"

namespace host {

// The explanation as explainText gives it, then "record: 0F 00 02 02 (register 15 egress_ctl,
// value 0x0202)", a note on where a mailbox data word goes, and "sequence: 01 00 0F 00 02 02",
// the hex text that decode reads.
std::string encodeText(const Encoded& e);

// The object of explainJson with "record" (one record as decode's JSON gives it) and "sequence"
// (the hex text of the whole sequence) added, and "note" for a mailbox data word.
std::string encodeJson(const Encoded& e);

}  // namespace host
