// Checks of a board file for rows that the library would read otherwise than they seem to mean.
#include "host/model/Check.hxx"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "egress/EgressKeys.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/Shown.hxx"
#include "host/input/Suggest.hxx"
#include "host/model/BoardReading.hxx"
#include "ingress/ChannelKeys.hxx"
#include "ingress/TableFormats.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"
#include "seq/tarvo.hxx"
#include "tables/ReadObserver.hxx"

namespace host {

namespace {

using tarvo::kChannelsPerUnit;
using tarvo::KeySense;
using tarvo::KeyTable;
using tarvo::kFalseText;
using tarvo::kIngressUnits;
using tarvo::kMaxRecords;
using tarvo::kPromBytes;
using Key = tarvo::SettingsKeyDesc;

// Finds the parts of a board file that the library's readers would ignore, cut or take otherwise
// than they look. checkBoard runs a Checker, which passes itself as observer to readBoard; the
// readers' events come back to its overrides, and those that show a problem become findings
// through add. What the events do not tell (the mode's spelling, refused names, the record count,
// the PROM) is checked in run, before and after that read. Events share state: valueCut words its
// message with what keyMatched or maskRead left behind, so their order matters. The functions at
// the end give findings their place in the file.
constexpr int kMaxByte = 255;

// The text that check takes for a plain true value; the library takes any text but "FALSE".
constexpr std::string_view kTrue = "TRUE";

// Texts of different length never match, so blanks around a word count. The casts are needed
// because tolower is undefined for negative char values other than EOF.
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

// Returns the first match in table order, or null. noKey asks only about a suffix that the reader
// has already failed to match, so a hit there means a slip in letter case.
const Key* findKeyIgnoringCase(KeyTable keys, std::string_view suffix) {
    for (const Key& k : keys) {
        if (equalsIgnoringCase(suffix, k.key))
            return &k;
    }
    return nullptr;
}

// The enable matrix as "units x channels".
std::string matrixText() {
    return fmt::format("{} x {}", tarvo::kIngressUnits, tarvo::kChannelsPerUnit);
}

// The result is a view into the caller's text and must not outlive it. A text of blanks only
// becomes empty.
std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The shown text of a number that a conversion read, as the text wrote it.
std::string writtenNumber(std::string_view written) {
    return shown(trimmed(written));
}

// The enable and mask readers read ingress and channel with %d: the first of them that the
// conversion stored as its low 32 bits, as the text wrote it; empty when both fit in a C int.
std::string wrappedChannel(const tarvo::ScanTrace* trace) {
    if (!trace)
        return {};
    // Index 0 is the ingress and index 1 the channel. A keptBits of 0 means that the number was
    // stored whole; if both were cut, only the ingress is named.
    for (std::size_t k = 0; k < 2; ++k) {
        if (trace->assigned[k].keptBits != 0)
            return writtenNumber(trace->assigned[k].written);
    }
    return {};
}

// The sections of a board file in the order in which check reports them.
enum class Section { Mode, Channel, Egress, Enable, Mask, Sequence, Prom };

// The enumerators of Section stand in report order and run compares them, so moving one there
// changes the order of the findings.
Section sectionOf(tarvo::TableReader reader) {
    switch (reader) {
        case tarvo::TableReader::Channel:
            return Section::Channel;
        case tarvo::TableReader::Egress:
            return Section::Egress;
        case tarvo::TableReader::Enable:
            return Section::Enable;
        case tarvo::TableReader::Mask:
            return Section::Mask;
    }
    return Section::Mode;
}

// Check's findings from what the library's readers tell of the board's tables, and from the
// rules that only the file has: the mode's spelling, names that no datapoint element has, the
// PROM.
class Checker : public tarvo::ReadObserver {
  public:
    // Keeps a reference and a pointer, not copies: the board and the tables must outlive the
    // checker.
    Checker(const BoardFile& board, const ReadTables& tables) : board_(board), tables_(&tables) {}

