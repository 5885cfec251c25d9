// Register-write sequences of the worked examples, built record by record from their tables.
#pragma once

#include <cstdint>
#include <vector>

namespace hostdata {

struct Write {
    unsigned reg;
    std::uint16_t value;
};

// The bytes of a sequence: the header (record count, 0), then register, 0, low byte, high byte.
inline std::vector<std::uint8_t> sequenceOf(const std::vector<Write>& writes) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(writes.size()), 0};
    for (const Write& w : writes) {
        out.push_back(static_cast<std::uint8_t>(w.reg));
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(w.value & 0xFF));
        out.push_back(static_cast<std::uint8_t>(w.value >> 8));
    }
    return out;
}

// The configure example: no channel settings, only ingress 0 channel 3 enabled, no masks, no
// mode: 31 records.
inline std::vector<Write> configureExample() {
    return {
        {24, 0x000E}, {24, 0x003E}, {24, 0x000E}, {31, 0xF000}, {31, 0x0001},
        {31, 0x3000}, {31, 0x0000}, {24, 0x004E}, {24, 0x000E},  // ingress 0
        {24, 0x010E}, {24, 0x013E}, {24, 0x010E}, {31, 0xF000}, {31, 0x0001},
        {24, 0x014E}, {24, 0x010E},  // ingress 1
        {24, 0x020E}, {24, 0x023E}, {24, 0x020E}, {31, 0xF000}, {31, 0x0001},
        {24, 0x024E}, {24, 0x020E},  // ingress 2
        {24, 0x030E}, {24, 0x033E}, {24, 0x030E}, {31, 0xF000}, {31, 0x0001},
        {24, 0x034E}, {24, 0x030E},  // ingress 3
        {20, 0x0000},
    };
}

// The same in ALICE mode with the mask text "0 3 1a 5": control word 0x0022, broadcast words
// 0x0023, the three mask records after channel 3's control word, alice_on last: 34 records.
inline std::vector<Write> configureAliceExample() {
    std::vector<Write> w = configureExample();
    for (std::size_t k : {4u, 13u, 20u, 27u})
        w[k].value = 0x0023;  // records 5, 14, 21, 28
    w[6].value = 0x0022;      // record 7
    w.back().value = 0x0200;
    w.insert(w.begin() + 7, {{31, 0x3001}, {31, 0x01A5}, {31, 0x8000}});
    return w;
}

// The reset example: the PROM and table of the worked example, all 32 registers.
constexpr const char* kResetExampleHex =
    "20 00 "
    "00 00 00 11 01 00 22 33 02 00 44 55 03 00 00 66 04 00 77 88 05 00 99 AA "
    "06 00 0A 01 07 00 02 03 08 00 0A 01 09 00 02 04 "
    "0A 00 F2 00 0B 00 00 00 0C 00 40 00 0D 00 00 00 0E 00 00 00 0F 00 19 02 "
    "10 00 00 00 11 00 00 00 12 00 04 00 13 00 01 00 14 00 00 00 15 00 00 00 "
    "16 00 10 00 17 00 07 00 18 00 00 00 19 00 00 00 1A 00 00 00 1B 00 00 00 "
    "1C 00 00 00 1D 00 28 23 1E 00 20 01 1F 00 00 00";

// The PROM bytes of the reset example.
inline std::vector<int> resetExampleProm() {
    return {0x02, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33,
            0x44, 0x55, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA, 0x0A, 0x01, 0x02, 0x03,
            0x0A, 0x01, 0x02, 0x04, 0x28, 0x23, 0x40, 0xF2, 0x20, 0x01, 0x10, 0x01};
}

}  // namespace hostdata
