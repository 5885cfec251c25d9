// The one memory budget of a script run: every form of the program's global operator new and
// delete, counting the heap's bytes (shared libraries resolve to these too).
#include "host/ctrl/MemoryBudget.hxx"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace host::ctrl::memory {
namespace {

// Signed: blocks from before the run may be freed during it.
std::atomic<std::ptrdiff_t> live{0};
std::atomic<std::size_t> cap{0};
std::atomic<bool> counting{false};
// Whether the last allocation that failed was refused by the limit (else the allocator failed).
std::atomic<bool> refused{false};
// Room for the error path once the allocator fails (a message, the unwinding, the output):
// held while counting, given back at the first failure.
constexpr std::size_t kReserve = 64 * 1024;
std::atomic<void*> reserve{nullptr};

void* take(std::size_t size, std::size_t align) noexcept {
    if (size == 0)
        size = 1;
    const bool on = counting.load(std::memory_order_relaxed);
    if (on) {
        const std::size_t limitNow = cap.load(std::memory_order_relaxed);
        const std::ptrdiff_t now = live.load(std::memory_order_relaxed);
        if (limitNow != 0 && now > 0 && static_cast<std::size_t>(now) + size > limitNow) {
            refused.store(true, std::memory_order_relaxed);
            return nullptr;
        }
    }
    void* p = align <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  // aligned_alloc wants a size that is a multiple of the alignment.
                  : std::aligned_alloc(align, (size + align - 1) / align * align);
    if (p && on)
        live.fetch_add(static_cast<std::ptrdiff_t>(malloc_usable_size(p)),
                       std::memory_order_relaxed);
    if (!p) {
        refused.store(false, std::memory_order_relaxed);
        std::free(reserve.exchange(nullptr));
    }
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
    if (counting.load(std::memory_order_relaxed))
        live.fetch_sub(static_cast<std::ptrdiff_t>(malloc_usable_size(p)),
                       std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

void start(std::size_t l) {
    live.store(0, std::memory_order_relaxed);
    cap.store(l, std::memory_order_relaxed);
    counting.store(true, std::memory_order_relaxed);
    if (!reserve.load())
        std::free(reserve.exchange(std::malloc(kReserve)));
}

void stop() {
    counting.store(false, std::memory_order_relaxed);
    cap.store(0, std::memory_order_relaxed);
    std::free(reserve.exchange(nullptr));
}

std::size_t liveBytes() {
    const std::ptrdiff_t now = live.load(std::memory_order_relaxed);
    return now > 0 ? static_cast<std::size_t>(now) : 0;
}

std::size_t limit() {
    return cap.load(std::memory_order_relaxed);
}

bool limitRefused() {
    return refused.load(std::memory_order_relaxed);
}

LimitScope::LimitScope(std::size_t l) : saved_(limit()) {
    cap.store(l, std::memory_order_relaxed);
}

LimitScope::~LimitScope() {
    cap.store(saved_, std::memory_order_relaxed);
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
