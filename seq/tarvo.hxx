// Hardware formats of the Tarvo board: egress register image, PROM image and control words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "seq/Geometry.hxx"
#include "seq/RegisterList.hxx"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "register images are sent as they lie in memory and must be little-endian");

// A field of a 16-bit word: Width bits starting at bit Lo (bit 0 is the least significant).
template <unsigned Lo, unsigned Width>
struct BitField {
    static_assert(Width >= 1 && Lo + Width <= 16, "a field lies within its 16-bit word");
    static constexpr unsigned lo = Lo;
    static constexpr unsigned width = Width;
    static constexpr std::uint16_t max = static_cast<std::uint16_t>((1u << Width) - 1u);
    static constexpr std::uint16_t mask = static_cast<std::uint16_t>(max << Lo);

    // Whether v can be set without losing bits.
    static constexpr bool fits(unsigned v) { return v <= max; }
    // The field's value in word w.
    static constexpr unsigned get(std::uint16_t w) { return (unsigned{w} & mask) >> Lo; }
    // Word w with the field set to the low Width bits of v; other bits unchanged.
    static constexpr std::uint16_t set(std::uint16_t w, unsigned v) {
        return static_cast<std::uint16_t>((w & ~unsigned{mask}) | ((v << Lo) & mask));
    }
};

// A 16-bit control word: the whole value `us` and field access by BitField type. Trivial, so
// images can be cleared and copied as bytes; start a word from nothing with `{}`.
struct Word16 {
    std::uint16_t us;

    template <class F>
    constexpr unsigned get() const {
        return F::get(us);
    }
    template <class F>
    constexpr void set(unsigned v) {
        us = F::set(us, v);
    }
};

namespace tarvo {

// Every field of every word, in list order, named WORD_field (egress_ctl_t_gbe_poll_enable).
enum class FieldId : unsigned {
#define TARVO_FIELD_ID(W, name, lo, width, meaning) W##_##name,
#define TARVO_WORD_FIELD_IDS(type, fields, place, meaning) fields(TARVO_FIELD_ID, type)
    TARVO_WORDS(TARVO_WORD_FIELD_IDS)
#undef TARVO_WORD_FIELD_IDS
#undef TARVO_FIELD_ID
};

// Every word, in list order; `none` is no word.
enum class WordId : unsigned {
#define TARVO_WORD_ID(type, fields, place, meaning) type,
    TARVO_WORDS(TARVO_WORD_ID)
#undef TARVO_WORD_ID
        none
};

}  // namespace tarvo

// The word types, one field type each: word::field is a BitField that also knows its FieldId.
#define TARVO_FIELD_TYPE(W, name, lo, width, meaning)                    \
    struct name : BitField<lo, width> {                                  \
        static constexpr tarvo::FieldId id = tarvo::FieldId::W##_##name; \
    };
