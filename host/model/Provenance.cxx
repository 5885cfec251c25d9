// Where each bit of a register that a board file's reset writes came from, as the library's
// readers tell it.
#include "host/model/Provenance.hxx"

#include <fmt/format.h>

#include <charconv>
#include <cstring>

#include "egress/Egress.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/model/BoardReading.hxx"
#include "seq/BoardDescription.hxx"

namespace host {
namespace {

// The register `what` names, a number or a name; none for anything else.
const tarvo::RegisterDesc* registerOf(std::string_view what, unsigned& reg) {
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(what.data(), what.data() + what.size(), n);
    // The text counts as a number when it is digits to its end: "12" does, while "12x" stops at
    // the x and is looked up as a name instead. A number that no register has gives null, and reg
    // then means nothing to the caller.
    if (!what.empty() && ec == std::errc() && end == what.data() + what.size()) {
        reg = n;
        return tarvo::findRegister(n);
    }
    const tarvo::RegisterDesc* d = tarvo::findRegister(what);
    if (d)
        reg = d->first;
    return d;
}

// Keeps, for each bit of every word of the board, the last thing that set it.
class Sources : public tarvo::ReadObserver {
  public:
    // Holds references to all three arguments, so the object must not outlive the reading that it
    // observes.
    Sources(const BoardFile& board, const ReadTables& tables, BoardSources& out)
        : board_(board), tables_(tables), out_(out) {}

    // Remembers the key for the bitsSet calls that follow, as those events do not carry it.
    void keyMatched(const tarvo::RowRef&, const tarvo::SettingsKeyDesc& key) override {
        key_ = key.key;
    }

    void bitsSet(const tarvo::RowRef& ref, const tarvo::BitsSet& bits) override {
        // The channel reader's events are about the channel control word, the egress reader's
        // about the registers that the reset writes.
        const bool channel = ref.reader == tarvo::TableReader::Channel;
        // Egress events without a register have no word here to credit, and events of other
        // readers do not set bits in these words.
        if (!channel &&
            (ref.reader != tarvo::TableReader::Egress || bits.reg == tarvo::RegId::none))
            return;
        BitSource s;
        // Index 0 stands for no row: the bits are credited to the mode, without row, key or place.
        // Asking rowSource for such an event would look for a row that the file does not have.
        if (ref.index == 0) {
            s.kind = BitSource::Kind::Mode;
        } else {
            s = rowSource(ref);
            s.key = std::string(key_);
        }
        if (channel)
            set(out_.channel, bits.bits, s);
        else
            setRegister(bits.reg, bits.bits, s);
    }

    // The flag is ignored on purpose of the record: a row that disables a channel is its source as
    // much as one that enables it. A later row for the same cell replaces the earlier one.
    void enableSet(const tarvo::RowRef& ref, unsigned ing, unsigned ch, bool) override {
        if (ing < tarvo::kIngressUnits && ch < tarvo::kChannelsPerUnit)
            out_.enables[ing][ch] = rowSource(ref);
    }

    // The map key is unit, channel, address, pattern, in that order, and maskField must build its
    // lookup the same way. Assigning through the index lets a repeated mask end with its last row.
    void maskRead(const tarvo::RowRef& ref, const tarvo::MaskRead& read) override {
        if (read.fate == tarvo::MaskFate::Taken)
            out_.masks[{read.ing, read.ch, read.address, read.pattern}] = rowSource(ref);
    }

    // These events come after the tables are read, so a PROM part replaces the row sources of the
    // bits that it covers. A part that is copied to no register is skipped.
    void promCopied(const tarvo::PromFieldDesc& from, const tarvo::BitsSet& bits) override {
        if (bits.reg == tarvo::RegId::none)
            return;
        BitSource s;
        s.kind = BitSource::Kind::Prom;
        s.prom = std::string(from.name);
        s.promOffset = from.offset;
        s.promBytes = from.bytes;
        setRegister(bits.reg, bits.bits, s);
    }

