// Export macro and basic integer types of the platform stand-in.
#pragma once

#include <cstdint>

#define PLATFORM_API __attribute__((visibility("default")))

using PVSSulong = std::uint32_t;
using PVSSlong = std::int32_t;
using PVSSboolean = bool;
using SystemNumType = std::uint32_t;
using DpIdentType = std::uint32_t;

// Members that the host and the tests use beyond the platform interface that the extension is
// written against (the store, answer dispatch, conversions, setters and the like). The
// extension's own targets define TARVO_EXTENSION_BUILD, where any use of one is an error, so
// their build shows that the extension would compile against the real platform.
#ifdef TARVO_EXTENSION_BUILD
#define PLATFORM_HOST_ONLY [[deprecated("not part of the platform interface")]]
#else
#define PLATFORM_HOST_ONLY
#endif
