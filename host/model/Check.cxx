// Checks of a board file for rows that the library would read otherwise than they seem to mean.
#include "host/model/Check.hxx"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "egress/EgressKeys.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/Shown.hxx"
#include "host/model/Decode.hxx"
#include "ingress/ChannelKeys.hxx"
#include "ingress/TableFormats.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"
#include "seq/tarvo.hxx"
#include "tables/ValueScanner.hxx"

namespace host {

namespace {

using tarvo::fieldOf;
using tarvo::kChannelsPerUnit;
using tarvo::KeySense;
using tarvo::KeyTable;
using tarvo::kFalseText;
using tarvo::kIngressUnits;
using tarvo::kMaxRecords;
using tarvo::kPromBytes;
using tarvo::ScanTarget;
using Key = tarvo::SettingsKeyDesc;

// The format with every h or hh length of a conversion made l, so that the conversion reads
// the whole number instead of narrowing it.
std::string widened(std::string_view format) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        out += format[i];
        if (format[i] != '%')
            continue;
        std::size_t j = i + 1;
        while (j < format.size() && (format[j] == '*' || (format[j] >= '0' && format[j] <= '9')))
            ++j;
        out.append(format.substr(i + 1, j - i - 1));
        std::size_t k = j;
        while (k < format.size() && format[k] == 'h')
            ++k;
        if (k > j)
            out += 'l';
        i = k - 1;
    }
    return out;
}
// The first conversion of a format that assigns a number: its specifier, the bits its length
// stores (8 for hh, 16 for h and for none, as the key's destination holds 16), and whether the
// format holds nothing before it but blanks.
struct Conversion {
    char specifier = 'd';
    unsigned bits = 16;
    bool leading = false;
};

Conversion firstConversion(std::string_view format) {
    Conversion c;
    bool before = true;  // nothing but blanks so far
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            before = before && std::isspace(static_cast<unsigned char>(format[i])) != 0;
            continue;
        }
        std::size_t j = i + 1;
        const bool suppressed = j < format.size() && format[j] == '*';
        while (j < format.size() && (format[j] == '*' || (format[j] >= '0' && format[j] <= '9')))
            ++j;
        std::size_t hs = 0;
        while (j + hs < format.size() && format[j + hs] == 'h')
            ++hs;
        if (j + hs >= format.size() || format[j + hs] == '%' || suppressed) {
            before = false;
            i = j + hs;
            continue;
        }
        c.specifier = format[j + hs];
        c.bits = hs >= 2 ? 8 : 16;
        c.leading = before;
        return c;
    }
    return c;
}

// The number a conversion read from value, for messages: as written when the format begins with
// the conversion (a number beyond 32 bits is shown as such, not as the bits kept of it), else the
// 32 bits read, signed for d and i.
std::string numberRead(std::string_view value, const Conversion& c, std::uint32_t wide) {
    const bool hex = c.specifier == 'x' || c.specifier == 'X';
    const bool decimal = c.specifier == 'd' || c.specifier == 'u';
    if (c.leading && (hex || decimal)) {
        std::size_t i = 0;
        while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i])))
            ++i;
        std::size_t end = i < value.size() && (value[i] == '-' || value[i] == '+') ? i + 1 : i;
        if (hex && end + 1 < value.size() && value[end] == '0' &&
            (value[end + 1] == 'x' || value[end + 1] == 'X'))
            end += 2;
        const auto digit = [&](char ch) {
            return hex ? std::isxdigit(static_cast<unsigned char>(ch)) != 0
                       : ch >= '0' && ch <= '9';
        };
        while (end < value.size() && digit(value[end]))
            ++end;
        if (end > i)
            return shown(value.substr(i, end - i));
    }
    const bool isSigned = c.specifier == 'd' || c.specifier == 'i';
    return isSigned ? std::to_string(static_cast<std::int32_t>(wide)) : std::to_string(wide);
}

constexpr int kMaxByte = 255;

// The text that check takes for a plain true value; the library takes any text but "FALSE".
constexpr std::string_view kTrue = "TRUE";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