  private:
    // Turns the reader's row reference into the file's own table and position. The key stays empty
    // here, since enables and masks have none to report; bitsSet adds it.
    BitSource rowSource(const tarvo::RowRef& ref) const {
        const FileRow row = fileRowOf(board_, tables_, ref);
        BitSource s;
        s.kind = BitSource::Kind::Row;
        s.row = fmt::format("{} row {}", row.table, row.position);
        s.element = row.element;
        // A finding with just its pointer filled in serves as the lookup argument for the place in
        // the file.
        Finding f;
        f.pointer = row.pointer;
        s.place = findingPosition(board_, f);
        return s;
    }

    // Every word of a field over several registers takes the source.
    void setRegister(tarvo::RegId id, std::uint16_t bits, const BitSource& s) {
        // The enumerator's value is the index into kRegisters, so the two must keep the same
        // order. With first 4 and count 3, registers 4, 5 and 6 take the same bits and source; the
        // size check drops any beyond the image.
        const tarvo::RegisterDesc& d = tarvo::kRegisters[static_cast<std::size_t>(id)];
        for (unsigned r = d.first; r < d.first + d.count && r < out_.registers.size(); ++r)
            set(out_.registers[r], bits, s);
    }

    // Overwriting without a check is what makes the last setter win. For bits 0x0006, entries 1
    // and 2 are replaced and the other fourteen keep their source.
    static void set(SourcedWord& word, std::uint16_t bits, const BitSource& s) {
        for (unsigned b = 0; b < 16; ++b) {
            if (bits & (1u << b))
                word.bits[b] = s;
        }
    }

