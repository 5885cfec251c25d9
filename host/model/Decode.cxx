// Decoding of register-write sequences into readable rows: records, registers and their fields.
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

void appendWord(std::string& out, std::string_view word) {
    if (word.empty())
        return;
    if (!out.empty())
        out += ' ';
    out += word;
}

std::string channelText(unsigned ch) {
    if (ch == mailbox::kAllChannels)
        return "all channels";
    if (mailbox::isChannel(ch))
        return fmt::format("channel {}", ch);
    return fmt::format("channel {}, which does not exist", ch);
}

// What a mailbox word means to the unit that reads it.
std::string interpret(const mailbox::Word& m) {
    const std::string extra = m.reserved ? fmt::format(" reserved=0x{:04X}", m.reserved) : "";
    switch (m.role) {
        case mailbox::Role::ChannelControlCommand:
            return fmt::format("command channel control, {}{}", channelText(m.channel), extra);
        case mailbox::Role::PixelMaskCommand:
            return fmt::format("command pixel mask, {}{}", channelText(m.channel), extra);
        case mailbox::Role::UnknownCommand:
            return fmt::format("command of unknown type {}, {}{}", m.type, channelText(m.channel),
                               extra);
        case mailbox::Role::ChannelWord: {
            const std::string flags = describeWord(channel_ctl_t::id, m.word);
            return fmt::format("control word for {}: {}", channelText(m.channel),
                               flags.empty() ? "no flags" : flags);
        }
        case mailbox::Role::MaskData:
            return fmt::format("pixel mask address 0x{:03X} pattern 0x{:X}", m.address, m.pattern);
        case mailbox::Role::MaskEnd:
            if (m.address == 0 && m.pattern == 0)
                return "end of pixel masks";
            return fmt::format("end of pixel masks, with address 0x{:03X} pattern 0x{:X}",
                               m.address, m.pattern);
        case mailbox::Role::AfterUnknown:
            return "word after a command of unknown type";
    }
    return {};
}

std::string mailboxWriteText(const MailboxWrite& write) {
    const std::string who = write.broadcast ? "all units" : fmt::format("unit {}", write.unit);
    return fmt::format("{}: {}", who, interpret(write.word));
}

// Follows the mailbox protocol of each unit as writes of the ingress control word and of the
// mailbox arrive.
class MailboxReader {
  public:
    // A write of the ingress control word: a rising cfg_mbx_wrrst starts the target's mailbox
    // afresh.
    void control(std::uint16_t value) {
        const bool rising =
            ingress_ctl_t::cfg_mbx_wrrst::get(value) && !ingress_ctl_t::cfg_mbx_wrrst::get(ctl_);
        ctl_ = value;
        if (!rising)
            return;
        forTargets([](mailbox::Parser& p) { p = mailbox::Parser{}; });
    }

    // A write of the mailbox: what the word is to the selected unit.
    MailboxWrite word(std::uint16_t w) {
        MailboxWrite out;
        out.broadcast = ingress_ctl_t::cfg_broadcast::get(ctl_) != 0;
        out.unit = ingress_ctl_t::cfg_target::get(ctl_);
        mailbox::Parser next = parsers_[out.unit];
        out.word = next.next(w);
        forTargets([&](mailbox::Parser& p) { p = next; });
        return out;
    }

  private:
    template <class F>
    void forTargets(F f) {
        if (ingress_ctl_t::cfg_broadcast::get(ctl_)) {
            for (mailbox::Parser& p : parsers_)
                f(p);
            return;
        }
        f(parsers_[ingress_ctl_t::cfg_target::get(ctl_)]);
    }

    std::uint16_t ctl_ = 0;
    std::array<mailbox::Parser, tarvo::kIngressUnits> parsers_{};
};

