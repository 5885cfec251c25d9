// The one memory budget of a script run: every form of the program's global operator new and
// delete, counting the heap's bytes (shared libraries resolve to these too).
#include "host/ctrl/MemoryBudget.hxx"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace host::ctrl::memory {
namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> cap{0};

void* take(std::size_t size, std::size_t align) noexcept {
    if (size == 0)
        size = 1;
    const std::size_t limitNow = cap.load(std::memory_order_relaxed);
    if (limitNow != 0 && live.load(std::memory_order_relaxed) + size > limitNow)
        return nullptr;
    void* p = align <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  // aligned_alloc wants a size that is a multiple of the alignment.
                  : std::aligned_alloc(align, (size + align - 1) / align * align);
    if (p)
        live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
    return p;
}

void* takeOrThrow(std::size_t size, std::size_t align) {
    void* p = take(size, align);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void give(void* p) noexcept {
    if (!p)
        return;
    live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

std::size_t liveBytes() {
    return live.load(std::memory_order_relaxed);
}

void setLimit(std::size_t l) {
    cap.store(l, std::memory_order_relaxed);
}

std::size_t limit() {
    return cap.load(std::memory_order_relaxed);
}

Unlimited::Unlimited() : saved_(limit()) {
    setLimit(0);
}

Unlimited::~Unlimited() {
    setLimit(saved_);
}

}  // namespace host::ctrl::memory

using host::ctrl::memory::give;
using host::ctrl::memory::take;
using host::ctrl::memory::takeOrThrow;

void* operator new(std::size_t size) {
    return takeOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
    return takeOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return take(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return take(size, 0);
}
void* operator new(std::size_t size, std::align_val_t al) {
    return takeOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al) {
    return takeOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return take(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return take(size, static_cast<std::size_t>(al));
}
void operator delete(void* p) noexcept {
    give(p);
}
void operator delete[](void* p) noexcept {
    give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    give(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    give(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    give(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    give(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    give(p);
}
