// The one memory budget of a script run: while it runs, the program's operator new counts the
// bytes that the heap holds, and an allocation that would take them beyond the limit fails as
// the allocator fails, with std::bad_alloc, which the evaluator turns into a run-time error.
#pragma once

#include <cstddef>

namespace host::ctrl::memory {

// Starts counting from 0 with limit as the most the heap may hold of what is allocated from
// now on (0: no limit); stop() ends counting and limit. Outside a run nothing is counted, so
// that the other verbs pay for one load of a flag per allocation. The thread that calls start()
// runs the script and counts without a locked instruction; one run at a time.
void start(std::size_t limit);
void stop();

// The bytes allocated since start() and not yet freed (blocks from before, freed during the
// run, count against it: the figure errs on the generous side).
std::size_t liveBytes();
std::size_t limit();
// True when the last allocation that failed was refused by the limit, false when the allocator
// itself had no memory.
bool limitRefused();

// While alive, limit is the limit (0: none; counting goes on); the one before comes back at the
// end. The extension's own allocations run under no limit, an argument it evaluates under the
// script's.
class LimitScope {
  public:
    explicit LimitScope(std::size_t limit);
    ~LimitScope();
    LimitScope(const LimitScope&) = delete;
    LimitScope& operator=(const LimitScope&) = delete;

  private:
    std::size_t saved_;
};

}  // namespace host::ctrl::memory