const Key* findKeyIgnoringCase(KeyTable keys, std::string_view suffix) {
    for (const Key& k : keys) {
        if (equalsIgnoringCase(suffix, k.key))
            return &k;
    }
    return nullptr;
}

// Whether ALICE mode sets the key's field after the walk.
bool forcedByAlice(const Key& key) {
    for (const tarvo::FieldDesc* f : tarvo::kAliceModeFields) {
        if (f == key.field)
            return true;
    }
    return false;
}

// The enable matrix as "units x channels".
std::string matrixText() {
    return fmt::format("{} x {}", tarvo::kIngressUnits, tarvo::kChannelsPerUnit);
}

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::size_t positionOf(std::size_t index, std::size_t i) {
    return index ? index : i + 1;
}

// The first number text of text, read by the leading %d conversions of format as glibc does,
// that lies outside the range of a C int: such a number is stored as its low 32 bits, so it can
// name a channel that it does not show ("4294967299" reads as 3). Empty when there is none.
std::string_view wrappingInt(std::string_view text, std::string_view format) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t t = 0;
    for (std::size_t f = 0; f < format.size(); ++f) {
        if (blank(format[f])) {
            while (t < text.size() && blank(text[t]))
                ++t;
            continue;
        }
        if (format[f] != '%') {
            if (t >= text.size() || text[t] != format[f])
                return {};
            ++t;
            continue;
        }
        if (f + 1 >= format.size() || format[f + 1] != 'd')
            return {};
        ++f;
        while (t < text.size() && blank(text[t]))
            ++t;
        const std::size_t start = t;
        const bool negative = t < text.size() && text[t] == '-';
        if (t < text.size() && (text[t] == '-' || text[t] == '+'))
            ++t;
        std::uint64_t magnitude = 0;
        bool beyond = false;
        const std::size_t digits = t;
        for (; t < text.size() && text[t] >= '0' && text[t] <= '9'; ++t) {
            magnitude = magnitude * 10 + static_cast<unsigned>(text[t] - '0');
            beyond = beyond || magnitude > (std::uint64_t{1} << 31);
        }
        if (t == digits)
            return {};
        if (beyond || magnitude > (std::uint64_t{1} << 31) - (negative ? 0 : 1))
            return text.substr(start, t - start);
    }
    return {};
}

// An enable row or mask text read as the library reads it.
struct ChannelRef {
    int assigned = 0;
    std::uint32_t ing = 0;
    std::uint32_t ch = 0;
    bool inMatrix() const {
        return assigned == tarvo::kEnableElementFields && ing < tarvo::kIngressUnits &&
               ch < tarvo::kChannelsPerUnit;
    }
};

ChannelRef readEnableElement(const std::string& element) {
    ChannelRef r;
    const ScanTarget t[] = {{ScanTarget::Kind::I32, nullptr, nullptr, &r.ing},
                            {ScanTarget::Kind::I32, nullptr, nullptr, &r.ch}};
    r.assigned =
        tarvo::scanValue(element, tarvo::kEnableElementFormat, t, tarvo::kEnableElementFields);
    return r;
}

struct MaskText {
    int assigned = 0;
    std::uint32_t ing = 0;
    std::uint32_t ch = 0;
    std::uint16_t address = 0;  // as the library reads it, 16 bits
    std::uint16_t pattern = 0;
    std::uint32_t wideAddress = 0;  // the same fields read into 32 bits
    std::uint32_t widePattern = 0;
    bool valid() const {
        return assigned == tarvo::kMaskTextFields && ing < tarvo::kIngressUnits &&
               ch < tarvo::kChannelsPerUnit;
    }
};