    const BoardFile& board_;
    const ReadTables& tables_;
    BoardSources& out_;
    std::string_view key_;
};

// Why the reset would refuse the board's PROM; empty when it takes it.
std::string promRefusal(const BoardFile& board) {
    // The size must match exactly; a longer PROM is refused just as a shorter one is. promOf
    // relies on this test.
    if (board.hasProm && board.prom.size() == tarvo::kPromBytes)
        return {};
    return fmt::format(
        "{}: the reset call takes a PROM of {} bytes and this board file has {}, so it "
        "writes no register.",
        board.path.empty() ? "board" : board.path, tarvo::kPromBytes,
        board.hasProm ? std::to_string(board.prom.size()) : std::string("none"));
}

// Call it only once promRefusal has returned empty, because it reads kPromBytes elements without
// checking the size.
l1prom_map_t promOf(const BoardFile& board) {
    std::uint8_t bytes[tarvo::kPromBytes];
    for (std::size_t k = 0; k < tarvo::kPromBytes; ++k)
        bytes[k] = static_cast<std::uint8_t>(board.prom[k]);
    l1prom_map_t prom;
    // Copying the bytes, rather than casting the array's address, avoids alignment and aliasing
    // trouble.
    std::memcpy(&prom, bytes, sizeof prom);
    return prom;
}

}  // namespace

BoardSources boardSources(const BoardFile& board) {
    // The temporary tables live until the full call returns, which is long enough for the observer
    // that refers to them.
    return boardSources(board, ReadTables(board));
}

BoardSources boardSources(const BoardFile& board, const ReadTables& tables) {
    BoardSources out;
    // Must come before the reading: setRegister stops at the vector's size, so with an empty
    // vector every register source would be lost.
    out.registers.resize(tarvo::kEgressRegisters);
    Sources sources(board, tables, out);
    BoardRead read = readBoard(board, tables, &sources);
    // Taken before the PROM is judged, so the channel word, enables and masks are filled even for
    // a board whose PROM is refused.
    out.channel.value = read.ctl.us;
    out.promRefused = promRefusal(board);
    if (!out.promRefused.empty()) {
        // An empty vector tells registerSource, recordSources and others that no register was
        // written, even though the rows were read.
        out.registers.clear();
        return out;
    }
    // Runs on the image that readBoard filled and with the same observer, so values and sources
    // both show the PROM over the tables.
    tarvo::copyPromToImage(promOf(board), read.l1, &sources);
    const auto* image = static_cast<const unsigned char*>(static_cast<const void*>(&read.l1));
    for (std::size_t r = 0; r < out.registers.size(); ++r) {
        SourcedWord& w = out.registers[r];
        w.reg = static_cast<int>(r);
        // Register r occupies bytes 2r and 2r+1 of the image, so register 5 is read from bytes 10
        // and 11, in the host's byte order.
        std::memcpy(&w.value, image + 2 * r, sizeof w.value);
    }
    return out;
}

BitSource maskSource(const SourcedWord& board, std::uint16_t mask, std::uint16_t value,
                     const std::string& writer) {
    // Finds the lowest set bit, whose source stands for the whole field: mask 0x0030 gives 4. The
    // bound keeps the index within the 16 entries, and a zero mask ends at 15.
    unsigned lo = 0;
    while (lo < 15 && !(mask & (1u << lo)))
        ++lo;
    // Just the masked bits are compared. With mask 0x0030, board 0x0010 and value 0x0020, the
    // writer is the source; value 0x0011 still matches the board. An empty writer gives the
    // board's source even when the bits differ.
    if ((value & mask) == (board.value & mask) || writer.empty())
        return board.bits[lo];
    BitSource s;
    s.kind = BitSource::Kind::Sequence;
    s.sequence = writer;
    return s;
}

BitSource registerSource(const SimSources& s, unsigned reg, std::uint16_t mask,
                         std::uint16_t value) {
    // A register out of range gets a Default source. After a refused PROM the board has no
    // registers, so that holds for every number.
    if (reg >= s.board.registers.size() || reg >= s.writers.size())
        return {};
    return maskSource(s.board.registers[reg], mask, value, s.writers[reg]);
}

BitSource channelSource(const SimSources& s, unsigned unit, unsigned channel, std::uint16_t mask,
                        std::uint16_t value) {
    constexpr const char* kConfigure = "configure";
    const std::uint16_t inhibit = tarvo::fieldOf<channel_ctl_t::inhb>().mask();
    // Any overlap with the inhibit bit selects the enable row, whatever the value is. A channel
    // that no row set falls through to the comparison, with configure as the writer.
    if ((mask & inhibit) && unit < tarvo::kIngressUnits && channel < tarvo::kChannelsPerUnit &&
        s.board.enables[unit][channel].kind == BitSource::Kind::Row)
        return s.board.enables[unit][channel];
    return maskSource(s.board.channel, mask, value, kConfigure);
}

namespace {

FieldWhy boardField(std::string name, const SourcedWord& word, std::uint16_t mask,
                    std::uint16_t value) {
    FieldWhy f;
    f.name = std::move(name);
    // Leaves the kind at Unexplained when the record holds something other than the board's
    // reading gave.
    if ((value & mask) != (word.value & mask))
        return f;
    f.kind = FieldWhy::Kind::Board;
    // The values are known to agree here, so the empty writer is not consulted and the result is
    // the source of the field's lowest bit.
    f.source = maskSource(word, mask, value, {});
    return f;
}

FieldWhy stepField(std::string name) {
    FieldWhy f;
    f.name = std::move(name);
    f.kind = FieldWhy::Kind::Step;
    return f;
}

// A channel control word that reaches a unit's channel (or all of them): its fields from the
// channel table and the mode, the inhibit bit from the channel's enable row.
void channelWordFields(const BoardSources& board, const MailboxWrite& write,
                       std::vector<FieldWhy>& out) {
    const tarvo::FieldDesc& inhibit = tarvo::fieldOf<channel_ctl_t::inhb>();
    const unsigned ch = write.word.channel;
    // An enable row belongs to one cell of the matrix, so it can explain the inhibit bit only when
    // the write goes to a single unit and a single channel. Otherwise the bit is reported as a
    // step.
    const bool one = !write.broadcast && write.unit < tarvo::kIngressUnits &&
                     ch < tarvo::kChannelsPerUnit && tarvo::mailbox::isChannel(ch);
    for (const tarvo::FieldDesc& f : tarvo::wordOf<channel_ctl_t>().fields) {
        // Compares addresses, not contents: it depends on fieldOf referring to the same descriptor
        // object that the word's field list holds.
        if (&f == &inhibit) {
            // Configure clears it for the enabled channels and sets it for the others.
            FieldWhy why = stepField(std::string(f.name));
            if (one && board.enables[write.unit][ch].kind == BitSource::Kind::Row) {
                why.kind = FieldWhy::Kind::Board;
                why.source = board.enables[write.unit][ch];
            }
            out.push_back(std::move(why));
            continue;
        }
        out.push_back(boardField(std::string(f.name), board.channel, f.mask(), write.word.word));
    }
}

void maskField(const BoardSources& board, const MailboxWrite& write, std::vector<FieldWhy>& out) {
    FieldWhy why;
    why.name = "mask";
    // A mask sent to every unit is the board's when a row gave it to any of them.
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        // A write to one unit looks at that unit alone. A broadcast looks at them all, and as the
        // loop does not stop at a match, the highest unit with a row gives the source. With no
        // match the field stays Unexplained.
        if (!write.broadcast && u != write.unit)
            continue;
        const auto found =
            board.masks.find({u, write.word.channel, write.word.address, write.word.pattern});
        if (found != board.masks.end()) {
            why.kind = FieldWhy::Kind::Board;
            why.source = found->second;
        }
    }
    out.push_back(std::move(why));
}

}  // namespace

