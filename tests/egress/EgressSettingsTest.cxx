// The egress settings reader: keys, their bits and registers, and what a failed read leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ext/oxTarvoExt.hxx"
#include "tests/egress/EgressTestData.hxx"

namespace {

using egress_test::Setting;
using egress_test::settingsTable;

constexpr unsigned kReg15 = 15, kReg18 = 18, kReg19 = 19;
// What the registers the reader must not touch hold before and after it runs.
constexpr std::uint16_t kFiller = 0xA55A;

// All 32 registers as "0000 0001 ...", read byte by byte from the image.
std::string imageOf(const l1map_t& l1) {
    unsigned char b[sizeof l1];
    std::memcpy(b, &l1, sizeof l1);
    std::string out;
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
        char w[8];
        std::snprintf(w, sizeof w, "%s%02X%02X", r ? " " : "", b[2 * r + 1], b[2 * r]);
        out += w;
    }
    return out;
}

// An image whose registers 15, 18 and 19 hold the given values and all others the filler.
l1map_t imageWith(std::uint16_t r15, std::uint16_t r18, std::uint16_t r19) {
    std::uint16_t regs[tarvo::kEgressRegisters];
    for (std::uint16_t& r : regs)
        r = kFiller;
    regs[kReg15] = r15;
    regs[kReg18] = r18;
    regs[kReg19] = r19;
    unsigned char b[sizeof(l1map_t)];
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
        b[2 * r] = static_cast<unsigned char>(regs[r] & 0xFFu);
        b[2 * r + 1] = static_cast<unsigned char>(regs[r] >> 8);
    }
    l1map_t l1;
    std::memcpy(&l1, b, sizeof l1);
    return l1;
}

class EgressSettings : public ::testing::Test {
  protected:
    EgressSettings() {
        testing::internal::CaptureStdout();
        ext.reset(static_cast<oxTarvoExt*>(newExternHdl(nullptr)));
        testing::internal::GetCapturedStdout();
    }

    // Applies tab to l1 and returns what the reader wrote on standard output and error.
    std::string apply(DynVar* tab, l1map_t& l1) {
        std::unique_ptr<DynVar> owned(tab);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ext->defaultEgressSettingsToReg(*owned, l1);
        return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    }

    std::unique_ptr<oxTarvoExt> ext;
};

