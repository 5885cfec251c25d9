// The raw floors: each call's result bytes built from plain inputs by straight-line code, with
// no value objects, into one std::vector<uint8_t>.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/BenchInputs.hxx"

namespace bench {

using Bytes = std::vector<std::uint8_t>;

// The start (run true) or stop sequence for regin.
Bytes floorRun(std::int32_t regin, bool run);
// The reset sequence; empty when the PROM is not 36 bytes.
Bytes floorReset(const ResetInput& in);
// The configure sequence; empty when it would hold more than 255 records.
Bytes floorConfigure(const ConfigureInput& in);

}  // namespace bench