    std::vector<Finding> run() {
        // Room for a finding a row, what the worst boards have: a board of many findings is not
        // moved from block to block as they come, and the pages of a clean board's room are
        // never touched.
        const std::size_t rows = board_.channel.size() + board_.egress.size() +
                                 board_.enables.size() + board_.masks.size();
        // Only a first guess at the size: a row can have several findings, and the vectors then
        // grow as usual.
        found_.reserve(rows);
        order_.reserve(rows);
        checkMode();
        for (const tarvo::TableReader reader :
             {tarvo::TableReader::Channel, tarvo::TableReader::Egress, tarvo::TableReader::Enable,
              tarvo::TableReader::Mask})
            refusedNames(reader);
        // The overrides below run during this call and fill found_ and order_; the result is kept
        // for the record count.
        const BoardRead read = readBoard(board_, *tables_, this);
        checkRecordCount(configureRecords(read));
        checkProm();
        // Each row's findings in the order they were found, the rows in file order: mostly the
        // order of the readers' events already, and then the findings are kept as they are.
        if (std::is_sorted(order_.begin(), order_.end()))
            return std::move(found_);
        // Sorts indexes, not findings, so that each finding is moved just once. If an egress
        // finding at row 2 was found before a channel finding at row 5, byPlace becomes 1, 0.
        // Refused names are added before the reader events, so they are one way to get out of
        // order.
        std::vector<std::size_t> byPlace(order_.size());
        for (std::size_t i = 0; i < byPlace.size(); ++i)
            byPlace[i] = i;
        // Stable, so that several findings of one row stay in the order they were found.
        std::stable_sort(byPlace.begin(), byPlace.end(),
                         [&](std::size_t a, std::size_t b) { return order_[a] < order_[b]; });
        std::vector<Finding> out;
        out.reserve(found_.size());
        for (const std::size_t i : byPlace)
            out.push_back(std::move(found_[i]));
        return out;
    }

    // The events of the readers.
    void noKey(const tarvo::RowRef& ref) override {
        // The causes are tried from the most to the least certain, and the first that fits gives
        // the row's only finding: no suffix, wrong letter case, a key of the other table, a near
        // spelling, and last a plain mismatch.
        const Row row = rowOf(ref);
        const SettingsRow& r = settingsRow(ref);
        if (ref.suffix.empty()) {
            add(row, fmt::format("element {} has no '.', so it matches no {} key and the row "
                                 "changes nothing",
                                 inQuotes(r.element), row.table));
            return;
        }
        const bool channel = ref.reader == tarvo::TableReader::Channel;
        const KeyTable keys =
            checkedKeys(channel ? SettingsTableKind::Channel : SettingsTableKind::Egress);
        const KeyTable other =
            checkedKeys(channel ? SettingsTableKind::Egress : SettingsTableKind::Channel);
        // Tried before the other table, so a slip in letter case is explained within the row's own
        // table first.
        if (const Key* caseMatch = findKeyIgnoringCase(keys, ref.suffix)) {
            add(row, fmt::format("key {} matches no {} key: letter case counts, so it is not "
                                 "{}, and the row changes nothing: write {}",
                                 inQuotes(ref.suffix), row.table, inQuotes(caseMatch->key),
                                 inQuotes(caseMatch->key)));
            return;
        }
        if (tarvo::findKey(other, ref.suffix)) {
            add(row, fmt::format("key {} is {} and matches no {} key, so the row changes "
                                 "nothing: move the row to \"{}\"",
                                 inQuotes(ref.suffix), channel ? "an egress key" : "a channel key",
                                 row.table, channel ? "egress" : "channel"));
            return;
        }
        std::vector<std::string>& names = keyNames_[channel ? 0 : 1];
        // Built on the first unknown key and kept for each table, so a board with many such rows
        // builds each list once.
        if (names.empty()) {
            for (const Key& k : keys)
                names.emplace_back(k.key);
        }
        const std::string nearest = didYouMean(std::string(ref.suffix), names);
        if (!nearest.empty()) {
            add(row, fmt::format("key {} matches no {} key, so the row changes nothing (did you "
                                 "mean {}?)",
                                 inQuotes(ref.suffix), row.table, nearest));
            return;
        }
        add(row, fmt::format("key {} matches no {} key, so the row changes nothing (tarvo keys "
                             "lists the keys)",
                             inQuotes(ref.suffix), row.table));
    }