std::vector<FieldWhy> recordSources(const BoardSources& board, const DecodedRecord& record) {
    std::vector<FieldWhy> out;
    const unsigned reg = record.record.reg;
    const std::uint16_t value = record.record.value;
    if (!record.reg) {
        out.push_back(FieldWhy{"value", FieldWhy::Kind::Unexplained, {}});
        return out;
    }
    // Tested before the register's own description, because a mailbox record also names a
    // register, yet its meaning depends on the role of the word.
    if (record.mailbox) {
        using tarvo::mailbox::Role;
        switch (record.mailbox->word.role) {
            case Role::ChannelWord:
                channelWordFields(board, *record.mailbox, out);
                break;
            case Role::MaskData:
                maskField(board, *record.mailbox, out);
                break;
            case Role::ChannelControlCommand:
            case Role::PixelMaskCommand:
            case Role::MaskEnd:
                out.push_back(stepField("word"));
                break;
            case Role::UnknownCommand:
            case Role::AfterUnknown:
                out.push_back(FieldWhy{"word", FieldWhy::Kind::Unexplained, {}});
                break;
        }
        return out;
    }
    const tarvo::RegisterDesc& d = *record.reg;
    // Also the path for each plain register of a board whose PROM was refused, since its register
    // list is empty.
    if (reg >= board.registers.size()) {
        out.push_back(FieldWhy{std::string(d.name), FieldWhy::Kind::Unexplained, {}});
        return out;
    }
    const SourcedWord& word = board.registers[reg];
    // The ingress control word is the sequence's own: its steps select, pulse and release the
    // units; no row sets it.
    const bool steps = reg == tarvo::kRegIngressCtl;
    const auto field = [&](std::string name, std::uint16_t mask) {
        out.push_back(steps ? stepField(std::move(name))
                            : boardField(std::move(name), word, mask, value));
    };
    if (d.kind == tarvo::RegisterKind::Word) {
        for (const tarvo::FieldDesc& f : tarvo::wordOf(d.word).fields)
            field(std::string(f.name), f.mask());
    } else {
        // A register without fields is compared whole, so one differing bit makes it Unexplained.
        field(std::string(d.name), 0xFFFF);
    }
    return out;
}

std::optional<SourcedWord> sourcedWord(const BoardFile& board, std::string_view what) {
    unsigned reg = 0;
    const tarvo::RegisterDesc* d = registerOf(what, reg);
    // The type name is tried after the register lookup, so a register of that name would win.
    const bool channelWord = !d && what == tarvo::wordOf<channel_ctl_t>().name;
    if (!d && !channelWord)
        return std::nullopt;
    BoardSources all = boardSources(board);
    // Returned ahead of the PROM test because the channel word comes from the tables and the mode
    // alone.
    if (channelWord)
        return std::move(all.channel);
    if (!all.promRefused.empty())
        throw InputError(all.promRefused);
    return std::move(all.registers.at(reg));
}

}  // namespace host
