// The storage of a dynamic array's element pointers: blocks that each thread keeps for reuse.
#pragma once

#include <cstddef>

#include "PlatformApi.hxx"

class Variable;

namespace slots {

// The number of pointers that a block asked for with n holds: n rounded up to the block sizes
// that are kept (n itself where none are).
PLATFORM_API std::size_t capacityFor(std::size_t n);
// A block of capacityFor(n) element pointers. Blocks of up to kLargestKept pointers come in
// power-of-two sizes, and a thread keeps a few of each size that lists gave back, so that a list
// growing one element at a time reuses the blocks of lists deleted before it instead of going
// to the heap for every step (not in sanitizer builds, which must see every block).
PLATFORM_API Variable** allocate(std::size_t n);
// Gives back a block that allocate(n) returned, with the same n or its capacityFor(n).
PLATFORM_API void release(Variable** block, std::size_t n) noexcept;

constexpr std::size_t kLargestKept = 1024;
// The bytes of one element pointer in a block: the pointer's size is meant, not a Variable's.
constexpr std::size_t kSlotBytes = sizeof(Variable*);  // NOLINT(bugprone-sizeof-expression)

}  // namespace slots
