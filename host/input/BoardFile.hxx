// One board described in a JSON file: the tables that a CTRL script would pass for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "egress/EgressKeys.hxx"
#include "host/input/JsonDocument.hxx"
#include "ingress/ChannelKeys.hxx"
#include "tables/SettingsKeys.hxx"

namespace host {

// The formats a settings row of no key gets when the file names none: for a text value, for a
// number. A row of a key gets the key's own default format.
constexpr const char* kTextValueFormat = "%s";
constexpr const char* kNumberValueFormat = "%hu";

// A settings row (channel or egress table): element path, value text, format text.
struct SettingsRow {
    std::string element;       // path below the datapoint, such as ".Ingress.Settings.Enable"
    std::string value;         // the value text; a JSON number is kept as its decimal text
    std::string format;        // the format text; by default the one its key reads with
    bool formatGiven = false;  // the file named the format itself
    std::size_t index = 0;     // position in its section, counted from 1, for messages
};

// An enable row: element path (".I_C" for ingress I, channel C) and the flag.
struct EnableRow {
    std::string element;
    bool value = false;
    std::size_t index = 0;
};

// A mask row: element path and its mask texts ("ING CH ADDR MASK").
struct MaskRow {
    std::string element;
    std::vector<std::string> masks;
    std::size_t index = 0;
};

struct BoardFile {
    std::string path;                  // the file it was read from
    std::string system = "System1";    // system name
    std::string board = "Tarvo01";     // datapoint name of the board
    std::string mode;                  // mode text; "ALICE" selects ALICE mode
    std::vector<SettingsRow> channel;  // channel settings table rows
    std::vector<EnableRow> enables;    // enable table rows
    std::vector<MaskRow> masks;        // mask table rows
    std::vector<SettingsRow> egress;   // egress settings table rows
    std::vector<int> prom;             // PROM bytes as given (36 expected, each 0 to 255)
    bool hasProm = false;
    std::shared_ptr<const JsonDocument> document;  // the text it was read from; null when built
};

// Reads the board file at path. Throws InputError naming the file, line and column and what was
// expected for a file that cannot be read, is not JSON, or has another shape: unknown keys, a
// row without "element" or its value, an element path that does not begin with '.', a PROM
// entry that is not an integer from 0 to 255. The PROM may have any number of entries.
BoardFile loadBoardFile(const std::string& path);

// The same for text, the content already read from the file at path (which names it in
// messages), so that a file that can be read only once (a pipe, standard input) is read once.
BoardFile parseBoardFile(const std::string& path, std::string text);
// The format of a settings row that names none: the one that its key of `keys` reads with, the
// key matched as the library matches it; for a row of no key, by the type of the value.
std::string defaultFormat(tarvo::KeyTable keys, std::string_view element, bool text);

// Whether a file's content is meant as a board file rather than a sequence: its first character
// other than white space opens a JSON object. Hex text and raw sequences never begin so.
bool isBoardFileText(std::string_view content);

}  // namespace host