TEST_F(EgressSettings, KeysSetRegisters15And18And19) {
    struct Case {
        const char* what;
        std::vector<Setting> settings;
        std::uint16_t before[3];  // registers 15, 18, 19
        std::uint16_t after[3];
    } cases[] = {
        // The whole key set: a wrong bit or a missed key shows in one of the three words.
        {"every key", egress_test::kAllSettings, {0, 0, 0}, {1999, 10, 17}},
        // The first value is throttle 1 (bit 3), the second throttle 0 (bit 2), not the reverse.
        {"throttles TRUE FALSE",
         {{".E.TfcThrottleEnables", "TRUE FALSE", "%s %s"}},
         {0x0004, 0, 0},
         {0x0008, 0, 0}},
        {"throttles FALSE TRUE",
         {{".E.TfcThrottleEnables", "FALSE TRUE", "%s %s"}},
         {0x0008, 0, 0},
         {0x0004, 0, 0}},
        // Only the first buffer assigned: bit 3 follows it, bit 2 keeps its value, set or clear.
        {"throttles, one value, bit 2 set",
         {{".E.TfcThrottleEnables", "FALSE", "%s %s"}},
         {0x000C, 0, 0},
         {0x0004, 0, 0}},
        {"throttles, one value, bit 2 clear",
         {{".E.TfcThrottleEnables", "FALSE", "%s %s"}},
         {0x0008, 0, 0},
         {0x0000, 0, 0}},
        // The port is taken modulo 4 and only bits 8-9 change.
        {"port 6", {{".E.GbeStaticPortNumber", "6", "%hu"}}, {0x0100, 0, 0}, {0x0200, 0, 0}},
        {"port 7", {{".E.GbeStaticPortNumber", "7", "%hu"}}, {0, 0, 0}, {0x0300, 0, 0}},
        {"port 4 wraps", {{".E.GbeStaticPortNumber", "4", "%hu"}}, {0xFFFF, 0, 0}, {0xFCFF, 0, 0}},
        {"port 65535", {{".E.GbeStaticPortNumber", "65535", "%hu"}}, {0, 0, 0}, {0x0300, 0, 0}},
        // Nothing scanned into the port: the field stays as it was.
        {"port not read", {{".E.GbeStaticPortNumber", "x", "%hu"}}, {0x0300, 0, 0}, {0x0300, 0, 0}},
        // Nothing scanned into a truth buffer: the bit is not taken as true from an empty text.
        {"truth, kind mismatch",
         {{".E.MepStaticDestination", "TRUE", "%hu"}},
         {0, 0, 0},
         {0, 0, 0}},
        {"truth, empty text", {{".E.AliceMode", "", "%s"}}, {0, 0, 0}, {0, 0, 0}},
        // The event count: largest value, narrowing with h, refusal without it; register 19
        // behind it never changes.
        {"events 65535",
         {{".E.MepEventCount", "65535", "%hu"}},
         {0, 0x1234, 0x0011},
         {0, 0xFFFF, 0x0011}},
        {"events 70000 %u",
         {{".E.MepEventCount", "70000", "%u"}},
         {0, 0x1234, 0x0011},
         {0, 0x1234, 0x0011}},
        {"events 65536 %d",
         {{".E.MepEventCount", "65536", "%d"}},
         {0, 0x1234, 0x0011},
         {0, 0x1234, 0x0011}},
        {"events -1 %d",
         {{".E.MepEventCount", "-1", "%d"}},
         {0, 0x1234, 0x0011},
         {0, 0x1234, 0x0011}},
        {"events 70000 %hu",
         {{".E.MepEventCount", "70000", "%hu"}},
         {0, 0x1234, 0x0011},
         {0, 70000 & 0xFFFF, 0x0011}},
        {"events not read", {{".E.MepEventCount", "x", "%hu"}}, {0, 0x1234, 0}, {0, 0x1234, 0}},
        {"events as text", {{".E.MepEventCount", "10", "%s"}}, {0, 0x1234, 0}, {0, 0x1234, 0}},
        // The later of two rows with one key decides.
        {"alice TRUE then FALSE",
         {{".E.AliceMode", "TRUE", "%s"}, {".E.AliceMode", "FALSE", "%s"}},
         {0, 0, 0},
         {0, 0, 0}},
        {"alice FALSE then TRUE",
         {{".E.AliceMode", "FALSE", "%s"}, {".E.AliceMode", "TRUE", "%s"}},
         {0, 0, 0},
         {0, 0, 0x0010}},
        // Only the whole last component, in its exact case, is a key.
        {"near keys",
         {{".E.mepEventCount", "5", "%hu"},
          {".E.MepEventCountX", "5", "%hu"},
          {".E.MepEventCount.x", "5", "%hu"},
          {"MepEventCount", "5", "%hu"}},
         {0, 0x1234, 0},
         {0, 0x1234, 0}},
        // The channel table's keys mean nothing here.
        {"channel keys",
         {{".Ch.Enable", "FALSE", "%s"},
          {".Ch.Alice", "TRUE", "%s"},
          {".Ch.ZeroSuppress", "TRUE", "%s"},
          {".Ch.EmulatorEnable", "TRUE", "%s"},
          {".Ch.MaskMode", "NAND", "%s"}},
         {0x0123, 0x4567, 0x0011},
         {0x0123, 0x4567, 0x0011}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        l1map_t l1 = imageWith(c.before[0], c.before[1], c.before[2]);
        EXPECT_EQ(apply(settingsTable(c.settings), l1), "");
        EXPECT_EQ(imageOf(l1), imageOf(imageWith(c.after[0], c.after[1], c.after[2])));
    }
}

TEST_F(EgressSettings, EachTruthKeyOwnsOneBit) {
    struct Case {
        const char* key;
        unsigned reg;
        std::uint16_t bit;
    } cases[] = {
        // A key wired to the wrong bit, register or sense fails its row.
        {".MepStaticDestination", kReg15, 0x0001},
        {".MepAutogenerateTFC", kReg15, 0x0002},   // not inverted
        {".TfcTtcDecoderEnable", kReg15, 0x0040},  // not inverted
        {".GbeTpaPollingEnable", kReg15, 0x0080},
        {".GbeStaticPortModeEnable", kReg15, 0x0400},
        {".FeEnableOnFeReset", kReg19, 0x0001},
        {".AliceMode", kReg19, 0x0010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string element = std::string(".Egress") + c.key;
        const auto only = [&](std::uint16_t in15, std::uint16_t in19) {
            return c.reg == kReg15 ? imageWith(in15, 0, 0) : imageWith(0, 0, in19);
        };
        struct Value {
            const char* text;
            std::uint16_t before, after;
        } values[] = {
            {"TRUE", 0, c.bit},
            {"false", 0, c.bit},   // only FALSE in capitals is false
            {"FALSEX", 0, c.bit},  // the whole text is compared
            {"FALSE", 0xFFFF, static_cast<std::uint16_t>(~c.bit)},
        };
        for (const auto& v : values) {
            SCOPED_TRACE(v.text);
            l1map_t l1 = only(v.before, v.before);
            apply(settingsTable({{element.c_str(), v.text, "%s"}}), l1);
            EXPECT_EQ(imageOf(l1), imageOf(only(v.after, v.after)));
        }
    }
}

TEST_F(EgressSettings, RowOneIsIgnoredAndAShortRowEndsTheWalk) {
    auto* tab = new DynVar(NOTYPE_VAR);
    tab->append(test::settingsRow(".Egress.AliceMode", "TRUE"));  // row 1: never read
    tab->append(test::settingsRow(".Egress.MepStaticDestination", "TRUE"));
    tab->append(test::row({test::dpe(".Egress.GbeTpaPollingEnable"),
                           test::any(new TextVar("TRUE"))}));  // no format list: the end
    tab->append(test::settingsRow(".Egress.FeEnableOnFeReset", "TRUE"));
    l1map_t l1 = imageWith(0, 0, 0);
    apply(tab, l1);
    EXPECT_EQ(imageOf(l1), imageOf(imageWith(0x0001, 0, 0)));
}

}  // namespace
