// Whether the stand-in may keep freed memory for reuse: not in the sanitizer builds, which must
// see every allocation on its own so that a use after delete or a leak is still found. And the
// per-thread stack of freed blocks that the stand-in's pools keep.
#pragma once

#include <new>

namespace pooling {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_LEAK__)
constexpr bool kAllowed = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer) || \
    __has_feature(memory_sanitizer)
constexpr bool kAllowed = false;
#else
constexpr bool kAllowed = true;
#endif
#else
constexpr bool kAllowed = true;
#endif

// A stack of freed blocks that one thread keeps for reuse, each block at least a pointer in
// size. Zero-initialised, so a thread_local of it runs no constructor on access.
struct KeptBlocks {
    struct Block {
        Block* next;
    };
    Block* head;
    int count;

    // A kept block, or null when none is kept.
    void* take() noexcept {
        Block* b = head;
        if (!b)
            return nullptr;
        head = b->next;
        --count;
        return b;
    }
    void keep(void* p) noexcept {
        auto* b = static_cast<Block*>(p);
        b->next = head;
        head = b;
        ++count;
    }
    // Gives every kept block back to the heap.
    void release() noexcept {
        while (Block* b = head) {
            head = b->next;
            ::operator delete(b);
        }
        count = 0;
    }
};

// Makes the calling thread run Release when it ends; call it once per thread, before the thread
// first keeps a block.
template <void (*Release)()>
void releaseAtThreadExit() {
    struct Reaper {
        Reaper() = default;
        Reaper(const Reaper&) = delete;
        Reaper& operator=(const Reaper&) = delete;
        ~Reaper() { Release(); }
    };
    static thread_local Reaper reaper;
    static_cast<void>(reaper);
}

}  // namespace pooling
