// A board written as the JSON text of a board file, the form loadBoardFile reads.
#include "host/input/BoardFileJson.hxx"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace host {

namespace {

using Json = nlohmann::ordered_json;

// The cap of five digits keeps std::stoul in range, at most 99999; empty text, a sign or a blank
// fails, so such a value stays a string.
bool isDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// The rows, each with a format only where reading the file back would give another.
Json settingsRows(const std::vector<SettingsRow>& rows, tarvo::KeyTable keys) {
    // Starts as an array so that an empty table is written as [], since the reader refuses null
    // here.
    Json out = Json::array();
    for (const SettingsRow& r : rows) {
        Json row = {{"element", r.element}};
        // A number is written without its format, so the format must be what the reader picks for
        // an integer: in a row of no key, "12" with "%hu" becomes 12, but with "%s" stays "12".
        const bool number = isDecimal(r.value) && r.format == defaultFormat(keys, r.element, false);
        if (number) {
            row["value"] = std::stoul(r.value);
        } else {
            row["value"] = r.value;
            if (r.format != defaultFormat(keys, r.element, true))
                row["format"] = r.format;
        }
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace

std::string boardFileJson(const BoardFile& board) {
    Json j;
    j["system"] = board.system;
    j["board"] = board.board;
    j["mode"] = board.mode;
    j["channel"] = settingsRows(board.channel, tarvo::kChannelKeys);
    Json enables = Json::array();
    for (const EnableRow& e : board.enables)
        enables.push_back({{"element", e.element}, {"value", e.value}});
    j["enable"] = std::move(enables);
    Json masks = Json::array();
    for (const MaskRow& m : board.masks)
        masks.push_back({{"element", m.element}, {"masks", m.masks}});
    j["mask"] = std::move(masks);
    j["egress"] = settingsRows(board.egress, tarvo::kEgressKeys);
    // The reader sets hasProm whenever the key is present, even for an empty list.
    if (board.hasProm)
        j["prom"] = board.prom;
    // dump throws on text that is not valid UTF-8.
    return j.dump(2) + "\n";
}

}  // namespace host
