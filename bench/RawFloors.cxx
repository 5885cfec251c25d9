// The raw floors. They read the same settings as the calls do, with the same value scanner
// for the format texts (its own cost is measured apart), and write each byte once.
#include "bench/RawFloors.hxx"

#include <cstring>
#include <string_view>

#include "seq/Geometry.hxx"
#include "tables/ValueScanner.hxx"

namespace bench {
namespace {

using tarvo::kChannelsPerUnit;
using tarvo::kIngressUnits;
using tarvo::kMaxRecords;
using tarvo::kRegCmd;
using tarvo::kRegEgressCtl;
using tarvo::kRegIngressCtl;
using tarvo::kRegIngressMbx;

// The key keeps its leading dot, as the comparisons in floorReset and floorConfigure expect:
// "Tarvo01.Egress.AliceMode" gives ".AliceMode". The view points into element, which must outlive
// it. An element without a dot gives an empty view that matches no key, so its row is ignored.
std::string_view suffix(const std::string& element) {
    const std::size_t dot = element.rfind('.');
    return dot == std::string::npos ? std::string_view() : std::string_view(element).substr(dot);
}

// Reads a truth row: 1 unless the text is "FALSE" (or equals `falseText`), -1 when the format
// assigned nothing.
int truth(const SettingsRow& row, const char* falseText = "FALSE") {
    char cval[tarvo::kScanTextSize] = {};
    const tarvo::ScanTarget t{tarvo::ScanTarget::Kind::Text, cval};
    // A text other than falseText counts as true, so "no" gives 1. The -1 goes on to setBit, which
    // then leaves the word alone.
    if (tarvo::scanValue(row.value, row.format, &t, 1) != 1)
        return -1;
    return std::strcmp(cval, falseText) != 0 ? 1 : 0;
}

// A negative value keeps the bit as earlier rows left it; otherwise the last row for a key wins.
// The value is shifted without masking, so callers must pass 0 or 1.
void setBit(std::uint16_t& word, unsigned bit, int value) {
    if (value < 0)
        return;
    word = static_cast<std::uint16_t>((word & ~(1u << bit)) | (unsigned(value) << bit));
}

// Writes records into a buffer sized once.
struct Writer {
    // Next free byte. There is no bounds check, so the buffer must hold 4 bytes for every record
    // call.
    std::uint8_t* p;
    // One record is the register, a zero byte, then the data with its low byte first. Data above
    // 16 bits is dropped.
    void record(std::uint8_t reg, unsigned data) {
        p[0] = reg;
        p[1] = 0;
        p[2] = static_cast<std::uint8_t>(data & 0xFF);
        p[3] = static_cast<std::uint8_t>((data >> 8) & 0xFF);
        p += 4;
    }
};

}  // namespace

Bytes floorRun(std::int32_t regin, bool run) {
    // Only the low 16 bits of regin are kept. A start sets bits 6 and 7 and a stop clears both:
    // 0x1234 becomes 0x12F4 on start, and 0x00FF becomes 0x003F on stop.
    unsigned word = static_cast<std::uint32_t>(regin) & 0xFFFF;
    word = run ? (word | 0x00C0) : (word & 0xFF3F);
    return Bytes{1,
                 0,
                 kRegEgressCtl,
                 0,
                 static_cast<std::uint8_t>(word & 0xFF),
                 static_cast<std::uint8_t>(word >> 8)};
}

// Builds an image of 32 registers, first from the egress rows and then from the prom bytes, and
// writes all of it in register order. Registers that neither source sets go out as 0.
Bytes floorReset(const ResetInput& in) {
    // The fixed offsets below reach p[35], so any other prom size gives an empty result.
    if (in.prom.size() != 36)
        return {};
    std::uint16_t reg[32] = {};
    for (const SettingsRow& row : in.egress) {
        const std::string_view key = suffix(row.element);
        if (key == ".MepEventCount") {
            std::uint16_t count = 0;
            const tarvo::ScanTarget t{tarvo::ScanTarget::Kind::U16, nullptr, &count};
            if (tarvo::scanValue(row.value, row.format, &t, 1) == 1)
                reg[18] = count;
        } else if (key == ".MepStaticDestination") {
            setBit(reg[15], 0, truth(row));
        } else if (key == ".MepAutogenerateTFC") {
            setBit(reg[15], 1, truth(row));
        } else if (key == ".TfcThrottleEnables") {
            char first[tarvo::kScanTextSize] = {};
            char second[tarvo::kScanTextSize] = {};
            const tarvo::ScanTarget t[2] = {{tarvo::ScanTarget::Kind::Text, first},
                                            {tarvo::ScanTarget::Kind::Text, second}};
            const int n = tarvo::scanValue(row.value, row.format, t, 2);
            // The texts land in reverse order, the second in bit 2 and the first in bit 3: "TRUE
            // FALSE" sets bit 3 and clears bit 2. If only one text was scanned, bit 2 keeps its
            // value.
            if (n >= 2)
                setBit(reg[15], 2, std::strcmp(second, "FALSE") != 0);
            if (n >= 1)
                setBit(reg[15], 3, std::strcmp(first, "FALSE") != 0);
        } else if (key == ".TfcTtcDecoderEnable") {
            setBit(reg[15], 6, truth(row));
        } else if (key == ".GbeTpaPollingEnable") {
            setBit(reg[15], 7, truth(row));
        } else if (key == ".GbeStaticPortNumber") {
            std::uint16_t port = 0;
            const tarvo::ScanTarget t{tarvo::ScanTarget::Kind::U16, nullptr, &port};
            if (tarvo::scanValue(row.value, row.format, &t, 1) == 1) {
                // Only the low two bits of the port are used, in bits 8 and 9: port 2 gives
                // 0x0200, and port 5 is stored as 1.
                reg[15] = static_cast<std::uint16_t>((reg[15] & ~0x0300u) | ((port & 3u) << 8));
            }
        } else if (key == ".GbeStaticPortModeEnable") {
            setBit(reg[15], 10, truth(row));
        } else if (key == ".AliceMode") {
            setBit(reg[19], 4, truth(row));
        } else if (key == ".FeEnableOnFeReset") {
            setBit(reg[19], 0, truth(row));
        }
    }
    const std::uint8_t* p = in.prom.data();
    // Registers 0 to 9 come from prom bytes 8 to 27, low byte first: bytes 0 and 17 give 0x1100.
    for (int r = 0; r < 10; ++r)
        reg[r] = static_cast<std::uint16_t>(p[8 + 2 * r] | p[9 + 2 * r] << 8);
    reg[23] = p[5];
    reg[29] = static_cast<std::uint16_t>(p[28] | p[29] << 8);
    reg[12] = p[30];
    reg[10] = p[31];
    reg[30] = static_cast<std::uint16_t>(p[32] | p[33] << 8);
    reg[22] = p[34];
    // Register 15 already holds bits from the egress rows, so only bits 4 and 5 are replaced here;
    // a plain assignment would lose the rest.
    reg[15] = static_cast<std::uint16_t>((reg[15] & ~0x30u) | ((p[35] & 3u) << 4));

    Bytes out(2 + 4 * 32);
    out[0] = 32;
    out[1] = 0;
    Writer w{out.data() + 2};
    for (std::uint8_t r = 0; r < 32; ++r)
        w.record(r, reg[r]);
    return out;
}

Bytes floorConfigure(const ConfigureInput& in) {
    // The channel control word.
    std::uint16_t c = 0;
    for (const SettingsRow& row : in.channel) {
        const std::string_view key = suffix(row.element);
        if (key == ".Enable") {
            // The bit is the inverse of the text, so "TRUE" clears it. A -1 has to pass through
            // unchanged, because !t would turn it into 0 and clear the bit for a row that scanned
            // nothing.
            const int t = truth(row);
            setBit(c, 0, t < 0 ? t : !t);
        } else if (key == ".Alice") {
            setBit(c, 1, truth(row));
        } else if (key == ".ZeroSuppress") {
            setBit(c, 2, truth(row));
        } else if (key == ".SuppressHeaders") {
            setBit(c, 3, truth(row));
        } else if (key == ".EmulatorEnable") {
            const int t = truth(row);
            setBit(c, 4, t < 0 ? t : !t);
        } else if (key == ".EmulatorAlice") {
            setBit(c, 5, truth(row));
        } else if (key == ".EmulatorSendEvents") {
            setBit(c, 7, truth(row));
        } else if (key == ".MaskMode") {
            // "NAND" clears bit 8 and any other scanned text, such as "OR", sets it.
            setBit(c, 8, truth(row, "NAND"));
        }
    }
    // This mode forces bits 1 and 5 on, so it must follow the loop to override what the rows set
    // there.
    const bool alice = in.mode == "ALICE";
    if (alice)
        c |= 0x22;

    // The enable matrix and the inhibit bits.
    bool chenb[kIngressUnits][kChannelsPerUnit] = {};
    // One bit per ingress, all set at first. A true row clears its ingress's bit, and a later
    // false row resets the matrix entry but not this bit.
    unsigned inhibit = 0xF;
    for (const EnableRow& row : in.enables) {
        std::uint32_t ing = 0;
        std::uint32_t ch = 0;
        const tarvo::ScanTarget t[2] = {{tarvo::ScanTarget::Kind::I32, nullptr, nullptr, &ing},
                                        {tarvo::ScanTarget::Kind::I32, nullptr, nullptr, &ch}};
        // The numbers are held unsigned, so the upper limits also drop negative ones.
        if (tarvo::scanValue(row.element, ".%d_%d", t, 2) < 2 || ing > 3 || ch > 8)
            continue;
        chenb[ing][ch] = row.value;
        if (row.value)
            inhibit &= ~(1u << ing);
    }

    // The pixel-mask words of each ingress; more than fit in one sequence is refused below.
    std::uint16_t masks[kIngressUnits][kMaxRecords];
    std::size_t nmask[kIngressUnits] = {};
    std::size_t totalMasks = 0;
    for (const MaskRow& row : in.masks) {
        for (const std::string& text : row.masks) {
            std::uint32_t ing = 0;
            std::uint32_t ch = 0;
            std::uint16_t addr = 0;
            std::uint16_t mask = 0;
            const tarvo::ScanTarget t[4] = {{tarvo::ScanTarget::Kind::I32, nullptr, nullptr, &ing},
                                            {tarvo::ScanTarget::Kind::I32, nullptr, nullptr, &ch},
                                            {tarvo::ScanTarget::Kind::U16, nullptr, &addr},
                                            {tarvo::ScanTarget::Kind::U16, nullptr, &mask}};
            if (tarvo::scanValue(text, "%d %d %hx %hx", t, 4) < 4 || ing > 3 || ch > 8)
                continue;
            // Counted before the limit check, so texts that are not stored still raise nreg and
            // lead to the empty result.
            ++totalMasks;
            if (nmask[ing] >= kMaxRecords)
                continue;
            // Each text becomes three words: "1 2 25 3" adds 0x2001, 0x0253 and 0x8000 to ingress
            // 1.
            masks[ing][nmask[ing]++] = static_cast<std::uint16_t>(ch * 0x1000 + 1);
            masks[ing][nmask[ing]++] =
                static_cast<std::uint16_t>((addr & 0x7FFu) * 16 + (mask & 0xFu));
            masks[ing][nmask[ing]++] = 0x8000;
        }
    }

    std::size_t enabled = 0;
    for (const auto& unit : chenb) {
        for (bool e : unit)
            enabled += e;
    }
    // Each of the four ingresses writes 7 fixed records and the last command adds one, which makes
    // 29. An enabled channel adds 2 and a mask text 3, so 6 channels and 2 masks give 47 records.
    // The buffer is sized from this, so a change to the records written below must be matched
    // here.
    const std::size_t nreg = 29 + 2 * enabled + 3 * totalMasks;
    if (nreg > kMaxRecords)
        return {};

    Bytes out(2 + 4 * nreg);
    out[0] = static_cast<std::uint8_t>(nreg);
    out[1] = 0;
    Writer w{out.data() + 2};
    for (unsigned i = 0; i < kIngressUnits; ++i) {
        // Every ingress's word carries the inhibit bits of all four, so the enable rows must be
        // fully read before this loop. With inhibit 0xE, ingress 2 gets 0x20E. The additions of
        // 0x30 and 0x40 touch only bits 4 to 6, since inhibit stays within 0xF.
        const unsigned b = inhibit + 0x100 * i;
        w.record(kRegIngressCtl, b);
        w.record(kRegIngressCtl, b + 0x30);
        w.record(kRegIngressCtl, b);
        w.record(kRegIngressMbx, 0xF000);
        // Bit 0 is forced on here; each enabled channel below then gets the same word with bit 0
        // off.
        w.record(kRegIngressMbx, c | 1u);
        for (unsigned j = 0; j < kChannelsPerUnit; ++j) {
            if (!chenb[i][j])
                continue;
            // The channel number sits in the top four bits, so channel 3 gives 0x3000, and its
            // control word must follow directly.
            w.record(kRegIngressMbx, j * 0x1000);
            w.record(kRegIngressMbx, c & ~1u);
        }
        for (std::size_t k = 0; k < nmask[i]; ++k)
            w.record(kRegIngressMbx, masks[i][k]);
        w.record(kRegIngressCtl, b + 0x40);
        w.record(kRegIngressCtl, b);
    }
    w.record(kRegCmd, alice ? 0x0200 : 0x0000);
    return out;
}

}  // namespace bench
