// The one memory budget of a script run: the program's operator new counts the bytes that the
// heap holds, and while a limit is set, an allocation that would pass it fails as the allocator
// fails, with std::bad_alloc, which the evaluator turns into a run-time error of the script.
#pragma once

#include <cstddef>

namespace host::ctrl::memory {

// The bytes that the heap holds now, as operator new and delete counted them.
std::size_t liveBytes();

// From now on, allocations may take the live bytes up to limit at most; 0 sets no limit.
void setLimit(std::size_t limit);
std::size_t limit();

// While alive, no limit holds (the extension's own allocations, an error's message); the
// limit comes back at the end.
class Unlimited {
  public:
    Unlimited();
    ~Unlimited();
    Unlimited(const Unlimited&) = delete;
    Unlimited& operator=(const Unlimited&) = delete;

  private:
    std::size_t saved_;
};

}  // namespace host::ctrl::memory
