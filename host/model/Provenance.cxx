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
    if (!what.empty() && ec == std::errc() && end == what.data() + what.size()) {
        reg = n;
        return tarvo::findRegister(n);
    }
    const tarvo::RegisterDesc* d = tarvo::findRegister(what);
    if (d)
        reg = d->first;
    return d;
}

// Keeps, for each bit of one word, the last thing that set it.
class Sources : public tarvo::ReadObserver {
  public:
    Sources(const BoardFile& board, const ReadTables& tables, tarvo::RegId reg, SourcedWord& out)
        : board_(board), tables_(tables), reg_(reg), out_(out) {}

    void keyMatched(const tarvo::RowRef&, const tarvo::SettingsKeyDesc& key) override {
        key_ = key.key;
    }

    void bitsSet(const tarvo::RowRef& ref, const tarvo::BitsSet& bits) override {
        if (!mine(ref.reader, bits.reg))
            return;
        BitSource s;
        if (ref.index == 0) {
            s.kind = BitSource::Kind::Mode;
        } else {
            const FileRow row = fileRowOf(board_, tables_, ref);
            s.kind = BitSource::Kind::Row;
            s.row = fmt::format("{} row {}", row.table, row.position);
            s.element = row.element;
            s.key = std::string(key_);
            Finding f;
            f.pointer = row.pointer;
            s.place = findingPosition(board_, f);
        }
        set(bits.bits, s);
    }

    void promCopied(const tarvo::PromFieldDesc& from, const tarvo::BitsSet& bits) override {
        if (bits.reg != reg_)
            return;
        BitSource s;
        s.kind = BitSource::Kind::Prom;
        s.prom = std::string(from.name);
        s.promOffset = from.offset;
        s.promBytes = from.bytes;
        set(bits.bits, s);
    }

  private:
    // The channel reader's events are about the channel control word, the egress reader's about
    // registers.
    bool mine(tarvo::TableReader reader, tarvo::RegId reg) const {
        if (reg_ == tarvo::RegId::none)
            return reader == tarvo::TableReader::Channel;
        return reader == tarvo::TableReader::Egress && reg == reg_;
    }

    void set(std::uint16_t bits, const BitSource& s) {
        for (unsigned b = 0; b < 16; ++b) {
            if (bits & (1u << b))
                out_.bits[b] = s;
        }
    }

    const BoardFile& board_;
    const ReadTables& tables_;
    tarvo::RegId reg_;
    SourcedWord& out_;
    std::string_view key_;
};

// The PROM image of the board; throws when the reset would refuse it.
l1prom_map_t promOf(const BoardFile& board) {
    if (!board.hasProm || board.prom.size() != tarvo::kPromBytes) {
        throw InputError(fmt::format(
            "{}: the reset call takes a PROM of {} bytes and this board file has {}, so it "
            "writes no register.",
            board.path.empty() ? "board" : board.path, tarvo::kPromBytes,
            board.hasProm ? std::to_string(board.prom.size()) : std::string("none")));
    }
    std::uint8_t bytes[tarvo::kPromBytes];
    for (std::size_t k = 0; k < tarvo::kPromBytes; ++k)
        bytes[k] = static_cast<std::uint8_t>(board.prom[k]);
    l1prom_map_t prom;
    std::memcpy(&prom, bytes, sizeof prom);
    return prom;
}

}  // namespace

std::optional<SourcedWord> sourcedWord(const BoardFile& board, std::string_view what) {
    SourcedWord out;
    unsigned reg = 0;
    const tarvo::RegisterDesc* d = registerOf(what, reg);
    const bool channelWord = !d && what == tarvo::wordOf<channel_ctl_t>().name;
    if (!d && !channelWord)
        return std::nullopt;
    const tarvo::RegId id =
        d ? static_cast<tarvo::RegId>(d - tarvo::kRegisters) : tarvo::RegId::none;
    const ReadTables tables(board);
    Sources sources(board, tables, id, out);
    BoardRead read = readBoard(board, tables, &sources);
    if (channelWord) {
        out.value = read.ctl.us;
        return out;
    }
    tarvo::copyPromToImage(promOf(board), read.l1, &sources);
    out.reg = static_cast<int>(reg);
    std::memcpy(&out.value,
                static_cast<const unsigned char*>(static_cast<const void*>(&read.l1)) + 2 * reg,
                sizeof out.value);
    return out;
}

}  // namespace host
