// Whether the stand-in may keep freed memory for reuse: not in the sanitizer builds, which must
// see every allocation on its own so that a use after delete or a leak is still found. And the
// per-thread stack of freed blocks that the stand-in's pools keep.
#pragma once

#include <cstddef>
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

// The blocks one thread keeps, in n sizes, and the state of its exit. Zero-initialised, like the
// stacks in it.
template <std::size_t N>
struct ThreadKept {
    KeptBlocks sizes[N];
    bool registered;  // the thread's exit gives its blocks back
    bool closed;      // the thread is exiting: blocks go straight back to the heap

    // Keeps p among the blocks of size s, unless most of them are kept already or the thread is
    // ending: false, and p is the caller's to give back to the heap. Release is the function
    // that runs release() on this thread's instance when the thread ends.
    template <void (*Release)()>
    bool keep(std::size_t s, void* p, int most) noexcept {
        if (closed || sizes[s].count >= most)
            return false;
        if (!registered) {
            registered = true;
            releaseAtThreadExit<Release>();
        }
        sizes[s].keep(p);
        return true;
    }
    // Gives every kept block back to the heap; from then on nothing is kept.
    void release() noexcept {
        closed = true;
        for (KeptBlocks& blocks : sizes)
            blocks.release();
    }
};

}  // namespace pooling
