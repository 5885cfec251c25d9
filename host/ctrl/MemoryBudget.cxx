// The one memory budget of a script run: every form of the program's global operator new and
// delete, counting the heap's bytes (shared libraries resolve to these too).
#include "host/ctrl/MemoryBudget.hxx"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace host::ctrl::memory {
namespace {

// Signed: blocks from before the run may be freed during it. The thread that runs the script
// counts in runLive, which only it writes, so that its count is a plain add and no locked
// instruction; any other thread that allocates or frees while the script runs (the platform's
// and the extension's own code may start threads) counts in otherLive. The budget is their sum.
std::atomic<std::ptrdiff_t> runLive{0};
std::atomic<std::ptrdiff_t> otherLive{0};
std::atomic<std::size_t> cap{0};
std::atomic<bool> counting{false};
__attribute__((tls_model("initial-exec"))) thread_local bool runThread = false;
// Whether the last allocation that failed was refused by the limit (else the allocator failed).
std::atomic<bool> refused{false};
// Room for the error path once the allocator fails (a message, the unwinding, the output):
// held while counting, given back at the first failure.
constexpr std::size_t kReserve = 64 * 1024;
std::atomic<void*> reserve{nullptr};

std::ptrdiff_t liveNow() noexcept {
    return runLive.load(std::memory_order_relaxed) + otherLive.load(std::memory_order_relaxed);
}

// here: the calling thread is the run's (read once, before the heap's own calls).
void count(bool here, std::ptrdiff_t bytes) noexcept {
    if (here)
        runLive.store(runLive.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
    else
        otherLive.fetch_add(bytes, std::memory_order_relaxed);
}

void* take(std::size_t size, std::size_t align) noexcept {
    if (size == 0)
        size = 1;
    // The run's thread counts for as long as the run lasts, so it need not look at the flag.
    const bool here = runThread;
    const bool on = here || counting.load(std::memory_order_relaxed);
    if (on) {
        const std::size_t limitNow = cap.load(std::memory_order_relaxed);
        const std::ptrdiff_t now = liveNow();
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
        count(here, static_cast<std::ptrdiff_t>(malloc_usable_size(p)));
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
    const bool here = runThread;
    if (here || counting.load(std::memory_order_relaxed))
        count(here, -static_cast<std::ptrdiff_t>(malloc_usable_size(p)));
    std::free(p);
}

}  // namespace

void start(std::size_t l) {
    runThread = true;
    runLive.store(0, std::memory_order_relaxed);
    otherLive.store(0, std::memory_order_relaxed);
    cap.store(l, std::memory_order_relaxed);
    counting.store(true, std::memory_order_relaxed);
    if (!reserve.load())
        std::free(reserve.exchange(std::malloc(kReserve)));
}

void stop() {
    counting.store(false, std::memory_order_relaxed);
    cap.store(0, std::memory_order_relaxed);
    std::free(reserve.exchange(nullptr));
    runThread = false;
}

std::size_t liveBytes() {
    const std::ptrdiff_t now = liveNow();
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
