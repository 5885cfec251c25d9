// Egress settings tables, PROM contents and expected register dumps shared by the egress tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/TestSupport.hxx"

namespace egress_test {

// One settings row: the element path, its value text and the format that reads it.
struct Setting {
    const char* element;
    const char* value;
    const char* fmt;
};

// A settings table: the header row, then one row per setting in order.
inline DynVar* settingsTable(const std::vector<Setting>& settings) {
    std::vector<DynVar*> rows;
    for (const Setting& s : settings)
        rows.push_back(test::settingsRow(s.element, s.value, s.fmt));
    return test::table(rows);
}

// Every truth key true, both throttles true, port 3 and 10 events per MEP.
inline const std::vector<Setting> kAllSettings = {
    {".Egress.MepStaticDestination", "TRUE", "%s"},
    {".Egress.MepAutogenerateTFC", "TRUE", "%s"},
    {".Egress.TfcThrottleEnables", "TRUE TRUE", "%s %s"},
    {".Egress.TfcTtcDecoderEnable", "TRUE", "%s"},
    {".Egress.GbeTpaPollingEnable", "TRUE", "%s"},
    {".Egress.GbeStaticPortNumber", "3", "%hu"},
    {".Egress.GbeStaticPortModeEnable", "TRUE", "%s"},
    {".Egress.AliceMode", "TRUE", "%s"},
    {".Egress.FeEnableOnFeReset", "TRUE", "%s"},
    {".Egress.MepEventCount", "10", "%hu"},
};

// The board of the worked reset example.
inline const std::vector<int> kWorkedProm = {
    0x02, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00,  // serial, revision, rich, logicalId 7
    0x00, 0x11, 0x22, 0x33, 0x44, 0x55,              // destination MAC
    0x00, 0x66, 0x77, 0x88, 0x99, 0xAA,              // source MAC
    0x0A, 0x01, 0x02, 0x03,                          // destination IP
    0x0A, 0x01, 0x02, 0x04,                          // source IP
    0x28, 0x23,                                      // MEP maximum fragment
    0x40, 0xF2,                                      // TTL 64, protocol 242
    0x20, 0x01,                                      // MEP high-water mark 288
    0x10, 0x01,                                      // TFC latency 16, throttle 0 polarity
};

inline const std::vector<Setting> kWorkedSettings = {
    {".Egress.MepStaticDestination", "TRUE", "%s"},
    {".Egress.TfcThrottleEnables", "TRUE FALSE", "%s %s"},
    {".Egress.GbeStaticPortNumber", "2", "%hu"},
    {".Egress.MepEventCount", "4", "%hu"},
    {".Egress.FeEnableOnFeReset", "TRUE", "%s"},
};

inline const char* const kWorkedResult =
    "20 00 "
    "00 00 00 11 01 00 22 33 02 00 44 55 "
    "03 00 00 66 04 00 77 88 05 00 99 AA "
    "06 00 0A 01 07 00 02 03 "
    "08 00 0A 01 09 00 02 04 "
    "0A 00 F2 00 0B 00 00 00 0C 00 40 00 0D 00 00 00 0E 00 00 00 "
    "0F 00 19 02 "
    "10 00 00 00 11 00 00 00 "
    "12 00 04 00 13 00 01 00 "
    "14 00 00 00 15 00 00 00 "
    "16 00 10 00 17 00 07 00 "
    "18 00 00 00 19 00 00 00 1A 00 00 00 1B 00 00 00 1C 00 00 00 "
    "1D 00 28 23 1E 00 20 01 1F 00 00 00";

// The hex of the register-block dump of 32 registers holding regs.
inline std::string dumpHex(const std::array<std::uint16_t, 32>& regs) {
    std::string out = "20 00";
    for (unsigned n = 0; n < regs.size(); ++n) {
        char rec[16];
        std::snprintf(rec, sizeof rec, " %02X 00 %02X %02X", n, regs[n] & 0xFFu, regs[n] >> 8);
        out += rec;
    }
    return out;
}

}  // namespace egress_test
