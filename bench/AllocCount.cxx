// Replaces every form of global operator new and delete in the benchmark program to count heap
// allocations; shared libraries resolve to these too, so the platform's are counted as well.
#include "bench/AllocCount.hxx"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Both counters are constant-initialised, so allocations made by static constructors before main
// are already counted.
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> bytes{0};

// Shared by the throwing and nothrow forms of new. The request is counted before memory is asked
// for, so one that fails is in the totals too, and failure comes back as null. An align of 0
// stands for a request without explicit alignment.
void* counted(std::size_t size, std::size_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
    // malloc(0) may return null, which countedOrThrow would take for exhausted memory. The byte
    // total has already been given the requested 0.
    if (size == 0)
        size = 1;
    // The plain forms, with align 0, end here. Larger alignments go on to the rounding below: 100
    // bytes at alignment 64 become (100 + 63) / 64 * 64 = 128, while the total still grew by 100.
    if (align <= alignof(std::max_align_t))
        return std::malloc(size);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

// The forms of new without nothrow must not return null, so failure becomes an exception here.
void* countedOrThrow(std::size_t size, std::size_t align) {
    void* p = counted(size, align);
    if (!p)
        throw std::bad_alloc();
    return p;
}
}  // namespace

namespace bench {
// The two loads are separate, so an allocation on another thread can fall between them. Callers
// measure a stretch of code by subtracting two results.
AllocTotals allocTotals() {
    return {allocations.load(std::memory_order_relaxed), bytes.load(std::memory_order_relaxed)};
}
}  // namespace bench

void* operator new(std::size_t size) {
    return countedOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
    return countedOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size, 0);
}
void* operator new(std::size_t size, std::align_val_t al) {
    return countedOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al) {
    return countedOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return counted(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return counted(size, static_cast<std::size_t>(al));
}

// Memory from malloc and from aligned_alloc is both released with free, so the sized, aligned and
// nothrow forms below can ignore their extra arguments. Deleting does not lower the totals.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