    void keyMatched(const tarvo::RowRef& ref, const Key& key) override {
        const Row row = rowOf(ref);
        // Left for valueCut, which names the key and suggests its default format, so this event
        // has to come before the cuts of the same row. Both are views into the key's own text.
        currentKey_ = key.key;
        currentFormat_ = key.defaultFormat;
        // The reader is part of the map key, so equal keys in the channel and egress tables do not
        // clash. try_emplace leaves an existing entry alone, and first is then false.
        const auto [earlier, first] = keyRows_.try_emplace({ref.reader, key.key}, row.position);
        if (!first) {
            add(row, fmt::format("key {} is set again: this row overrides {} row {}",
                                 inQuotes(key.key), row.table, earlier->second));
            // Moves on to this row, so each repeat names the one just before it: with the key in
            // rows 2, 5 and 9, row 5 overrides row 2 and row 9 overrides row 5.
            earlier->second = row.position;
        }
    }

    void keyRead(const tarvo::RowRef& ref, const tarvo::KeyRead& read) override {
        const Row row = rowOf(ref);
        const Key& key = *read.key;
        // A short read ends here, so the texts are judged only when the format has read all that
        // the key needs. A key that needs two values but gets one is reported as "reads 1 of the 2
        // values".
        if (read.assigned < read.needed) {
            add(row,
                fmt::format("the format {} reads {} of the {} value{} that {} needs from {}: {}",
                            inQuotes(read.format), read.assigned, read.needed,
                            read.needed == 1 ? "" : "s", inQuotes(key.key), inQuotes(read.value),
                            whatToRead(key, read.format)));
            return;
        }
        switch (key.sense) {
            case KeySense::TwoTruths:
                truth(row, key, read, read.texts[0], "first ");
                truth(row, key, read, read.texts[1], "second ");
                return;
            case KeySense::Truth:
            case KeySense::InvertedTruth:
                truth(row, key, read, read.texts[0], "");
                return;
            case KeySense::Nand:
                modeName(row, key, read);
                return;
            // A number has no spelling to judge; one that does not fit is reported by valueCut.
            case KeySense::Number:
                return;
        }
    }

    void valueCut(const tarvo::RowRef& ref, const tarvo::ValueCut& cut) override {
        const Row row = rowOf(ref);
        // A mask row has no key and no format of its own, so its message is built from the text
        // that maskRead kept and from the field, which must be set here. The hex width rounds up
        // to whole digits: 8 bits give (8 + 3) / 4 = 2 digits, 9 bits give 3.
        if (ref.reader == tarvo::TableReader::Mask) {
            const tarvo::FieldDesc& f = *cut.field;
            add(row, fmt::format("mask text {}: {} 0x{:X} is wider than {} bits, so the board "
                                 "gets {} 0x{:0{}X}",
                                 inQuotes(maskText_), f.name, cut.read, f.width, f.name, cut.kept,
                                 (f.width + 3) / 4));
            return;
        }
        const SettingsRow& r = settingsRow(ref);
        // The conversion loses bits before the number reaches a field: "%hhu" keeps 8 bits, so 300
        // arrives as 300 - 256 = 44, and the advice is the key's default format. At 16 bits or
        // more the number itself is too big. The other kind of cut, further down, happens when a
        // whole number is put into a narrower field: 5 bits would take 40 as 8.
        if (cut.by == tarvo::ValueCut::By::Conversion) {
            // A format that keeps fewer bits than the key's destination is the fault, else the
            // number.
            const std::string fix =
                cut.bits < 16 ? fmt::format("write the format {}", inQuotes(currentFormat_))
                              : "write a number from 0 to 65535";
            add(row, fmt::format("{} reads {} from {}, which the format {} cuts to {} bits: the "
                                 "board gets {}; {}",
                                 inQuotes(currentKey_), writtenNumber(cut.written),
                                 inQuotes(r.value), inQuotes(r.format), cut.bits, cut.kept, fix));
            return;
        }
        // A number into a field keeps the field's low bits: the port does so.
        add(row, fmt::format("{} reads port {}, above {}: the board takes its {} low bits, port "
                             "{}; write a port from 0 to {}",
                             inQuotes(currentKey_), cut.read, cut.field->max(), cut.bits, cut.kept,
                             cut.field->max()));
    }