// The meaning of one record's value; `dump` holds the register values of a reset dump. A write
// of the mailbox is also kept as what it is to the units, in `write`.
std::string describeRecord(const Record& r, const std::uint8_t* dump, MailboxReader& mailbox,
                           std::optional<MailboxWrite>& write) {
    const RegisterDesc* d = tarvo::findRegister(r.reg);
    if (!d)
        return "not in the register map";
    const std::uint8_t lo = static_cast<std::uint8_t>(r.value & 0xFF);
    const std::uint8_t hi = static_cast<std::uint8_t>(r.value >> 8);
    const unsigned part = r.reg - d->first;
    const bool mac = d->kind == RegisterKind::MacAddress;
    switch (d->kind) {
        case RegisterKind::MacAddress:
        case RegisterKind::IpAddress: {
            const unsigned byte = 2 * part;
            if (dump && byte == 0) {
                const std::uint8_t* bytes = dump + 2 * d->first;
                return fmt::format("{} {}", d->name, mac ? macText(bytes) : ipText(bytes));
            }
            if (mac)
                return fmt::format("{} bytes {}-{} {:02x}:{:02x}", d->name, byte, byte + 1, lo, hi);
            return fmt::format("{} bytes {}-{} {}.{}", d->name, byte, byte + 1, lo, hi);
        }
        case RegisterKind::Number:
        case RegisterKind::HexNumber:
            return fmt::format("{}", r.value);
        case RegisterKind::Word:
            if (r.reg == tarvo::kRegIngressCtl)
                mailbox.control(r.value);
            return describeWord(d->word, r.value);
        case RegisterKind::Mailbox:
            write = mailbox.word(r.value);
            return mailboxWriteText(*write);
        case RegisterKind::Number32: {
            if (part != 0)
                return fmt::format("{} bits 16-31", d->name);
            if (!dump)
                return fmt::format("{} bits 0-15", d->name);
            const std::uint8_t* p = dump + 2 * d->first;
            const std::uint32_t value =
                p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
            return fmt::format("{} {}", d->name, value);
        }
        case RegisterKind::Reserved:
            return r.value ? "reserved register, not 0" : "";
    }
    return {};
}

}  // namespace

namespace {

std::size_t recordCount(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() < kHeaderBytes ? 0 : (bytes.size() - kHeaderBytes) / kRecordBytes;
}

// Record i (from 0) of a sequence with at least i + 1 complete records.
Record recordAt(const std::vector<std::uint8_t>& bytes, std::size_t i) {
    Record r;
    r.offset = kHeaderBytes + i * kRecordBytes;
    r.number = static_cast<unsigned>(i + 1);
    r.reg = bytes[r.offset];
    r.value = static_cast<std::uint16_t>(bytes[r.offset + 2] | bytes[r.offset + 3] << 8);
    return r;
}

// The faults of the byte format, in the order of the bytes, each handed to fault.
template <class Fault>
void framingFaults(const std::vector<std::uint8_t>& bytes, Fault&& fault) {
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
    const std::size_t off = kHeaderBytes + records * kRecordBytes;
    if (off < bytes.size()) {
        fault(fmt::format("offset {}: record {} is truncated: {} of its {} bytes", off, records + 1,
                          bytes.size() - off, kRecordBytes));
    }
    if (bytes[0] != records) {
        fault(
            fmt::format("offset 0: the header counts {} records but {} follow", bytes[0], records));
    }
}

}  // namespace

Framing splitRecords(const std::vector<std::uint8_t>& bytes) {
    Framing f;
    f.count = bytes.size() < kHeaderBytes ? 0 : bytes[0];
    const std::size_t records = recordCount(bytes);
    f.records.reserve(records);
    for (std::size_t i = 0; i < records; ++i)
        f.records.push_back(recordAt(bytes, i));
    framingFaults(bytes, [&f](std::string e) { f.errors.push_back(std::move(e)); });
    return f;
}

std::string describeWord(tarvo::WordId kind, std::uint16_t value) {
    const tarvo::WordDesc& word = tarvo::wordOf(kind);
    const tarvo::FieldDesc& inhibit = tarvo::fieldOf<ingress_ctl_t::inhibit>();
    std::string out;
    for (const tarvo::FieldDesc& f : word.fields) {
        const unsigned v = f.get(value);
        if (f.width == 1) {
            if (v)
                appendWord(out, f.name);
            continue;
        }
        if (&f == &inhibit) {
            std::string units;
            for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
                if (v & (1u << u))
                    units += fmt::format(" {}", u);
            }
            appendWord(out, units.empty() ? fmt::format("{}=0x{:X}", f.name, v)
                                          : fmt::format("{}=0x{:X} (units{})", f.name, v, units));
            continue;
        }
        appendWord(out, fmt::format("{}={}", f.name, v));
    }
    const std::uint16_t reserved = static_cast<std::uint16_t>(value & ~word.knownBits());
    if (reserved)
        appendWord(out, fmt::format("reserved=0x{:04X}", reserved));
    return out;
}

