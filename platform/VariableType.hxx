// Type codes that every CTRL value carries.
#pragma once

#include "PlatformApi.hxx"

using VariableType = std::uint32_t;

constexpr VariableType NO_VAR = 0x0;
constexpr VariableType NOTYPE_VAR = 0x10000;
constexpr VariableType DPIDENTIFIER_VAR = 0x20000;
constexpr VariableType BIT_VAR = 0x40000;
constexpr VariableType INTEGER_VAR = 0x50000;
constexpr VariableType FLOAT_VAR = 0x70000;
constexpr VariableType TEXT_VAR = 0x80000;
constexpr VariableType ANYTYPE_VAR = 0x90000;
constexpr VariableType CHAR_VAR = 0xA0000;

// A dynamic array's code is its element type's code plus this offset.
constexpr VariableType DYN_OFFSET = 0xA0000;
constexpr VariableType DYNNOTYPE_VAR = NOTYPE_VAR + DYN_OFFSET;
constexpr VariableType DYNDPIDENTIFIER_VAR = DPIDENTIFIER_VAR + DYN_OFFSET;
constexpr VariableType DYNBIT_VAR = BIT_VAR + DYN_OFFSET;
constexpr VariableType DYNINTEGER_VAR = INTEGER_VAR + DYN_OFFSET;
constexpr VariableType DYNFLOAT_VAR = FLOAT_VAR + DYN_OFFSET;
constexpr VariableType DYNTEXT_VAR = TEXT_VAR + DYN_OFFSET;
constexpr VariableType DYNANYTYPE_VAR = ANYTYPE_VAR + DYN_OFFSET;
constexpr VariableType DYNCHAR_VAR = CHAR_VAR + DYN_OFFSET;

static_assert(DYNCHAR_VAR == 0x140000, "the platform's code for a dynamic char array");

// True for the codes of dynamic arrays.
PLATFORM_HOST_ONLY constexpr bool isDynType(VariableType t) {
    return t >= DYN_OFFSET + NOTYPE_VAR && t <= DYN_OFFSET + CHAR_VAR;
}