    void bitsSet(const tarvo::RowRef& ref, const tarvo::BitsSet& bits) override {
        // Only channel rows that set a known field matter here, because those are what the mode
        // can override.
        if (ref.reader != tarvo::TableReader::Channel || !bits.field)
            return;
        // A non-zero index is a table row, and one that writes 0 is remembered. Index 0 stands for
        // the mode's own setting.
        if (ref.index != 0) {
            if (bits.value == 0)
                clearedBy_.emplace_back(bits.field, ref.index);
            return;
        }
        // ALICE mode sets the field after the walk: a row that cleared it did nothing.
        for (const auto& [field, index] : clearedBy_) {
            if (field != bits.field)
                continue;
            // The event's own ref names no row, so a ref is made from the remembered index to find
            // the row's place in the file.
            const tarvo::RowRef cleared{ref.reader, index, {}, {}};
            add(rowOf(cleared),
                fmt::format("mode {} sets the bit of {} whatever the table says, so the value {} "
                            "has no effect",
                            inQuotes(tarvo::kAliceModeText), inQuotes(keyOfField(field)),
                            inQuotes(kFalseText)));
        }
    }

    void enableRead(const tarvo::RowRef& ref, const tarvo::EnableRead& read) override {
        const Row row = rowOf(ref);
        const std::string& element = board_.enables[boardIndex(ref)].element;
        // The tests go from unreadable to outside the matrix to wrapped, and the first two end the
        // check, so a row gets at most one finding here.
        if (read.assigned < tarvo::kEnableElementFields) {
            add(row, fmt::format("element {} names no channel (it must begin with \".I_C\", such "
                                 "as \".2_7\"), so the row is ignored",
                                 inQuotes(element)));
            return;
        }
        if (!read.inMatrix) {
            // The casts show a negative number as the file has it: a stored 0xFFFFFFFF prints as
            // -1 and not as 4294967295.
            add(row, fmt::format("element {} names ingress {}, channel {}, outside the {} "
                                 "matrix, so the row is ignored",
                                 inQuotes(element), static_cast<std::int32_t>(read.ing),
                                 static_cast<std::int32_t>(read.ch), matrixText()));
            return;
        }
        // A number can land inside the matrix by wrapping: 4294967298 is 2^32 + 2, so its low 32
        // bits are 2 and the row takes effect on a channel that its text does not name.
        const std::string wraps = wrappedChannel(read.trace);
        if (!wraps.empty()) {
            add(row, fmt::format("element {} names ingress {}, channel {} only because {} does "
                                 "not fit in a C int and is stored as its low 32 bits",
                                 inQuotes(element), read.ing, read.ch, wraps));
        }
    }

    void enableSet(const tarvo::RowRef& ref, unsigned ing, unsigned ch, bool on) override {
        const Row row = rowOf(ref);
        const auto earlier = cells_.find({ing, ch});
        if (earlier != cells_.end()) {
            // Switching a channel off again does not take back the release of its ingress unit. If
            // row 3 sets channel 2, 7 on and row 8 sets it off, the finding on row 8 also says
            // that ingress 2 stays released.
            const bool stays = earlier->second.second && !on;
            add(row, fmt::format("ingress {}, channel {} is set again: this row overrides enable "
                                 "row {}{}",
                                 ing, ch, earlier->second.first,
                                 stays ? fmt::format(", though ingress {} stays released by the "
                                                     "earlier row",
                                                     ing)
                                       : std::string()));
        }
        // Stored for a first row and a repeat alike, so the next repeat is compared with the
        // latest row.
        cells_[{ing, ch}] = {row.position, on};
    }

