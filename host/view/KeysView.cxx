// The settings keys for people (an aligned table) and for programs (JSON).
#include "host/view/KeysView.hxx"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "host/view/WordJson.hxx"

namespace host {

namespace {

// Turns the list of settings keys into an aligned table or a JSON array, with rows in the order
// given. keysText first collects the cells as strings, then measures them, then pads them, since
// no column's width is known before the last row. keysJsonValue builds the array that keysJson
// prints and that the register map's document embeds. keyTargetText and bitsText also serve the
// register map's pages, so a change of wording shows there too.
constexpr std::size_t kColumns = 6;
using Line = std::array<std::string, kColumns>;

}  // namespace

// The end is inclusive: lo 8 and width 2 give 8 + 2 - 1 = 9. The width must be at least 1.
std::string bitsText(unsigned lo, unsigned width) {
    if (width == 1)
        return fmt::format("bit {}", lo);
    return fmt::format("bits {}-{}", lo, lo + width - 1);
}

// A negative reg marks a key of a mailbox word, and place then names that word instead of a
// register.
std::string keyTargetText(const KeyInfo& key) {
    std::string out = key.reg < 0 ? fmt::format("mailbox word {}: ", key.place)
                                  : fmt::format("{} {}: ", key.reg, key.place);
    if (key.fields.empty())
        return out + "the whole register";
    for (std::size_t i = 0; i < key.fields.size(); ++i) {
        const KeyField& f = key.fields[i];
        out += fmt::format("{}{} ({})", i ? ", " : "", f.name, bitsText(f.lo, f.width));
    }
    return out;
}

std::string keysText(const std::vector<KeyInfo>& keys) {
    std::vector<Line> lines;
    // The titles go in as an ordinary row so that they count towards the widths. Their order must
    // match the cells pushed below.
    lines.push_back({"table", "key", "value", "format", "sense", "sets"});
    for (const KeyInfo& k : keys) {
        lines.push_back({std::string(tableName(k.table)), std::string(k.desc->key),
                         std::string(valueKindText(k.desc->destination)),
                         std::string(k.desc->defaultFormat), senseText(*k.desc), keyTargetText(k)});
    }
    std::array<std::size_t, kColumns> width{};
    for (const Line& l : lines) {
        for (std::size_t c = 0; c < kColumns; ++c)
            width[c] = std::max(width[c], l[c].size());
    }
    std::string out;
    for (const Line& l : lines) {
        std::string line;
        for (std::size_t c = 0; c < kColumns; ++c) {
            line += l[c];
            // The last column gets no padding, so lines don't end in blanks. The subtraction can't
            // wrap because width[c] is the largest size in the column; a 5-character cell in a
            // column of 12 gets 7 + 2 = 9 blanks.
            if (c + 1 < kColumns)
                line += std::string(width[c] - l[c].size() + 2, ' ');
        }
        out += line + "\n";
    }
    return out;
}

Json keysJsonValue(const std::vector<KeyInfo>& keys) {
    // Made an array at once, so an empty list gives [] and not null.
    Json out = Json::array();
    for (const KeyInfo& k : keys) {
        Json fields = Json::array();
        for (const KeyField& f : k.fields) {
            fields.push_back({{"word", std::string(f.word)},
                              {"name", std::string(f.name)},
                              {"lo", f.lo},
                              {"width", f.width}});
        }
        Json row = {
            {"table", std::string(tableName(k.table))},
            {"key", std::string(k.desc->key)},
            {"kind", std::string(valueKindText(k.desc->destination))},
            {"format", std::string(k.desc->defaultFormat)},
            {"sense", std::string(senseToken(k.desc->sense))},
            {"meaning", senseText(*k.desc)},
            {"register", nullptr},
            {"place", std::string(k.place)},
            {"fields", std::move(fields)},
        };
        // The member already stands in the row as null, so a key without a register still has it.
        if (k.reg >= 0)
            row["register"] = k.reg;
        out.push_back(std::move(row));
    }
    return out;
}

std::string keysJson(const std::vector<KeyInfo>& keys) {
    return documentText(keysJsonValue(keys));
}

}  // namespace host
