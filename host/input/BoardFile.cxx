// Reading a board file: one board's settings, enables, masks, mode and PROM from JSON.
//
// Shape (every key optional; rows keep their order and may repeat an element):
//   {"system": "System1", "board": "Tarvo01", "mode": "ALICE",
//    "channel": [{"element": ".Ingress.Settings.Enable", "value": "TRUE"}, ...],
//    "enable":  [{"element": ".0_3", "value": true}, ...],
//    "mask":    [{"element": ".Ingress.Masks", "masks": ["0 3 1a 5", ...]}, ...],
//    "egress":  [{"element": ".Egress.Settings.GbeStaticPortNumber", "value": 2}, ...],
//    "prom":    [2, 1, 0, ...]}   or "02 01 00 ...", hex bytes as decode reads them
// Comments (// and /* */) may stand wherever blanks may.
// A settings value is a string or an integer, kept as its decimal text; "format" gives the
// format text itself, and without it a row of a key gets the format that reads the key's value
// ("%s" for a truth value, "%s %s" for two, "%hu" for a number), any other row "%s" for a string
// and "%hu" for an integer.
#include "host/input/BoardFile.hxx"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "host/input/Files.hxx"
#include "host/input/Hex.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/Shown.hxx"
#include "host/input/Suggest.hxx"
#include "tables/SettingsTable.hxx"

namespace host {
namespace {

// A value's place in the tree, made into a JSON pointer only when a message names it.
struct Path {
    static constexpr std::size_t kMember = std::string::npos;

    const Path* parent = nullptr;  // null for the root value
    std::string_view key;          // a member's key
    std::size_t index = kMember;   // an element's index

    Path member(std::string_view k) const { return Path{this, k, kMember}; }
    Path element(std::size_t i) const { return Path{this, {}, i}; }
    std::string pointer() const {
        if (!parent)
            return "";
        const std::string above = parent->pointer();
        return index == kMember ? childPointer(above, std::string(key))
                                : childPointer(above, index);
    }
};

class BoardReader {
  public:
    explicit BoardReader(const JsonDocument& doc) : doc_(doc) {}

    BoardFile read(const std::string& path) {
        BoardFile board;
        board.path = path;
        const Json& root = doc_.root();
        const Path top;
        if (!root.is_object())
            fail(top, "expected a board object {\"system\": ..., \"channel\": [...], ...}, got " +
                          host::describe(root));
        knownKeys(root, top,
                  {"system", "board", "mode", "channel", "enable", "mask", "egress", "prom"},
                  "board");
        for (const auto& [key, value] : membersOf(root)) {
            const Path at = top.member(key);
            if (key == "system")
                board.system = name(value, at, key);
            if (key == "board")
                board.board = name(value, at, key);
            if (key == "mode")
                board.mode = text(value, at, key);
            if (key == "channel")
                board.channel = settingsRows(value, at, key, tarvo::kChannelKeys);
            if (key == "egress")
                board.egress = settingsRows(value, at, key, tarvo::kEgressKeys);
            if (key == "enable")
                board.enables = enableRows(value, at);
            if (key == "mask")
                board.masks = maskRows(value, at);
            if (key == "prom") {
                board.prom = prom(value, at);
                board.hasProm = true;
            }
        }
        return board;
    }

  private:
    [[noreturn]] void fail(const Path& at, const std::string& what) const {
        throw InputError(doc_.where(at.pointer()) + ": " + what + ".");
    }

    [[noreturn]] void failAtKey(const Path& at, const std::string& what) const {
        throw InputError(doc_.whereKey(at.pointer()) + ": " + what + ".");
    }

    // What the value at is, for a message.
    std::string describe(const Json& value, const Path& at) const {
        return doc_.describe(value, at.pointer());
    }

    // The members of an object in their order, as the object keeps them.
    static const Json::object_t::Container& membersOf(const Json& object) {
        return object.get_ref<const Json::object_t&>();
    }

    // The member key of object; null when it has none.
    static const Json* find(const Json& object, std::string_view key) {
        const auto& members = membersOf(object);
        const auto found = std::find_if(members.begin(), members.end(),
                                        [key](const auto& m) { return m.first == key; });
        return found == members.end() ? nullptr : &found->second;
    }