    void maskRead(const tarvo::RowRef& ref, const tarvo::MaskRead& read) override {
        const Row row = rowOf(ref);
        // Set before the switch, for a valueCut event about this mask. It is a copy, so it does
        // not depend on how long the reader's text lives.
        maskText_ = std::string(read.text);
        switch (read.fate) {
            // No finding is made here for an entry that is not text.
            case tarvo::MaskFate::NotText:
                return;
            case tarvo::MaskFate::TooFewFields:
                add(row, fmt::format("mask text {} reads as {} of the {} fields (ingress, "
                                     "channel, address, mask), so it is ignored",
                                     inQuotes(read.text), read.assigned, tarvo::kMaskTextFields));
                return;
            case tarvo::MaskFate::OutsideMatrix:
                add(row, fmt::format("mask text {} names ingress {}, channel {}, outside the {} "
                                     "matrix, so it is ignored",
                                     inQuotes(read.text), static_cast<std::int32_t>(read.ing),
                                     static_cast<std::int32_t>(read.ch), matrixText()));
                return;
            // Only a mask that takes effect goes on to the wrap test below; the other fates have
            // returned.
            case tarvo::MaskFate::Taken:
                break;
        }
        const std::string wraps = wrappedChannel(read.trace);
        if (!wraps.empty()) {
            add(row, fmt::format("mask text {} names ingress {}, channel {} only because {} does "
                                 "not fit in a C int and is stored as its low 32 bits",
                                 inQuotes(read.text), read.ing, read.ch, wraps));
        }
    }

  private:
    // A row of the board file that findings are about.
    struct Row {
        Section section;
        const char* table;
        std::size_t position;  // counted from 1 in its section
        tarvo::TableReader reader;
        std::size_t index;  // in its section of the file
    };

    // A ref counts rows as the reader was given them, which need not be their index in the file.
    // Go through here, and do not index board_ with ref.index.
    std::size_t boardIndex(const tarvo::RowRef& ref) const { return tables_->fileIndex(ref); }

    const SettingsRow& settingsRow(const tarvo::RowRef& ref) const {
        // For the channel and egress readers only: an enable or mask ref would be looked up among
        // the egress rows.
        const auto& rows =
            ref.reader == tarvo::TableReader::Channel ? board_.channel : board_.egress;
        return rows[boardIndex(ref)];
    }

    Row rowAt(tarvo::TableReader reader, std::size_t i) const {
        // Takes an index in the file, so it also serves refused rows, for which there is no ref.
        return {sectionOf(reader), sectionName(reader), filePosition(board_, reader, i), reader, i};
    }

    Row rowOf(const tarvo::RowRef& ref) const { return rowAt(ref.reader, boardIndex(ref)); }

    void add(const Row& row, std::string message) {
        // The row's texts are made only for a finding: most events find nothing.
        FileRow f = fileRowAt(board_, row.reader, row.index);
        std::string where = row.table;
        where += " row ";
        where += std::to_string(row.position);
        // found_ and order_ grow together, here and in addPart: entry i of order_ is the place of
        // finding i, and run relies on that.
        found_.push_back(
            {std::move(message), std::move(where), std::move(f.pointer), std::move(f.element)});
        order_.emplace_back(row.section, row.position);
    }

    // A finding about a part of the board file that is no row of a table.
    void addPart(Section section, std::string where, const char* pointer, std::string message) {
        found_.push_back({std::move(message), std::move(where), pointer, std::string()});
        // Rows count from 1, so 0 sorts ahead of any row of the same section. Findings that share
        // a section and 0, such as those on single PROM bytes, stay in the order they were found.
        order_.emplace_back(section, 0);
    }

    // The key of the channel table that sets field.
    static std::string_view keyOfField(const tarvo::FieldDesc* field) {
        // Compares addresses, so field must point at the same description that the key table
        // points at. No match gives an empty text.
        for (const Key& k : checkedKeys(SettingsTableKind::Channel)) {
            if (k.field == field)
                return k.key;
        }
        return {};
    }

