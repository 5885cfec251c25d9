// The fixed inputs of the benchmarks and their value-object forms.
#include "bench/BenchInputs.hxx"

#include <AnyTypeVar.hxx>
#include <BitVar.hxx>
#include <CharVar.hxx>
#include <DpIdentifierVar.hxx>
#include <TextVar.hxx>
#include <cstdio>

namespace bench {
namespace {

// Every channel key with a value that sets a bit, then two rows that match no key.
const SettingsRow kChannelRows[] = {
    {".Ingress.Settings.Enable", "TRUE", "%s"},
    {".Ingress.Settings.Alice", "FALSE", "%s"},
    {".Ingress.Settings.ZeroSuppress", "TRUE", "%s"},
    {".Ingress.Settings.SuppressHeaders", "TRUE", "%s"},
    {".Ingress.Settings.EmulatorEnable", "TRUE", "%s"},
    {".Ingress.Settings.EmulatorAlice", "FALSE", "%s"},
    {".Ingress.Settings.EmulatorSendEvents", "TRUE", "%s"},
    {".Ingress.Settings.MaskMode", "AND", "%s"},
    {".Ingress.Settings.Comment", "none", "%s"},
    {".Ingress.Settings.enable", "FALSE", "%s"},
};

// Every egress key, then two rows that match no key.
const SettingsRow kEgressRows[] = {
    {".Egress.Settings.MepEventCount", "4", "%hu"},
    {".Egress.Settings.MepStaticDestination", "TRUE", "%s"},
    {".Egress.Settings.MepAutogenerateTFC", "FALSE", "%s"},
    {".Egress.Settings.TfcThrottleEnables", "TRUE FALSE", "%s %s"},
    {".Egress.Settings.TfcTtcDecoderEnable", "TRUE", "%s"},
    {".Egress.Settings.GbeTpaPollingEnable", "FALSE", "%s"},
    {".Egress.Settings.GbeStaticPortNumber", "2", "%hu"},
    {".Egress.Settings.GbeStaticPortModeEnable", "TRUE", "%s"},
    {".Egress.Settings.AliceMode", "FALSE", "%s"},
    {".Egress.Settings.FeEnableOnFeReset", "TRUE", "%s"},
    {".Egress.Settings.Comment", "none", "%s"},
    {".Egress.Settings.mepEventCount", "9", "%hu"},
};

// Both the worked example and the repeated-row reset inputs carry these bytes, so they differ only
// in their settings rows.
const std::vector<std::uint8_t> kProm = {
    0x02, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33,
    0x44, 0x55, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA, 0x0A, 0x01, 0x02, 0x03,
    0x0A, 0x01, 0x02, 0x04, 0x28, 0x23, 0x40, 0xF2, 0x20, 0x01, 0x10, 0x01,
};

// Cycles through the array, whose length N is deduced from the argument. For 200 rows the ten
// channel rows come 20 times each; of the twelve egress rows the first eight come 17 times and the
// last four 16 times.
template <std::size_t N>
std::vector<SettingsRow> repeated(const SettingsRow (&rows)[N], std::size_t count) {
    std::vector<SettingsRow> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(rows[i % N]);
    return out;
}

// The caller must append the result to a list, which then owns the wrapper.
Variable* dpe(const std::string& element) {
    return new AnyTypeVar(new DpIdentifierVar(DpIdentifier(kSystem, kDp, element)));
}

// The header is a row of its own with a single text, and it belongs to the table once appended.
// Data rows therefore start at index 2, as DynVar counts from 1.
DynVar* withHeader() {
    auto* tab = new DynVar(NOTYPE_VAR);
    auto* header = new DynVar(NOTYPE_VAR);
    header->append(new TextVar("header"));
    tab->append(header);
    return tab;
}

}  // namespace

ConfigureInput configureWorkedExample() {
    return {{}, {{".0_3", true}}, {}, ""};
}

ConfigureInput configureLarge() {
    ConfigureInput in;
    // Stops after the eight rows that match a key, leaving out the two unknown ones at the end of
    // the array.
    in.channel.assign(std::begin(kChannelRows), std::begin(kChannelRows) + 8);
    // Four times nine gives the 36 names from ".0_0" to ".3_8".
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 9; ++c) {
            in.enables.push_back({"." + std::to_string(i) + "_" + std::to_string(c), true});
        }
    }
    // k runs on across the rows, from 0 to 49, so each row holds five consecutive texts and the
    // last of them takes the 0x form.
    for (int r = 0; r < 10; ++r) {
        MaskRow row{".Ingress.Masks.Row" + std::to_string(r + 1), {}};
        for (int k = r * 5; k < r * 5 + 5; ++k) {
            // The operators below keep the numbers within 0 to 3, 0 to 8, 0 to 0x7FF and 0 to 15,
            // so the longest text fits easily. For k = 4 it is "0 1 0xd4 0x4": 28 % 9 is 1 and 4 *
            // 53 is 212.
            char text[32];
            // Every fifth text writes its numbers with 0x, as the hexadecimal fields allow.
            std::snprintf(text, sizeof text, k % 5 == 4 ? "%d %d 0x%x 0x%x" : "%d %d %x %x", k % 4,
                          (k * 7) % 9, (k * 53) & 0x7FF, k % 16);
            row.masks.push_back(text);
        }
        in.masks.push_back(row);
    }
    in.mode = "ALICE";
    return in;
}

