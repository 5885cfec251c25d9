// The fixed inputs of the benchmarks, in plain form and as the value objects a CTRL call carries.
#pragma once

#include <DynVar.hxx>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A settings row: element path below the datapoint, value text, format text.
struct SettingsRow {
    std::string element;
    std::string value;
    std::string format;
};

// An enable row: element path ".I_C" and the flag.
struct EnableRow {
    std::string element;
    bool value;
};

// A mask row: element path and its mask texts.
struct MaskRow {
    std::string element;
    std::vector<std::string> masks;
};

struct ConfigureInput {
    std::vector<SettingsRow> channel;
    std::vector<EnableRow> enables;
    std::vector<MaskRow> masks;
    std::string mode;
};

struct ResetInput {
    std::vector<SettingsRow> egress;
    std::vector<std::uint8_t> prom;
};

// The register value that start and stop begin from.
constexpr std::int32_t kRegin = 0x0123;

// The configure input with no channel rows, one enabled channel (.0_3) and no masks.
ConfigureInput configureWorkedExample();
// Every channel key, all 36 channels enabled, 50 mask texts in 10 rows, ALICE mode: 251 records.
ConfigureInput configureLarge();
// A channel settings table of 200 data rows (every key and some unknown ones, repeated) with
// the enable row of the worked example.
ConfigureInput configure200Rows();
// The egress settings and PROM bytes whose reset sequence the register-by-register table shows.
ResetInput resetWorkedExample();
// An egress settings table of 200 data rows (every key and some unknown ones, repeated) with the
// PROM of the worked example.
ResetInput reset200Rows();
// The same rows repeated to rows data rows, with the same PROM: the large lines of the memory runs.
ResetInput resetRows(std::size_t rows);

// The system and datapoint numbers that the identifiers of the value-object tables carry, and
// the names a host writes them with.
constexpr std::uint32_t kSystem = 1;
constexpr std::uint32_t kDp = 7;
constexpr const char* kDpName = "System1:Tarvo01";

// Tables as a CTRL script passes them: row 1 a header row, then rows of wrapped identifier,
// wrapped value and (settings tables) wrapped format list. The caller owns the result.
DynVar* settingsTable(const std::vector<SettingsRow>& rows);
DynVar* enableTable(const std::vector<EnableRow>& rows);
DynVar* maskTable(const std::vector<MaskRow>& rows);
DynVar* charArray(const std::vector<std::uint8_t>& bytes);

}  // namespace bench
