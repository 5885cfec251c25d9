// Hardware formats of the Tarvo board: egress register image, PROM image and control words.
#pragma once

#include <cstddef>
#include <cstdint>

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

    // The field's value in word w.
    static constexpr unsigned get(std::uint16_t w) { return (w & mask) >> Lo; }
    // Word w with the field set to the low Width bits of v; other bits unchanged.
    static constexpr std::uint16_t set(std::uint16_t w, unsigned v) {
        return static_cast<std::uint16_t>((w & ~mask) | ((v << Lo) & mask));
    }
};

// A 16-bit control word: the whole value `us` and field access by BitField type. Trivial, so
// images can be cleared and copied as bytes; start a word from nothing with `{}`.
struct Word16 {
    std::uint16_t us;

    template <class F>
    unsigned get() const {
        return F::get(us);
    }
    template <class F>
    void set(unsigned v) {
        us = F::set(us, v);
    }
};

// egress_ctl_t: egress control word, register 15. Bits 11-15 reserved.
struct egress_ctl_t : Word16 {
    using mep_static_destination = BitField<0, 1>;
    using mep_no_tfc = BitField<1, 1>;
    using tfc_throttle_0 = BitField<2, 1>;
    using tfc_throttle_1 = BitField<3, 1>;
    using tfc_throttle_0_polarity = BitField<4, 1>;
    using tfc_throttle_1_polarity = BitField<5, 1>;
    using tfc_decoder_reset_b = BitField<6, 1>;
    using gbe_poll_enable = BitField<7, 1>;
    using gbe_port = BitField<8, 2>;
    using gbe_static_port = BitField<10, 1>;
};

// egress_ctl2_t: second egress control word, register 19. Bits 1-3 and 5-15 reserved.
struct egress_ctl2_t : Word16 {
    using fast_fe_enable = BitField<0, 1>;
    using kesh_alice = BitField<4, 1>;  // 1 selects ALICE mode
};

// egress_cmd_t: egress command word, register 20. Bits 2-7 and 10-15 reserved.
struct egress_cmd_t : Word16 {
    using fast_fe_enable_off = BitField<0, 1>;
    using fast_fe_enable_on = BitField<1, 1>;
    using alice_off = BitField<8, 1>;
    using alice_on = BitField<9, 1>;
};

// resets_t: reset word, register 21. Bits 4-15 reserved.
struct resets_t : Word16 {
    using ingress_status_rd = BitField<0, 1>;
    using ingress_status_wr = BitField<1, 1>;
    using l1 = BitField<2, 1>;
    using dcms = BitField<3, 1>;
};

// ingress_ctl_t: ingress control word, register 24. Bits 10-15 reserved.
struct ingress_ctl_t : Word16 {
    using inhibit = BitField<0, 4>;  // bit i inhibits ingress unit i
    using cfg_mbx_wrrst = BitField<4, 1>;
    using cfg_mbx_rdrst = BitField<5, 1>;
    using cfg_xfer = BitField<6, 1>;
    using cfg_broadcast = BitField<7, 1>;
    using cfg_target = BitField<8, 2>;  // the ingress unit the mailbox addresses
};

// channel_ctl_t: control word of one ingress channel, sent through the mailbox (register 31).
// Bit 6 and bits 9-15 reserved.
struct channel_ctl_t : Word16 {
    using inhb = BitField<0, 1>;
    using mode = BitField<1, 1>;
    using zs = BitField<2, 1>;
    using suppress_empty = BitField<3, 1>;
    using emulator_inhb = BitField<4, 1>;
    using emulator_mode = BitField<5, 1>;
    using emulator_enable = BitField<7, 1>;
    using mask_mode = BitField<8, 1>;
};

// cmd_t: mailbox command word (register 31), followed by the command's data words.
// Bits 10-11 reserved.
struct cmd_t : Word16 {
    using type = BitField<0, 10>;
    using channel = BitField<12, 4>;  // 15 addresses all nine channels of the unit
};

// bits_t: mailbox data word of the pixel-mask commands (register 31).
struct bits_t : Word16 {
    using pattern = BitField<0, 4>;
    using address = BitField<4, 11>;
    using terminator = BitField<15, 1>;
};