std::string_view registerName(unsigned reg) {
    const RegisterDesc* d = tarvo::findRegister(reg);
    return d ? d->name : std::string_view();
}

std::string macText(const std::uint8_t* b) {
    return fmt::format("{:02x}:{:02x}:{:02x}:{:02x}:{:02x}:{:02x}", b[0], b[1], b[2], b[3], b[4],
                       b[5]);
}

std::string ipText(const std::uint8_t* b) {
    return fmt::format("{}.{}.{}.{}", b[0], b[1], b[2], b[3]);
}

namespace {

// Walks a sequence in order: its header, then one row per record, then its errors; each goes
// to its handler as it is made.
template <class Head, class Row, class Error>
void walkReport(const std::vector<std::uint8_t>& bytes, Head&& head, Row&& row, Error&& error) {
    const std::size_t records = recordCount(bytes);
    bool resetDump = records == kEgressRegisters;
    for (std::size_t i = 0; resetDump && i < records; ++i)
        resetDump = recordAt(bytes, i).reg == i;
    std::array<std::uint8_t, 2 * kEgressRegisters> dump{};
    for (std::size_t i = 0; resetDump && i < records; ++i) {
        const Record r = recordAt(bytes, i);
        dump[2 * r.reg] = static_cast<std::uint8_t>(r.value & 0xFF);
        dump[2 * r.reg + 1] = static_cast<std::uint8_t>(r.value >> 8);
    }
    head(DecodedHeader{bytes.size() < kHeaderBytes ? 0u : bytes[0], records, bytes.size(),
                       resetDump});
    MailboxReader mailbox;
    for (std::size_t i = 0; i < records; ++i) {
        DecodedRecord d;
        d.record = recordAt(bytes, i);
        const std::string_view name = registerName(d.record.reg);
        d.name = name.empty() ? "?" : std::string(name);
        d.fields = describeRecord(d.record, resetDump ? dump.data() : nullptr, mailbox, d.mailbox);
        row(std::move(d));
    }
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

// The header line and the column titles of the text report.
template <class Line>
void headLines(const DecodedHeader& h, Line&& line) {
    line(fmt::format("header: count {}, {} records in {} bytes{}", h.count, h.records, h.bytes,
                     h.resetDump
                         ? fmt::format(" (a reset dump of registers 0 to {})", kEgressRegisters - 1)
                         : ""));
    line(fmt::format("{:>4} {:>6} {:>4}  {:<16}  {:<6}  {}", "#", "offset", "reg", "name", "value",
                     "fields"));
}

// A record's row of the text report.
std::string rowText(const DecodedRecord& d) {
    const Record& r = d.record;
    std::string text = fmt::format("{:>4} {:>6} {:>4}  {:<16}  0x{:04X}  {}", r.number, r.offset,
                                   r.reg, d.name, r.value, d.fields);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace

std::string_view mailboxRoleName(mailbox::Role role) {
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
        bytes,
        [&d](const DecodedHeader& h) {
            d.resetDump = h.resetDump;
            headLines(h, [&d](const std::string& text) { d.text += text + '\n'; });
        },
        [&d](DecodedRecord&& row) {
            d.text += rowText(row) + '\n';
            d.records.push_back(std::move(row));
        },
        [&d](std::string e) { d.errors.push_back(std::move(e)); });
    return d;
}

bool streamReport(const std::vector<std::uint8_t>& bytes,
                  const std::function<void(const std::string&)>& line) {
    bool faults = false;
    walkReport(
        bytes, [&line](const DecodedHeader& h) { headLines(h, line); },
        [&line](DecodedRecord&& row) { line(rowText(row)); },
        [&line, &faults](const std::string& e) {
            faults = true;
            line("error: " + e);
        });
    return faults;
}

bool walkDecoded(const std::vector<std::uint8_t>& bytes,
                 const std::function<void(const DecodedHeader&)>& header,
                 const std::function<void(const DecodedRecord&)>& record,
                 const std::function<void(const std::string&)>& error) {
    bool faults = false;
    walkReport(
        bytes, header, [&record](DecodedRecord&& row) { record(row); },
        [&error, &faults](const std::string& e) {
            faults = true;
            error(e);
        });
    return faults;
}

}  // namespace host