    void refusedNames(tarvo::TableReader reader) {
        // The indexes in refused are file indexes, ready for rowAt. The name shown is put together
        // as system, a colon, board, then the row's element.
        for (std::size_t i : tables_->rowsOf(reader).refused) {
            const Row row = rowAt(reader, i);
            add(row, fmt::format("{} is no name of a datapoint element, so the library is never "
                                 "called with this board",
                                 inQuotes(board_.system + ":" + board_.board +
                                          fileRowAt(board_, reader, i).element)));
        }
    }

    void checkMode() {
        if (board_.mode == tarvo::kAliceModeText)
            return;
        // Only a near miss is reported, one that differs in letter case or in blanks around it.
        // Any other text is taken as a deliberate choice of no ALICE mode.
        if (!equalsIgnoringCase(trimmed(board_.mode), tarvo::kAliceModeText))
            return;
        addPart(Section::Mode, "mode", "/mode",
                fmt::format("mode {} is not exactly {}, so the board is configured without "
                            "ALICE mode: write {} for ALICE mode",
                            inQuotes(board_.mode), inQuotes(tarvo::kAliceModeText),
                            inQuotes(tarvo::kAliceModeText)));
    }

    // What to write so that the row's format reads every value that the key needs.
    static std::string whatToRead(const Key& key, std::string_view format) {
        // A format of the row's own is blamed first; with the default format, the value must be
        // what falls short, and the advice depends on what the key stores.
        if (format != key.defaultFormat) {
            return fmt::format("write the format {}, or leave \"format\" out",
                               inQuotes(key.defaultFormat));
        }
        switch (key.destination) {
            case tarvo::KeyDestination::Text:
                return "write a value";
            case tarvo::KeyDestination::TwoTexts:
                return "write two values, such as \"TRUE FALSE\"";
            case tarvo::KeyDestination::U16:
                return "write a number from 0 to 65535";
        }
        return {};
    }

    void truth(const Row& row, const Key& key, const tarvo::KeyRead& read, std::string_view text,
               const char* which) {
        // Stricter than the library: "false", "0" and "yes" all count as true there, because they
        // are not exactly "FALSE", and each gives a finding. The argument which carries its own
        // trailing blank, as it is put straight before "value".
        if (text == kTrue || text == kFalseText)
            return;
        add(row, fmt::format("{} reads {} as its {}value from {}, which is not exactly {} or {} "
                             "and so counts as {}: write {} or {}",
                             inQuotes(key.key), inQuotes(text), which, inQuotes(read.value),
                             inQuotes(kTrue), inQuotes(kFalseText), kTrue, inQuotes(kTrue),
                             inQuotes(kFalseText)));
    }

    void modeName(const Row& row, const Key& key, const tarvo::KeyRead& read) {
        const std::string_view text = read.texts[0];
        // Other mode names are valid, so only a text that differs from the NAND name in letter
        // case is reported. The message uses key.field, which must be set for a key of this sense.
        if (text == tarvo::kNandText || !equalsIgnoringCase(text, tarvo::kNandText))
            return;
        add(row,
            fmt::format("{} reads {} from {}, which is not {} (letter case counts), so {} "
                        "is set as for any other mode: write {} for the NAND mode",
                        inQuotes(key.key), inQuotes(text), inQuotes(read.value),
                        inQuotes(tarvo::kNandText), key.field->name, inQuotes(tarvo::kNandText)));
    }

    void checkRecordCount(unsigned records) {
        // A count of exactly kMaxRecords still fits.
        if (records <= tarvo::kMaxRecords)
            return;
        // The rows that make the sequence grow: the masks, or else the enables.
        addPart(Section::Sequence, "configure sequence", board_.masks.empty() ? "/enable" : "/mask",
                fmt::format("the configure sequence would hold {} records, more than the {} that "
                            "its one-byte count can express, so the library refuses to build it",
                            records, tarvo::kMaxRecords));
    }