// Only the channel table differs from the worked example. The closing table of the benchmarks
// relies on this when it divides the difference in time between the two calls by 200 rows.
ConfigureInput configure200Rows() {
    ConfigureInput in = configureWorkedExample();
    in.channel = repeated(kChannelRows, 200);
    return in;
}

// The benchmarks' cost per reset row counts on exactly five egress rows here: 200 - 5 gives its
// divisor of 195.
ResetInput resetWorkedExample() {
    return {{{".Egress.Settings.MepStaticDestination", "TRUE", "%s"},
             {".Egress.Settings.TfcThrottleEnables", "TRUE FALSE", "%s %s"},
             {".Egress.Settings.GbeStaticPortNumber", "2", "%hu"},
             {".Egress.Settings.MepEventCount", "4", "%hu"},
             {".Egress.Settings.FeEnableOnFeReset", "TRUE", "%s"}},
            kProm};
}

ResetInput reset200Rows() {
    return resetRows(200);
}

// A count of 0 gives no egress rows but still the PROM bytes.
ResetInput resetRows(std::size_t rows) {
    return {repeated(kEgressRows, rows), kProm};
}

// Each append passes ownership on, from text to list to wrapper to row to table, so the caller has
// only the table to delete.
DynVar* settingsTable(const std::vector<SettingsRow>& rows) {
    DynVar* tab = withHeader();
    for (const SettingsRow& r : rows) {
        // The format list has one entry even when the format reads two values: "%s %s" is a single
        // text.
        auto* fmtList = new DynVar(TEXT_VAR);
        fmtList->append(new TextVar(r.format));
        auto* row = new DynVar(NOTYPE_VAR);
        row->append(dpe(r.element));
        row->append(new AnyTypeVar(new TextVar(r.value)));
        row->append(new AnyTypeVar(fmtList));
        tab->append(row);
    }
    return tab;
}

DynVar* enableTable(const std::vector<EnableRow>& rows) {
    DynVar* tab = withHeader();
    for (const EnableRow& r : rows) {
        auto* row = new DynVar(NOTYPE_VAR);
        row->append(dpe(r.element));
        row->append(new AnyTypeVar(new BitVar(r.value)));
        tab->append(row);
    }
    return tab;
}

// A row without mask texts is kept, with an empty list as its second value.
DynVar* maskTable(const std::vector<MaskRow>& rows) {
    DynVar* tab = withHeader();
    for (const MaskRow& r : rows) {
        auto* texts = new DynVar(TEXT_VAR);
        for (const std::string& m : r.masks)
            texts->append(new TextVar(m));
        auto* row = new DynVar(NOTYPE_VAR);
        row->append(dpe(r.element));
        row->append(new AnyTypeVar(texts));
        tab->append(row);
    }
    return tab;
}

// The elements are bare CharVar objects, not wrapped in AnyTypeVar as table cells are. No bytes
// give an empty list, not null.
DynVar* charArray(const std::vector<std::uint8_t>& bytes) {
    auto* dv = new DynVar(CHAR_VAR);
    for (std::uint8_t b : bytes)
        dv->append(new CharVar(b));
    return dv;
}

}  // namespace bench
