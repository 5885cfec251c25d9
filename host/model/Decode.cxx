// Decoding of register-write sequences into records: registers, their fields, mailbox words.
#include "host/model/Decode.hxx"

#include <fmt/format.h>

#include <array>

#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"
#include "seq/tarvo.hxx"

namespace host {

namespace {

using tarvo::kEgressRegisters;
using tarvo::kHeaderBytes;
using tarvo::kRecordBytes;
using tarvo::RegisterDesc;
using tarvo::RegisterKind;
namespace mailbox = tarvo::mailbox;

// The mailbox write of each record, as the one reader of sequences reads it.
class MailboxWrites : public tarvo::reader::Handler {
  public:
    // Called from inside reader.read, so the write lands in last before walkReport goes on to take
    // it for the row.
    void mailboxWord(const tarvo::reader::MailboxWrite& w) override {
        last = MailboxWrite{w.broadcast, w.target, w.word};
    }
    // Empty unless the record just read wrote the mailbox. walkReport clears it before each
    // record, so that a row never shows the write of an earlier one.
    std::optional<MailboxWrite> last;
};

// What a record's value is in its register; `dump` holds the register values of a reset dump.
void describeRecord(DecodedRecord& d, const std::uint8_t* dump) {
    // Outside the map the lookup gives null, and part and whole then keep their defaults.
    const RegisterDesc* reg = tarvo::findRegister(d.record.reg);
    d.reg = reg;
    if (!reg)
        return;
    d.part = d.record.reg - reg->first;
    // These kinds are shown as one value, so the first register's row carries the bytes of the
    // whole field. The dump holds two bytes per register: a field with first 2 and count 3 takes
    // bytes 4 to 9.
    const bool whole = reg->kind == RegisterKind::MacAddress ||
                       reg->kind == RegisterKind::IpAddress || reg->kind == RegisterKind::Number32;
    if (dump && whole && d.part == 0)
        d.whole.assign(dump + 2 * reg->first, dump + 2 * (reg->first + reg->count));
}

}  // namespace

namespace {

std::size_t recordCount(const std::vector<std::uint8_t>& bytes) {
    // The size test keeps the unsigned subtraction from wrapping. The division drops an incomplete
    // tail: with a two-byte header and four-byte records, 11 bytes give 9 / 4 = 2 records.
    return bytes.size() < kHeaderBytes ? 0 : (bytes.size() - kHeaderBytes) / kRecordBytes;
}

// Record i (from 0) of a sequence with at least i + 1 complete records.
Record recordAt(const std::vector<std::uint8_t>& bytes, std::size_t i) {
    // Nothing is bounds-checked here; callers keep i below recordCount.
    Record r;
    r.offset = kHeaderBytes + i * kRecordBytes;
    r.number = static_cast<unsigned>(i + 1);
    r.reg = bytes[r.offset];
    // The value is stored low byte first: bytes 0x34 0x12 read as 0x1234. The byte at offset + 1
    // is left out here and checked by framingFaults.
    r.value = static_cast<std::uint16_t>(bytes[r.offset + 2] | bytes[r.offset + 3] << 8);
    return r;
}

// The faults of the byte format, in the order of the bytes, each handed to fault.
template <class Fault>
void framingFaults(const std::vector<std::uint8_t>& bytes, Fault&& fault) {
    // Must come first and return, because the checks below index bytes 0 and 1.
    if (bytes.size() < kHeaderBytes) {
        fault(bytes.empty() ? "offset 0: the sequence is empty; it has no header"
                            : "offset 0: the sequence has 1 byte, too few for its two-byte header");
        return;
    }
    if (bytes[1] != 0)
        fault(fmt::format("offset 1: header byte 1 is 0x{:02X}, not 0", bytes[1]));
    const std::size_t records = recordCount(bytes);
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t off = kHeaderBytes + i * kRecordBytes;
        if (bytes[off + 1] != 0) {
            fault(fmt::format("offset {}: byte 1 of record {} is 0x{:02X}, not 0", off + 1, i + 1,
                              bytes[off + 1]));
        }
    }
    // The first byte after the last complete record; anything from here on is a truncated record.
    const std::size_t off = kHeaderBytes + records * kRecordBytes;
    if (off < bytes.size()) {
        fault(fmt::format("offset {}: record {} is truncated: {} of its {} bytes", off, records + 1,
                          bytes.size() - off, kRecordBytes));
    }
    // A truncated record is not among those that follow. A header count of 3 before two complete
    // records and a stray byte therefore gives two faults, the truncation and the count.
    if (bytes[0] != records) {
        fault(
            fmt::format("offset 0: the header counts {} records but {} follow", bytes[0], records));
    }
}

}  // namespace