    void checkProm() {
        // Tells a board without a PROM from one with an empty PROM: the latter goes on and is
        // reported as holding 0 bytes.
        if (!board_.hasProm)
            return;
        if (board_.prom.size() != tarvo::kPromBytes) {
            addPart(Section::Prom, "prom", "/prom",
                    fmt::format("the PROM holds {} bytes, not {}, so the library refuses the "
                                "reset sequence",
                                board_.prom.size(), tarvo::kPromBytes));
        }
        // Runs even when the size is wrong, and each bad byte gets its own finding. The bytes are
        // held as int, so values such as -1 or 256 get this far.
        for (std::size_t k = 0; k < board_.prom.size(); ++k) {
            const int b = board_.prom[k];
            if (b >= 0 && b <= kMaxByte)
                continue;
            addPart(Section::Prom, fmt::format("prom byte {}", k), "/prom",
                    fmt::format("PROM byte {} is {}, outside 0 to {}", k, b, kMaxByte));
        }
    }

    const BoardFile& board_;
    const ReadTables* tables_;
    std::vector<Finding> found_;
    std::vector<std::pair<Section, std::size_t>> order_;  // each finding's section and row
    // For each reader and key, the position of the last row that set it.
    std::map<std::pair<tarvo::TableReader, std::string_view>, std::size_t> keyRows_;
    // For each ingress and channel, the position of the last enable row that set it and whether
    // that row switched it on.
    std::map<std::pair<unsigned, unsigned>, std::pair<std::size_t, bool>> cells_;
    // Channel fields that a row set to 0, with the reader's index of that row, not its index in
    // the file.
    std::vector<std::pair<const tarvo::FieldDesc*, std::size_t>> clearedBy_;
    std::string_view currentKey_;
    std::string_view currentFormat_;  // the default format of the key at hand
    // The text of the mask row at hand, set by maskRead for valueCut.
    std::string maskText_;
    std::vector<std::string> keyNames_[2];  // the channel and egress keys, for didYouMean
};

}  // namespace

unsigned configureRecordCount(const BoardFile& board) {
    // Reads the board with no observer, so this only counts and makes no findings.
    return configureRecords(readBoard(board, ReadTables(board), nullptr));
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
    // The temporary tables live until the end of this full expression, so the checker's pointer to
    // them stays valid throughout the run.
    return checkBoard(board, ReadTables(board));
}

std::vector<Finding> checkBoard(const BoardFile& board, const ReadTables& tables) {
    // The tables must have been built from this same board, since their indexes are used on its
    // rows.
    return Checker(board, tables).run();
}

std::string findingFile(const BoardFile& board) {
    // A board read from a document takes the name of its source; otherwise its path is used, or
    // plain "board" if it has none.
    if (board.document)
        return board.document->source().name;
    return board.path.empty() ? "board" : shownPath(board.path);
}

TextPosition findingAt(const BoardFile& board, const Finding& finding) {
    if (!board.document)
        return {};
    // A pointer that the document cannot place gives the default position, the same as for a board
    // without a document.
    return board.document->position(finding.pointer).value_or(TextPosition{});
}

FindingPosition findingPosition(const BoardFile& board, const Finding& finding) {
    return {findingFile(board), findingAt(board, finding)};
}

std::vector<PlacedFinding> placeFindings(const BoardFile& board, std::vector<Finding> findings) {
    std::vector<PlacedFinding> out;
    out.reserve(findings.size());
    const std::string file = findingFile(board);
    for (Finding& f : findings) {
        // Must come before the move below, because it reads the finding's pointer.
        const TextPosition at = findingAt(board, f);
        out.push_back({std::move(f), {file, at}});
    }
    return out;
}

bool isConfigureFinding(const Finding& finding) {
    // rfind from position 0 can match only at the start, so this is a prefix test: "/egress/3" and
    // "/prom" are left out, while "/mode", "/enable/0" and "/mask" count as configure findings.
    return finding.pointer.rfind("/egress", 0) != 0 && finding.pointer.rfind("/prom", 0) != 0;
}

}  // namespace host
