// Register-write sequences: records, the header step, the register-block dump, start and stop.
#pragma once

#include <DynVar.hxx>
#include <cstdint>

#include "seq/tarvo.hxx"

namespace tarvo {

// Appends one register-write record (register, 0, data low, data high) to dv.
void mailboxAppend(DynVar* dv, std::uint16_t addr, std::uint16_t data);

// A complete register-block dump of nreg registers of the image at addr, header included.
// More registers than one count byte holds give an empty array and a line on stderr.
DynVar* getDCCcpc(const void* addr, std::uint32_t nreg);

// Whether nreg records fit the header's count; if not, one line naming caller goes to stderr,
// the same line the header step writes when it refuses a sequence.
bool recordsFit(std::uint32_t nreg, const char* caller);

// The header step: puts the record count and 0 in front of the records of dv and returns dv.
// A count above 255 cannot be sent: dv is deleted, one line naming caller goes to stderr, and
// a new empty array is returned instead.
DynVar* finishSequence(DynVar* dv, const char* caller);

// The one-record sequence of start (run) or stop from the register 15 value regin.
DynVar* makeRunSequence(std::int32_t regin, bool run);

}  // namespace tarvo
