// Export macro and basic integer types of the platform stand-in.
#pragma once

#include <cstdint>

#define PLATFORM_API __attribute__((visibility("default")))

using PVSSulong = std::uint32_t;
using PVSSlong = std::int32_t;
using PVSSboolean = bool;
using SystemNumType = std::uint32_t;
using DpIdentType = std::uint32_t;