MaskText readMaskText(const std::string& text) {
    MaskText m;
    const ScanTarget t[] = {{ScanTarget::Kind::I32, nullptr, nullptr, &m.ing},
                            {ScanTarget::Kind::I32, nullptr, nullptr, &m.ch},
                            {ScanTarget::Kind::U16, nullptr, &m.address, nullptr},
                            {ScanTarget::Kind::U16, nullptr, &m.pattern, nullptr}};
    m.assigned = tarvo::scanValue(text, tarvo::kMaskTextFormat, t, tarvo::kMaskTextFields);
    std::uint32_t ing = 0, ch = 0;
    const ScanTarget w[] = {{ScanTarget::Kind::I32, nullptr, nullptr, &ing},
                            {ScanTarget::Kind::I32, nullptr, nullptr, &ch},
                            {ScanTarget::Kind::I32, nullptr, nullptr, &m.wideAddress},
                            {ScanTarget::Kind::I32, nullptr, nullptr, &m.widePattern}};
    tarvo::scanValue(text, widened(tarvo::kMaskTextFormat), w, tarvo::kMaskTextFields);
    return m;
}

class Checker {
  public:
    explicit Checker(const BoardFile& board)
        : board_(board), file_(board.path.empty() ? "board" : shownPath(board.path)) {}

    std::vector<Finding> run() {
        checkMode();
        checkSettings("channel", board_.channel, checkedKeys(SettingsTableKind::Channel),
                      checkedKeys(SettingsTableKind::Egress), "an egress key");
        checkSettings("egress", board_.egress, checkedKeys(SettingsTableKind::Egress),
                      checkedKeys(SettingsTableKind::Channel), "a channel key");
        checkEnables();
        checkMasks();
        checkRecordCount();
        checkProm();
        return std::move(findings_);
    }

  private:
    void add(const std::string& where, std::string message) {
        findings_.push_back(
            {fmt::format("{}: {}", file_, where), std::move(message), where, pointer_, element_});
    }

    // The row of a table that the findings added next are about, as a JSON pointer, and its
    // element.
    void at(const char* table, std::size_t position, const std::string& element) {
        pointer_ = childPointer(childPointer("", table), position - 1);
        element_ = element;
    }

    // A part of the board file that is no row of a table.
    void atPart(const char* pointer) {
        pointer_ = pointer;
        element_.clear();
    }

    void checkMode() {
        if (board_.mode == tarvo::kAliceModeText)
            return;
        if (!equalsIgnoringCase(trimmed(board_.mode), tarvo::kAliceModeText))
            return;
        atPart("/mode");
        add("mode", fmt::format("mode {} is not exactly {}, so the board is configured "
                                "without ALICE mode",
                                inQuotes(board_.mode), inQuotes(tarvo::kAliceModeText)));
    }

