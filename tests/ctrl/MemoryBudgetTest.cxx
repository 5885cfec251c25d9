// The memory budget of a run counts the heap of every thread, whichever thread frees a block.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <thread>

#include "host/ctrl/MemoryBudget.hxx"

namespace memory = host::ctrl::memory;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Stops counting however the test ends.
struct Counting {
    explicit Counting(std::size_t limit) { memory::start(limit); }
    ~Counting() { memory::stop(); }
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
};

// A block of n bytes that the compiler cannot leave out, as it may a new with its delete.
char* volatile made = nullptr;
std::unique_ptr<char[]> block(std::size_t n) {
    made = new char[n];
    return std::unique_ptr<char[]>(made);
}

}  // namespace

TEST(MemoryBudget, BlocksOfOtherThreadsCountAndFreeAnywhere) {
    const Counting counting(0);
    const std::size_t before = memory::liveBytes();
    std::unique_ptr<char[]> fromThread;
    std::thread([&fromThread] { fromThread = block(4 * kMiB); }).join();
    EXPECT_GE(memory::liveBytes(), before + 4 * kMiB);
    fromThread.reset();
    EXPECT_LT(memory::liveBytes(), before + kMiB);

    std::unique_ptr<char[]> mine = block(4 * kMiB);
    EXPECT_GE(memory::liveBytes(), before + 4 * kMiB);
    std::thread([&mine] { mine.reset(); }).join();
    EXPECT_LT(memory::liveBytes(), before + kMiB);
}

TEST(MemoryBudget, TheLimitHoldsOnEveryThread) {
    const Counting counting(8 * kMiB);
    const std::unique_ptr<char[]> mine = block(2 * kMiB);
    bool refused = false;
    std::thread([&refused] {
        try {
            const std::unique_ptr<char[]> big = block(7 * kMiB);
        } catch (const std::bad_alloc&) {
            refused = true;
        }
    }).join();
    EXPECT_TRUE(refused);
    {
        // The extension's own allocations run under no limit.
        const memory::LimitScope none(0);
        const std::unique_ptr<char[]> big = block(7 * kMiB);
        EXPECT_GE(memory::liveBytes(), 9 * kMiB);
    }
    EXPECT_THROW(static_cast<void>(block(7 * kMiB)), std::bad_alloc);
}