Framing splitRecords(const std::vector<std::uint8_t>& bytes) {
    Framing f;
    // The header's own claim, kept as it stands. The records come from the length of the sequence
    // instead, so the two can differ.
    f.count = bytes.size() < kHeaderBytes ? 0 : bytes[0];
    const std::size_t records = recordCount(bytes);
    f.records.reserve(records);
    for (std::size_t i = 0; i < records; ++i)
        f.records.push_back(recordAt(bytes, i));
    // The faults arrive as string literals or formatted strings; taking a std::string by value
    // accepts both.
    framingFaults(bytes, [&f](std::string e) { f.errors.push_back(std::move(e)); });
    return f;
}

std::string_view registerName(unsigned reg) {
    const RegisterDesc* d = tarvo::findRegister(reg);
    return d ? d->name : std::string_view();
}

namespace {

// Walks a sequence in order: its header, then one row per record, then its errors; each goes
// to its handler as it is made.
template <class Head, class Row, class Error>
void walkReport(const std::vector<std::uint8_t>& bytes, Head&& head, Row&& row, Error&& error) {
    const std::size_t records = recordCount(bytes);
    // The right number of records is not enough: record i must also write register i, and the loop
    // stops at the first that does not.
    bool resetDump = records == kEgressRegisters;
    for (std::size_t i = 0; resetDump && i < records; ++i)
        resetDump = recordAt(bytes, i).reg == i;
    // Register values as bytes, low byte first, two per register. It is filled before any row is
    // made, because a field's first row needs the values of later records. The order check above
    // keeps r.reg inside the array.
    std::array<std::uint8_t, 2 * kEgressRegisters> dump{};
    for (std::size_t i = 0; resetDump && i < records; ++i) {
        const Record r = recordAt(bytes, i);
        dump[2 * r.reg] = static_cast<std::uint8_t>(r.value & 0xFF);
        dump[2 * r.reg + 1] = static_cast<std::uint8_t>(r.value >> 8);
    }
    head(DecodedHeader{bytes.size() < kHeaderBytes ? 0u : bytes[0], records, bytes.size(),
                       resetDump});
    // One reader serves the whole sequence, since the meaning of a mailbox word depends on the
    // records before it. Making it anew for each record would lose the command that a data word
    // follows.
    tarvo::reader::SequenceReader reader(tarvo::reader::SequenceReader::Waiting::Drop);
    MailboxWrites writes;
    for (std::size_t i = 0; i < records; ++i) {
        DecodedRecord d;
        d.record = recordAt(bytes, i);
        const std::string_view name = registerName(d.record.reg);
        d.name = name.empty() ? "?" : std::string(name);
        describeRecord(d, resetDump ? dump.data() : nullptr);
        writes.last.reset();
        reader.read(d.record, writes);
        d.mailbox = writes.last;
        row(std::move(d));
    }
    // Errors come after all rows, format faults first and unknown registers second. A sequence
    // without a full header has no records, so it gets only the format fault.
    framingFaults(bytes, error);
    for (std::size_t i = 0; i < records; ++i) {
        const Record r = recordAt(bytes, i);
        if (r.reg >= kEgressRegisters) {
            error(
                fmt::format("offset {}: record {} writes register {}, which is not in the "
                            "register map",
                            r.offset, r.number, r.reg));
        }
    }
}

}  // namespace

std::string_view mailboxRoleName(mailbox::Role role) {
    // Without a default label, compilers that warn about switches can point out a role added to
    // the enum but not here. The empty return is for values outside the enum.
    switch (role) {
        case mailbox::Role::ChannelControlCommand:
            return "channel control command";
        case mailbox::Role::ChannelWord:
            return "channel control word";
        case mailbox::Role::PixelMaskCommand:
            return "pixel mask command";
        case mailbox::Role::MaskData:
            return "pixel mask";
        case mailbox::Role::MaskEnd:
            return "end of pixel masks";
        case mailbox::Role::UnknownCommand:
            return "unknown command";
        case mailbox::Role::AfterUnknown:
            return "after an unknown command";
    }
    return {};
}

Decoded decodeSequence(const std::vector<std::uint8_t>& bytes) {
    Decoded d;
    walkReport(
        bytes, [&d](const DecodedHeader& h) { d.header = h; },
        [&d](DecodedRecord&& row) { d.records.push_back(std::move(row)); },
        [&d](std::string e) { d.errors.push_back(std::move(e)); });
    return d;
}

// The handlers are called directly, and calling an empty std::function throws, so header must be
// set even for an empty sequence. A row lives only for the length of its call; a handler copies
// what it wants to keep.
bool walkDecoded(const std::vector<std::uint8_t>& bytes,
                 const std::function<void(const DecodedHeader&)>& header,
                 const std::function<void(const DecodedRecord&)>& record,
                 const std::function<void(const std::string&)>& error) {
    bool faults = false;
    walkReport(
        bytes, header, [&record](DecodedRecord&& row) { record(row); },
        [&error, &faults](const std::string& e) {
            // Noted before the handler runs; the result depends only on whether an error was
            // reported.
            faults = true;
            error(e);
        });
    return faults;
}

}  // namespace host