    void checkSettings(const char* table, const std::vector<SettingsRow>& rows, KeyTable keys,
                       KeyTable otherKeys, const char* otherTable) {
        std::map<std::string_view, std::size_t> seen;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SettingsRow& row = rows[i];
            const std::string where = fmt::format("{} row {}", table, positionOf(row.index, i));
            at(table, positionOf(row.index, i), row.element);
            const std::size_t dot = row.element.rfind('.');
            if (dot == std::string::npos) {
                add(where, fmt::format("element {} has no '.', so it matches no {} key and the "
                                       "row changes nothing",
                                       inQuotes(row.element), table));
                continue;
            }
            const std::string_view suffix = std::string_view(row.element).substr(dot);
            const Key* key = tarvo::findKey(keys, suffix);
            if (!key) {
                unknownKey(where, table, suffix, findKeyIgnoringCase(keys, suffix),
                           tarvo::findKey(otherKeys, suffix) ? otherTable : nullptr);
                continue;
            }
            const auto earlier = seen.find(key->key);
            if (earlier != seen.end()) {
                add(where, fmt::format("key {} is set again: this row overrides {} row {}",
                                       inQuotes(key->key), table, earlier->second));
            }
            seen[key->key] = positionOf(row.index, i);
            readValue(where, *key, row);
        }
    }

    void unknownKey(const std::string& where, const char* table, std::string_view suffix,
                    const Key* caseMatch, const char* otherTable) {
        if (caseMatch) {
            add(where, fmt::format("key {} matches no {} key: letter case counts, so it is not "
                                   "{}, and the row changes nothing",
                                   inQuotes(suffix), table, inQuotes(caseMatch->key)));
            return;
        }
        if (otherTable) {
            add(where, fmt::format("key {} is {} and matches no {} key, so the row "
                                   "changes nothing",
                                   inQuotes(suffix), otherTable, table));
            return;
        }
        add(where, fmt::format("key {} matches no {} key, so the row changes nothing (tarvo "
                               "keys lists the keys)",
                               inQuotes(suffix), table));
    }

    void readValue(const std::string& where, const Key& key, const SettingsRow& row) {
        std::array<std::array<char, tarvo::kScanTextSize>, 2> text{};
        std::uint16_t number = 0;
        std::array<ScanTarget, 2> targets{};
        std::size_t need = 1;
        switch (key.destination) {
            case tarvo::KeyDestination::TwoTexts:
                need = 2;
                targets[1] = {ScanTarget::Kind::Text, text[1].data(), nullptr, nullptr};
                targets[0] = {ScanTarget::Kind::Text, text[0].data(), nullptr, nullptr};
                break;
            case tarvo::KeyDestination::Text:
                targets[0] = {ScanTarget::Kind::Text, text[0].data(), nullptr, nullptr};
                break;
            case tarvo::KeyDestination::U16:
                targets[0] = {ScanTarget::Kind::U16, nullptr, &number, nullptr};
                break;
        }
        const int got = tarvo::scanValue(row.value, row.format, targets.data(), need);
        if (got < static_cast<int>(need)) {
            add(where, fmt::format("the format {} reads {} of the {} value{} that {} needs "
                                   "from {}",
                                   inQuotes(row.format), got, need, need == 1 ? "" : "s",
                                   inQuotes(key.key), inQuotes(row.value)));
            return;
        }
        switch (key.sense) {
            case KeySense::TwoTruths:
                truth(where, key, row, text[0].data(), "first ");
                truth(where, key, row, text[1].data(), "second ");
                return;
            case KeySense::Truth:
            case KeySense::InvertedTruth:
                truth(where, key, row, text[0].data(), "");
                return;
            case KeySense::Nand:
                modeName(where, key, row, text[0].data());
                return;
            case KeySense::Number:
                if (cutNumber(where, key, row, number) || !key.field || key.field->fits(number))
                    return;
                // A number into a field keeps the field's low bits: the port does so.
                add(where, fmt::format("port {} is above {}; the board takes its two low bits, "
                                       "port {}",
                                       number, key.field->max(), number & key.field->max()));
                return;
        }
    }

    // A number that the row's format narrows to 16 bits (%hu of 70000 gives 4464): the same
    // conversion read into 32 bits tells. True when it found one.
    bool cutNumber(const std::string& where, const Key& key, const SettingsRow& row,
                   std::uint16_t number) {
        std::uint32_t wide = 0;
        const ScanTarget target{ScanTarget::Kind::I32, nullptr, nullptr, &wide};
        const std::string format = widened(row.format);
        if (tarvo::scanValue(row.value, format, &target, 1) < 1 || wide == number)
            return false;
        const Conversion c = firstConversion(row.format);
        add(where, fmt::format("{} reads {} from {}, which the format {} cuts to "
                               "{} bits: the board gets {}",
                               inQuotes(key.key), numberRead(row.value, c, wide),
                               inQuotes(row.value), inQuotes(row.format), c.bits, number));
        return true;
    }

    void truth(const std::string& where, const Key& key, const SettingsRow& row,
               std::string_view read, const char* which) {
        if (read != kTrue && read != kFalseText) {
            add(where, fmt::format("{} reads {} as its {}value from {}, which is not "
                                   "exactly {} or {} and so counts as {}",
                                   inQuotes(key.key), inQuotes(read), which, inQuotes(row.value),
                                   inQuotes(kTrue), inQuotes(kFalseText), kTrue));
            return;
        }
        if (read != kFalseText || board_.mode != tarvo::kAliceModeText || !forcedByAlice(key))
            return;
        add(where,
            fmt::format("mode {} sets the bit of {} whatever the table says, "
                        "so the value {} has no effect",
                        inQuotes(tarvo::kAliceModeText), inQuotes(key.key), inQuotes(kFalseText)));
    }

    void modeName(const std::string& where, const Key& key, const SettingsRow& row,
                  std::string_view read) {
        if (read == tarvo::kNandText || !equalsIgnoringCase(read, tarvo::kNandText))
            return;
        add(where, fmt::format("{} reads {} from {}, which is not {} "
                               "(letter case counts), so {} is set as for any other mode",
                               inQuotes(key.key), inQuotes(read), inQuotes(row.value),
                               inQuotes(tarvo::kNandText), key.field->name));
    }

    void checkEnables() {
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::size_t, bool>> seen;
        for (std::size_t i = 0; i < board_.enables.size(); ++i) {
            const EnableRow& row = board_.enables[i];
            const std::size_t pos = positionOf(row.index, i);
            const std::string where = fmt::format("enable row {}", pos);
            at("enable", pos, row.element);
            const ChannelRef c = readEnableElement(row.element);
            if (c.assigned < tarvo::kEnableElementFields) {
                add(where, fmt::format("element {} names no channel (it must begin with "
                                       "\".I_C\", such as \".2_7\"), so the row is ignored",
                                       inQuotes(row.element)));
                continue;
            }
            if (!c.inMatrix()) {
                add(where, fmt::format("element {} names ingress {}, channel {}, outside the "
                                       "{} matrix, so the row is ignored",
                                       inQuotes(row.element), static_cast<std::int32_t>(c.ing),
                                       static_cast<std::int32_t>(c.ch), matrixText()));
                continue;
            }
            const std::string_view wraps = wrappingInt(row.element, tarvo::kEnableElementFormat);
            if (!wraps.empty()) {
                add(where, fmt::format("element {} names ingress {}, channel {} only because {} "
                                       "does not fit in a C int and is stored as its low 32 bits",
                                       inQuotes(row.element), c.ing, c.ch, wraps));
            }
            const auto earlier = seen.find({c.ing, c.ch});
            if (earlier != seen.end()) {
                const bool stays = earlier->second.second && !row.value;
                add(where, fmt::format("ingress {}, channel {} is set again: this row overrides "
                                       "enable row {}{}",
                                       c.ing, c.ch, earlier->second.first,
                                       stays ? fmt::format(", though ingress {} stays released "
                                                           "by the earlier row",
                                                           c.ing)
                                             : std::string()));
            }
            seen[{c.ing, c.ch}] = {pos, row.value};
        }
    }

    void checkMasks() {
        for (std::size_t i = 0; i < board_.masks.size(); ++i) {
            const MaskRow& row = board_.masks[i];
            const std::string where = fmt::format("mask row {}", positionOf(row.index, i));
            at("mask", positionOf(row.index, i), row.element);
            for (const std::string& text : row.masks) {
                const MaskText m = readMaskText(text);
                if (m.assigned < tarvo::kMaskTextFields) {
                    add(where, fmt::format("mask text {} reads as {} of the {} fields (ingress, "
                                           "channel, address, mask), so it is ignored",
                                           inQuotes(text), m.assigned, tarvo::kMaskTextFields));
                    continue;
                }
                if (!m.valid()) {
                    add(where, fmt::format("mask text {} names ingress {}, channel {}, outside "
                                           "the {} matrix, so it is ignored",
                                           inQuotes(text), static_cast<std::int32_t>(m.ing),
                                           static_cast<std::int32_t>(m.ch), matrixText()));
                    continue;
                }
                const std::string_view wraps = wrappingInt(text, tarvo::kMaskTextFormat);
                if (!wraps.empty()) {
                    add(where, fmt::format("mask text {} names ingress {}, channel {} only "
                                           "because {} does not fit in a C int and is stored as "
                                           "its low 32 bits",
                                           inQuotes(text), m.ing, m.ch, wraps));
                }
                const tarvo::FieldDesc& address = fieldOf<bits_t::address>();
                const tarvo::FieldDesc& pattern = fieldOf<bits_t::pattern>();
                if (!address.fits(m.wideAddress)) {
                    add(where, fmt::format("mask text {}: address 0x{:X} is wider than {} bits, "
                                           "so the board gets address 0x{:03X}",
                                           inQuotes(text), m.wideAddress, address.width,
                                           m.address & address.max()));
                }
                if (!pattern.fits(m.widePattern)) {
                    add(where, fmt::format("mask text {}: pattern 0x{:X} is wider than {} bits, "
                                           "so the board gets pattern 0x{:X}",
                                           inQuotes(text), m.widePattern, pattern.width,
                                           m.pattern & pattern.max()));
                }
            }
        }
    }

    void checkRecordCount() {
        const unsigned records = configureRecordCount(board_);
        if (records <= tarvo::kMaxRecords)
            return;
        // The rows that make the sequence grow: the masks, or else the enables.
        atPart(board_.masks.empty() ? "/enable" : "/mask");
        add("configure sequence",
            fmt::format("the configure sequence would hold {} records, more than the {} that its "
                        "one-byte count can express, so the library refuses to build it",
                        records, tarvo::kMaxRecords));
    }

    void checkProm() {
        if (!board_.hasProm)
            return;
        atPart("/prom");
        if (board_.prom.size() != tarvo::kPromBytes) {
            add("prom", fmt::format("the PROM holds {} bytes, not {}, so the library refuses the "
                                    "reset sequence",
                                    board_.prom.size(), tarvo::kPromBytes));
        }
        for (std::size_t k = 0; k < board_.prom.size(); ++k) {
            const int b = board_.prom[k];
            if (b >= 0 && b <= kMaxByte)
                continue;
            add(fmt::format("prom byte {}", k),
                fmt::format("PROM byte {} is {}, outside 0 to {}", k, b, kMaxByte));
        }
    }

    const BoardFile& board_;
    std::string pointer_;  // where in the board file the next finding is
    std::string element_;  // the element of the row at pointer_, if it is a row
    std::string file_;
    std::vector<Finding> findings_;
};

}  // namespace