    void knownKeys(const Json& object, const Path& at, std::initializer_list<const char*> keys,
                   const char* what) const {
        for (const auto& member : membersOf(object)) {
            const std::string& key = member.first;
            if (std::any_of(keys.begin(), keys.end(), [&key](const char* k) { return key == k; }))
                continue;
            std::string list;
            std::vector<std::string> names;
            for (const char* k : keys) {
                list += (list.empty() ? "" : ", ") + std::string(k);
                names.emplace_back(k);
            }
            const std::string nearest = didYouMean(key, names);
            failAtKey(at.member(key),
                      fmt::format("unknown key {} in a {}{}; expected {}", inQuotes(key), what,
                                  nearest.empty() ? "" : " (did you mean " + nearest + "?)", list));
        }
    }

    const Json& member(const Json& object, const Path& at, const char* key,
                       const char* what) const {
        const Json* found = find(object, key);
        if (!found)
            fail(at, fmt::format("this {} has no \"{}\"", what, key));
        return *found;
    }

    std::string text(const Json& value, const Path& at, std::string_view key) const {
        if (!value.is_string()) {
            fail(at, fmt::format("expected a string for \"{}\", got {}", key, describe(value, at)));
        }
        return value.get<std::string>();
    }

    // A system or datapoint name: no '.' or ':' inside, which would change what it names, and no
    // blank or other control character, which no name holds.
    std::string name(const Json& value, const Path& at, std::string_view key) const {
        std::string n = text(value, at, key);
        const bool blank = std::any_of(n.begin(), n.end(), [](char c) {
            return c == ' ' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        if (n.empty() || blank || n.find_first_of(".:") != std::string::npos)
            fail(at, fmt::format("expected a name without '.', ':' or blanks for \"{}\"", key));
        return n;
    }

    std::string element(const Json& row, const Path& rowAt, const char* what) const {
        const Path at = rowAt.member("element");
        std::string e = text(member(row, rowAt, "element", what), at, "element");
        // A ':' would start another system part in the element's name SYSTEM:BOARD.PATH.
        if (e.size() < 2 || e[0] != '.' || e.find(':') != std::string::npos) {
            fail(at, fmt::format("expected an element path that begins with '.' and holds no ':' "
                                 "for \"element\", got {}",
                                 inQuotes(e)));
        }
        return e;
    }

    // An array of rows of one kind: each an object of the given keys with an "element". read
    // fills the rest of each row from it and its place.
    template <class Row, class Read>
    std::vector<Row> rows(const Json& value, const Path& at, std::string_view key,
                          const char* rowShape, std::initializer_list<const char*> keys,
                          const char* what, Read read) const {
        if (!value.is_array()) {
            fail(at, fmt::format("expected an array of rows {} for \"{}\", got {}", rowShape, key,
                                 describe(value, at)));
        }
        std::vector<Row> out;
        out.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            const Json& row = value[i];
            const Path rowAt = at.element(i);
            if (!row.is_object()) {
                fail(rowAt,
                     fmt::format("expected a row {}, got {}", rowShape, describe(row, rowAt)));
            }
            knownKeys(row, rowAt, keys, what);
            Row& r = out.emplace_back();
            r.index = i + 1;
            r.element = element(row, rowAt, what);
            read(r, row, rowAt);
        }
        return out;
    }

    std::vector<SettingsRow> settingsRows(const Json& value, const Path& at, std::string_view key,
                                          tarvo::KeyTable keys) const {
        const char* what = "settings row";
        return rows<SettingsRow>(
            value, at, key, "{\"element\": ..., \"value\": ..., \"format\": ...}",
            {"element", "value", "format"}, what,
            [&](SettingsRow& r, const Json& row, const Path& rowAt) {
                const Json& v = member(row, rowAt, "value", what);
                if (v.is_string()) {
                    r.value = v.get<std::string>();
                } else if (v.is_number_integer()) {
                    // An integer beyond 64 bits is held as a floating-point number: no integer.
                    r.value = v.is_number_unsigned() ? std::to_string(v.get<std::uint64_t>())
                                                     : std::to_string(v.get<std::int64_t>());
                } else {
                    const Path vAt = rowAt.member("value");
                    fail(vAt,
                         "expected a string or an integer for \"value\", got " + describe(v, vAt));
                }
                if (const Json* format = find(row, "format")) {
                    r.format = text(*format, rowAt.member("format"), "format");
                    r.formatGiven = true;
                } else {
                    r.format = defaultFormat(keys, r.element, v.is_string());
                }
            });
    }

    std::vector<EnableRow> enableRows(const Json& value, const Path& at) const {
        const char* what = "enable row";
        return rows<EnableRow>(
            value, at, "enable", "{\"element\": \".I_C\", \"value\": true}", {"element", "value"},
            what, [&](EnableRow& r, const Json& row, const Path& rowAt) {
                const Json& v = member(row, rowAt, "value", what);
                if (!v.is_boolean()) {
                    const Path vAt = rowAt.member("value");
                    fail(vAt, "expected true or false for \"value\", got " + describe(v, vAt));
                }
                r.value = v.get<bool>();
            });
    }

    std::vector<MaskRow> maskRows(const Json& value, const Path& at) const {
        const char* what = "mask row";
        return rows<MaskRow>(
            value, at, "mask", "{\"element\": ..., \"masks\": [\"ING CH ADDR MASK\", ...]}",
            {"element", "masks"}, what, [&](MaskRow& r, const Json& row, const Path& rowAt) {
                const Json& masks = member(row, rowAt, "masks", what);
                const Path mAt = rowAt.member("masks");
                if (!masks.is_array()) {
                    fail(mAt, "expected an array of mask texts for \"masks\", got " +
                                  describe(masks, mAt));
                }
                r.masks.reserve(masks.size());
                for (std::size_t k = 0; k < masks.size(); ++k)
                    r.masks.push_back(text(masks[k], mAt.element(k), "masks"));
            });
    }

    std::vector<int> prom(const Json& value, const Path& at) const {
        if (value.is_string()) {
            std::vector<std::uint8_t> bytes;
            std::string error;
            if (!parseHex(value.get<std::string>(), bytes, error)) {
                fail(at, "expected a list of PROM bytes or a hex text for \"prom\" (" + error +
                             " of the text)");
            }
            return std::vector<int>(bytes.begin(), bytes.end());
        }
        if (!value.is_array()) {
            fail(at, "expected a list of PROM bytes or a hex text for \"prom\", got " +
                         describe(value, at));
        }
        std::vector<int> out;
        out.reserve(value.size());
        for (std::size_t k = 0; k < value.size(); ++k) {
            const Json& b = value[k];
            // An integer beyond 64 bits is held as a floating-point number, so is no integer.
            const bool isByte = b.is_number_integer() &&
                                (b.is_number_unsigned()
                                     ? b.get<std::uint64_t>() <= 255
                                     : b.get<std::int64_t>() >= 0 && b.get<std::int64_t>() <= 255);
            if (!isByte) {
                const Path bAt = at.element(k);
                fail(bAt,
                     fmt::format("expected a PROM byte from 0 to 255, got {}", describe(b, bAt)));
            }
            out.push_back(b.get<int>());
        }
        return out;
    }

    const JsonDocument& doc_;
};

}  // namespace

BoardFile loadBoardFile(const std::string& path) {
    return parseBoardFile(path, readFile(path, "a board file (JSON)"));
}

BoardFile parseBoardFile(const std::string& path, std::string text) {
    const std::string name = inputName(path);
    auto doc = std::make_shared<const JsonDocument>(std::move(text), JsonSource{name, true, true});
    // The path as given, which messages show through shownPath; "standard input" for -.
    BoardFile board = BoardReader(*doc).read(path == "-" ? name : path);
    board.document = std::move(doc);
    return board;
}

std::string defaultFormat(tarvo::KeyTable keys, std::string_view element, bool text) {
    if (const tarvo::SettingsKeyDesc* k = tarvo::findKey(keys, tarvo::suffixOf(element)))
        return std::string(k->defaultFormat);
    return text ? kTextValueFormat : kNumberValueFormat;
}

bool isBoardFileText(std::string_view content) {
    const std::size_t first = content.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && content[first] == '{';
}

}  // namespace host