#define TARVO_WORD_TYPE(type, fields, place, meaning)                                           \
    struct type : Word16 {                                                                      \
        fields(TARVO_FIELD_TYPE, type) static constexpr tarvo::WordId id = tarvo::WordId::type; \
    };                                                                                          \
    static_assert(sizeof(type) == 2, #type " is 16 bits");
TARVO_WORDS(TARVO_WORD_TYPE)
#undef TARVO_WORD_TYPE
#undef TARVO_FIELD_TYPE

// A MAC address; the library only touches uc.
union mac_u {
    std::uint8_t uc[6];
    std::uint16_t us[3];
};
static_assert(sizeof(mac_u) == 6, "mac_u is 6 bytes");

// An IPv4 address; the library only touches uc.
union ip_u {
    std::uint8_t uc[4];
    std::uint16_t us[2];
    std::uint32_t ui;
};
static_assert(sizeof(ip_u) == 4, "ip_u is 4 bytes");

// l1map_t: the egress register block, 32 little-endian 16-bit registers.
struct l1map_t {
    mac_u macdst;                    // registers 0-2
    mac_u macsrc;                    // registers 3-5
    ip_u ipdst;                      // registers 6-7
    ip_u ipsrc;                      // registers 8-9
    std::uint16_t ip_protocol;       // register 10
    std::uint16_t unused3;           // register 11
    std::uint16_t ip_ttl;            // register 12
    std::uint16_t unused4;           // register 13
    std::uint16_t unused5;           // register 14
    egress_ctl_t egress_ctl;         // register 15
    std::uint32_t partition;         // registers 16-17
    std::uint16_t mep_event_count;   // register 18
    egress_ctl2_t egress_ctl2;       // register 19
    egress_cmd_t cmd;                // register 20
    resets_t resets;                 // register 21
    std::uint16_t tfc_latency;       // register 22
    std::uint16_t l1_id;             // register 23
    ingress_ctl_t ingress_ctl;       // register 24
    std::uint16_t unused2[4];        // registers 25-28
    std::uint16_t mep_max_fragment;  // register 29
    std::uint16_t mep_hwm;           // register 30
    std::uint16_t ingress_mbx;       // register 31
};

static_assert(sizeof(l1map_t) == 2 * std::size_t{tarvo::kEgressRegisters}, "l1map_t is 64 bytes");

// The register number of a field of l1map_t: its byte offset divided by two.
#define L1_REG(field) (offsetof(l1map_t, field) / 2)

namespace tarvo::detail {
// The type that a register field of the list holds: the word it names, any type for `none`.
struct none {};
// A type name cannot be parenthesised.
#define TARVO_WORD_ALIAS(type, fields, place, meaning) \
    using type = ::type;  // NOLINT(bugprone-macro-parentheses)
TARVO_WORDS(TARVO_WORD_ALIAS)
#undef TARVO_WORD_ALIAS
template <class Member, class Word>
constexpr bool holdsWord = std::is_same_v<Member, Word>;
template <class Member>
constexpr bool holdsWord<Member, none> = true;
}  // namespace tarvo::detail

// Each field of l1map_t lies at the registers that the list gives it and holds its word.
#define TARVO_CHECK_REGISTER(name, first, count, kind, word, meaning)                           \
    static_assert(L1_REG(name) == (first) && sizeof(l1map_t::name) == 2 * std::size_t{count} && \
                      tarvo::detail::holdsWord<decltype(l1map_t::name), tarvo::detail::word>,   \
                  #name " lies at its registers");
TARVO_REGISTERS(TARVO_CHECK_REGISTER)
#undef TARVO_CHECK_REGISTER

// Byte 35 of the PROM: the throttle polarities. Bits 2-7 reserved.
struct prom_throttle_t {
    std::uint8_t uc;
    static constexpr std::uint8_t tfc_throttle_0_polarity = 0x01;
    static constexpr std::uint8_t tfc_throttle_1_polarity = 0x02;
};

// l1prom_map_t: the board PROM contents, 36 bytes; 16-bit words little-endian.
struct l1prom_map_t {
    std::uint16_t serialNumber;      // 0-1
    prom_id_t id;                    // 2-3: revision, systemId
    std::uint8_t rich;               // 4
    std::uint8_t logicalId;          // 5
    std::uint8_t reserved[2];        // 6-7
    mac_u macdst;                    // 8-13
    mac_u macsrc;                    // 14-19
    ip_u ipdst;                      // 20-23
    ip_u ipsrc;                      // 24-27
    std::uint16_t mep_max_fragment;  // 28-29
    std::uint8_t ip_ttl;             // 30
    std::uint8_t ip_protocol;        // 31
    std::uint16_t mep_hwm;           // 32-33
    std::uint8_t tfc_latency;        // 34
    prom_throttle_t throttle;        // 35
};

static_assert(sizeof(l1prom_map_t) == tarvo::kPromBytes, "l1prom_map_t is 36 bytes");

// Each field of l1prom_map_t lies at the bytes that the list gives it.
#define TARVO_CHECK_PROM(name, offset, bytes, copiedTo, meaning)                           \
    static_assert(                                                                         \
        offsetof(l1prom_map_t, name) == (offset) && sizeof(l1prom_map_t::name) == (bytes), \
        #name " lies at its PROM bytes");
TARVO_PROM(TARVO_CHECK_PROM)
#undef TARVO_CHECK_PROM

// The PROM image, filled byte by byte from the PROM dump.
union prom_u {
    l1prom_map_t prom;
    std::uint8_t uc[tarvo::kPromBytes];
};

// The board's constants under the names that users of this header have had at global scope.
using tarvo::kEgressRegisters;
using tarvo::kMaxRecords;
using tarvo::kPromBytes;
using tarvo::kRegCmd;
using tarvo::kRegEgressCtl;
using tarvo::kRegIngressCtl;
using tarvo::kRegIngressMbx;
static constexpr unsigned kCmdChannelControl = tarvo::mailbox::kChannelControl;
static constexpr unsigned kCmdPixelMask = tarvo::mailbox::kPixelMask;
static constexpr unsigned kChannelAll = tarvo::mailbox::kAllChannels;