unsigned configureRecordCount(const BoardFile& board) {
    std::array<std::array<bool, tarvo::kChannelsPerUnit>, tarvo::kIngressUnits> chenb{};
    for (const EnableRow& row : board.enables) {
        const ChannelRef c = readEnableElement(row.element);
        if (c.inMatrix())
            chenb[c.ing][c.ch] = row.value;
    }
    unsigned enabled = 0;
    for (const auto& unit : chenb) {
        for (bool on : unit)
            enabled += on ? 1 : 0;
    }
    unsigned masks = 0;
    for (const MaskRow& row : board.masks) {
        for (const std::string& text : row.masks)
            masks += readMaskText(text).valid() ? 1 : 0;
    }
    return tarvo::configureRecords(enabled, masks);
}

tarvo::KeyTable checkedKeys(SettingsTableKind table) {
    switch (table) {
        case SettingsTableKind::Channel:
            return tarvo::kChannelKeys;
        case SettingsTableKind::Egress:
            return tarvo::kEgressKeys;
    }
    return {};
}

std::vector<Finding> checkBoard(const BoardFile& board) {
    return Checker(board).run();
}

FindingPosition findingPosition(const BoardFile& board, const Finding& finding) {
    FindingPosition out;
    out.file = board.path.empty() ? "board" : shownPath(board.path);
    if (!board.document)
        return out;
    out.file = board.document->source().name;
    if (const std::optional<TextPosition> at = board.document->position(finding.pointer))
        out.at = *at;
    return out;
}

std::string findingPlace(const BoardFile& board, const Finding& finding) {
    const FindingPosition p = findingPosition(board, finding);
    return fmt::format("{}:{}:{}", p.file, p.at.line, p.at.column);
}

bool isConfigureFinding(const Finding& finding) {
    return finding.pointer.rfind("/egress", 0) != 0 && finding.pointer.rfind("/prom", 0) != 0;
}

}  // namespace host
