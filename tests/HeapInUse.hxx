// The heap that the process uses, as glibc's allocator counts it, for tests of what is kept.
#pragma once

#include <malloc.h>

#include <cstddef>

#include "platform/Pooling.hxx"

namespace test {

// The arenas' chunks in use and the chunks mapped on their own.
inline std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Whether heapInUse sees the stand-in's allocations: not in the sanitizer builds, which keep
// nothing for reuse and allocate through their own heap.
constexpr bool kHeapCounted = pooling::kAllowed;

}  // namespace test
