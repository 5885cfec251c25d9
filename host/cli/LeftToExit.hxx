// What a verb that runs once per process leaves to the process's end instead of freeing it.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace host {

// Holds p, never destroyed, until the process ends; it stays reachable from here, so that a leak
// checker counts it as kept, not lost.
void keepToExit(std::shared_ptr<const void> p);

// Takes over value and leaves it to the process's end. A verb's board, tables and findings are
// a great many small blocks; freeing them one by one just before the process gives all its
// memory back at once takes a tenth of the run and more, so compilers leave their trees to the
// exit too. Only for what a verb holds when it is done and the process ends right after it
// (check, configure, reset, simulate): never on a path that may run again in the same process
// (call --batch, run, test), where what it kept would add up.
template <class T>
void leaveToExit(T&& value) {
    keepToExit(std::make_shared<const std::decay_t<T>>(std::forward<T>(value)));
}

}  // namespace host
