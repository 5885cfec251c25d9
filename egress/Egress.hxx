// Egress reset: the egress settings reader and the reset sequence built from it and the PROM.
#pragma once

#include <DynVar.hxx>
#include <Variable.hxx>

#include "seq/tarvo.hxx"

namespace tarvo {

class ReadObserver;

// Egress settings table to the egress control words and the event count of the image l1; given
// an observer, it is told what the reader does with each row (the library's calls give none).
void defaultEgressSettingsToReg(const DynVar& tab, l1map_t& l1, ReadObserver* observer = nullptr);

// Copies the PROM fields that the board takes at reset into the image l1; given an observer, it
// is told which bits each part of the PROM filled.
void copyPromToImage(const l1prom_map_t& prom, l1map_t& l1, ReadObserver* observer = nullptr);

// The reset sequence of the egress settings table and the PROM bytes; a new array that belongs
// to the caller, or null (and a line on stderr) when the PROM data is not 36 bytes.
Variable* makeResetSequence(const DynVar& tab, const DynVar& promData);

}  // namespace tarvo
