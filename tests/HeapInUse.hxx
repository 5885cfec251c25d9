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

// Whether heapInUse sees the stand-in's allocations: not in the sanitizer builds, which
// allocate through their own heap (and under ASan keep nothing for reuse).
#if defined(__SANITIZE_THREAD__)
constexpr bool kHeapCounted = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kHeapCounted = false;
#else
constexpr bool kHeapCounted = pooling::kAllowed;
#endif
#else
constexpr bool kHeapCounted = pooling::kAllowed;
#endif

}  // namespace test
