// Whether the stand-in may keep freed memory for reuse: not in the sanitizer builds, which must
// see every allocation on its own so that a use after delete or a leak is still found.
#pragma once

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

}  // namespace pooling
