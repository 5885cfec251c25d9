// Heap allocation counts of the benchmark program, kept by its replaced global operator new.
#pragma once

#include <cstdint>

namespace bench {

// Allocations and bytes requested through any form of global operator new since start.
struct AllocTotals {
    std::uint64_t allocations = 0;
    std::uint64_t bytes = 0;
};

AllocTotals allocTotals();

}  // namespace bench