static_assert(sizeof(egress_ctl_t) == 2 && sizeof(egress_ctl2_t) == 2 &&
                  sizeof(egress_cmd_t) == 2 && sizeof(resets_t) == 2 &&
                  sizeof(ingress_ctl_t) == 2 && sizeof(channel_ctl_t) == 2 && sizeof(cmd_t) == 2 &&
                  sizeof(bits_t) == 2,
              "control words are 16 bits");

// Mailbox command types.
static constexpr unsigned kCmdChannelControl = 0;
static constexpr unsigned kCmdPixelMask = 1;
static constexpr unsigned kChannelAll = 15;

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

static constexpr unsigned kEgressRegisters = 32;
static_assert(sizeof(l1map_t) == 2 * kEgressRegisters, "l1map_t is 64 bytes");

// The register number of a field of l1map_t: its byte offset divided by two.
#define L1_REG(field) (offsetof(l1map_t, field) / 2)

static_assert(L1_REG(macdst) == 0 && L1_REG(macsrc) == 3 && L1_REG(ipdst) == 6 &&
                  L1_REG(ipsrc) == 8,
              "address registers");
static_assert(L1_REG(ip_protocol) == 10 && L1_REG(unused3) == 11 && L1_REG(ip_ttl) == 12 &&
                  L1_REG(unused4) == 13 && L1_REG(unused5) == 14,
              "IP registers");
static_assert(L1_REG(egress_ctl) == 15 && L1_REG(partition) == 16 &&
                  L1_REG(mep_event_count) == 18 && L1_REG(egress_ctl2) == 19 && L1_REG(cmd) == 20 &&
                  L1_REG(resets) == 21,
              "control registers");
static_assert(L1_REG(tfc_latency) == 22 && L1_REG(l1_id) == 23 && L1_REG(ingress_ctl) == 24 &&
                  L1_REG(unused2) == 25 && L1_REG(mep_max_fragment) == 29 &&
                  L1_REG(mep_hwm) == 30 && L1_REG(ingress_mbx) == 31,
              "ingress and MEP registers");

// Registers that the sequence builders write through single records.
static constexpr std::uint16_t kRegEgressCtl = L1_REG(egress_ctl);    // 15
static constexpr std::uint16_t kRegCmd = L1_REG(cmd);                 // 20
static constexpr std::uint16_t kRegIngressCtl = L1_REG(ingress_ctl);  // 24
static constexpr std::uint16_t kRegIngressMbx = L1_REG(ingress_mbx);  // 31

// Word at PROM offset 2: revision and system id.
struct prom_id_t : Word16 {
    using revision = BitField<0, 4>;
    using systemId = BitField<4, 12>;
};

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

static constexpr unsigned kPromBytes = 36;
static_assert(sizeof(l1prom_map_t) == kPromBytes, "l1prom_map_t is 36 bytes");
static_assert(offsetof(l1prom_map_t, id) == 2 && offsetof(l1prom_map_t, rich) == 4 &&
                  offsetof(l1prom_map_t, logicalId) == 5 && offsetof(l1prom_map_t, macdst) == 8 &&
                  offsetof(l1prom_map_t, macsrc) == 14 && offsetof(l1prom_map_t, ipdst) == 20 &&
                  offsetof(l1prom_map_t, ipsrc) == 24 &&
                  offsetof(l1prom_map_t, mep_max_fragment) == 28 &&
                  offsetof(l1prom_map_t, ip_ttl) == 30 &&
                  offsetof(l1prom_map_t, ip_protocol) == 31 &&
                  offsetof(l1prom_map_t, mep_hwm) == 32 &&
                  offsetof(l1prom_map_t, tfc_latency) == 34 &&
                  offsetof(l1prom_map_t, throttle) == 35,
              "PROM layout");

// The PROM image, filled byte by byte from the PROM dump.
union prom_u {
    l1prom_map_t prom;
    std::uint8_t uc[kPromBytes];
};

// Largest number of records that the one-byte record count of a sequence can express.
static constexpr unsigned kMaxRecords = 255;
