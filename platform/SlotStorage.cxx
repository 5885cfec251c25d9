// Per-thread reuse of the pointer blocks of dynamic arrays.
#include "SlotStorage.hxx"

#include <new>

#include "Pooling.hxx"

namespace {

constexpr bool kPooled = pooling::kAllowed;

constexpr std::size_t kSmallest = 8;
constexpr int kSizes = 8;  // 8, 16, ..., 1024 pointers
constexpr int kKeptPerSize = 4;
static_assert(kSmallest << (kSizes - 1) == slots::kLargestKept, "the sizes end at the largest");

// The library is linked with the programs that use it, so this lives in the static TLS block.
__attribute__((tls_model("initial-exec"))) thread_local pooling::ThreadKept<kSizes> kept;

// Gives a thread's kept blocks back to the heap when it exits.
void releaseKept() {
    kept.release();
}

// The size index of a block of n pointers; kSizes when n is beyond the kept sizes.
int sizeOf(std::size_t n) {
    int s = 0;
    while (s < kSizes && (kSmallest << s) < n)
        ++s;
    return s;
}

}  // namespace

namespace slots {

std::size_t capacityFor(std::size_t n) {
    const int s = kPooled ? sizeOf(n) : kSizes;
    return s == kSizes ? n : kSmallest << s;
}

Variable** allocate(std::size_t n) {
    const int s = kPooled ? sizeOf(n) : kSizes;
    if (s == kSizes)
        return static_cast<Variable**>(::operator new(n* slots::kSlotBytes));
    if (void* b = kept.sizes[s].take())
        return static_cast<Variable**>(b);
    return static_cast<Variable**>(::operator new((kSmallest << s) * slots::kSlotBytes));
}

void release(Variable** block, std::size_t n) noexcept {
    if (!block)
        return;
    const int s = kPooled ? sizeOf(n) : kSizes;
    if (s == kSizes || !kept.keep<releaseKept>(static_cast<std::size_t>(s), block, kKeptPerSize))
        ::operator delete(block);
}

}  // namespace slots
