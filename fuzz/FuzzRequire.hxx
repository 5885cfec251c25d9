// The one way a fuzz target reports a broken invariant.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

// A broken rule ends the run; libFuzzer keeps the input that broke it.
inline void require(bool ok, const char* rule) {
    if (ok)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", rule);
    std::abort();
}

}  // namespace fuzzing
