// Per-thread reuse of the blocks of small values.
#include <new>

#include "Pooling.hxx"
#include "Variable.hxx"

namespace {

constexpr bool kPooled = pooling::kAllowed;

// Blocks are kept in sizes of 16, 32, 48 and 64 bytes; a larger value comes from the heap.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kSizes = 4;
static_assert(kGrain >= sizeof(pooling::KeptBlocks::Block), "a block holds its link");

// The most blocks a thread keeps of each size: of the smallest (the chars) enough for the
// longest sequence the library makes (255 records) several times over, of the others enough
// for the copy of a table of a thousand rows; about 200 KiB of the heap per thread at most.
constexpr int kMostKept[kSizes] = {4096, 1024, 1024, 1024};

// Each thread keeps the blocks of the values it deleted, up to kMostKept of each size, and makes
// new values from them; beyond that, and on a thread that is ending, a block goes back to the
// heap. A block freed on another thread than the one that made it joins that thread's blocks,
// which stay bounded alike, so values moving between threads cost no memory that is not given
// back. The library is loaded with the programs that use it, so this lives in the static TLS
// block, which spares a call to look it up on every value.
__attribute__((tls_model("initial-exec"))) thread_local pooling::ThreadKept<kSizes> kept;

void releaseKept() {
    kept.release();
}

// The size index of a value of size bytes, whose block holds (index + 1) * kGrain bytes; kSizes
// when no size keeps it.
std::size_t sizeIndex(std::size_t size) {
    return kPooled && size != 0 && size <= kGrain * kSizes ? (size - 1) / kGrain : kSizes;
}

}  // namespace

void* Variable::operator new(std::size_t size) {
    const std::size_t s = sizeIndex(size);
    if (s == kSizes)
        return ::operator new(size);
    if (void* p = kept.sizes[s].take())
        return p;
    return ::operator new((s + 1) * kGrain);
}

void Variable::operator delete(void* p, std::size_t size) noexcept {
    if (!p)
        return;
    const std::size_t s = sizeIndex(size);
    if (s == kSizes || !kept.keep<releaseKept>(s, p, kMostKept[s]))
        ::operator delete(p);
}
