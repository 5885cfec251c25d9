// Decoded sequences and register values for people: the rows of decode and the texts of values.
#include "host/view/DecodeText.hxx"

#include <fmt/format.h>

#include "host/view/SourceView.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"

namespace host {

namespace {

using tarvo::kEgressRegisters;
using tarvo::RegisterKind;
namespace mailbox = tarvo::mailbox;

// The blank goes in front of a word, and only when out already holds text, so the result neither
// starts nor ends with one. An empty word leaves out as it is.
void appendWord(std::string& out, std::string_view word) {
    if (word.empty())
        return;
    if (!out.empty())
        out += ' ';
    out += word;
}

// The value for all channels is tested first, so it gets its own text whatever isChannel says of
// it. A number that is neither is still shown, because a decoded word can hold one.
std::string channelText(unsigned ch) {
    if (ch == mailbox::kAllChannels)
        return "all channels";
    if (mailbox::isChannel(ch))
        return fmt::format("channel {}", ch);
    return fmt::format("channel {}, which does not exist", ch);
}

// What a mailbox word means to the unit that reads it.
std::string interpret(const mailbox::Word& m) {
    // Carries its own leading blank, so the command texts append it directly and nothing is left
    // over when no reserved bit is set.
    const std::string extra = m.reserved ? fmt::format(" reserved=0x{:04X}", m.reserved) : "";
    switch (m.role) {
        case mailbox::Role::ChannelControlCommand:
        case mailbox::Role::PixelMaskCommand:
            // Needs m.command to be set for these two roles. An unknown command has only its type
            // number to show.
            return fmt::format("command {}, {}{}", m.command->name, channelText(m.channel), extra);
        case mailbox::Role::UnknownCommand:
            return fmt::format("command of unknown type {}, {}{}", m.type, channelText(m.channel),
                               extra);
        case mailbox::Role::ChannelWord: {
            // Set reserved bits are already part of this text, so extra is not added here. It is
            // empty when the word has only one-bit fields and all its bits are 0.
            const std::string flags = describeWord(m.kind, m.word);
            return fmt::format("control word for {}: {}", channelText(m.channel),
                               flags.empty() ? "no flags" : flags);
        }
        case mailbox::Role::MaskData:
            return fmt::format("pixel mask address 0x{:03X} pattern 0x{:X}", m.address, m.pattern);
        case mailbox::Role::MaskEnd:
            // The short text stands for a word with both parts 0. Anything else in them is shown,
            // so that it is not lost from the report.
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
    // For a broadcast the unit number is left out, since the write is not for one unit.
    const std::string who = write.broadcast ? "all units" : fmt::format("unit {}", write.unit);
    return fmt::format("{}: {}", who, interpret(write.word));
}

// The header line and the column titles of the text report.
template <class Line>
void headLines(const DecodedHeader& h, Line&& line) {
    // The highest register number is one below the count, as numbering starts at 0.
    line(fmt::format("header: count {}, {} records in {} bytes{}", h.count, h.records, h.bytes,
                     h.resetDump
                         ? fmt::format(" (a reset dump of registers 0 to {})", kEgressRegisters - 1)
                         : ""));
    // The widths are those of rowText and must change together with them. The value column is 6
    // wide for "0x" and four digits.
    line(fmt::format("{:>4} {:>6} {:>4}  {:<16}  {:<6}  {}", "#", "offset", "reg", "name", "value",
                     "fields"));
}

// A record's row of the text report.
std::string rowText(const DecodedRecord& d) {
    const Record& r = d.record;
    // The fields come last and without a width, so their length cannot shift another column.
    std::string text = fmt::format("{:>4} {:>6} {:>4}  {:<16}  0x{:04X}  {}", r.number, r.offset,
                                   r.reg, d.name, r.value, recordFieldsText(d));
    // The fields text can be empty, as for a reserved register holding 0, and the two blanks
    // before it would then end the line.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace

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
        // The field is recognised by its address, not by its name. This needs fieldOf to return
        // the very element that word.fields holds; a copy would fall through to the plain
        // name=value form.
        if (&f == &inhibit) {
            std::string units;
            // Bit u of the field stands for unit u: 0x5 has bits 0 and 2 set and gives
            // "inhibit=0x5 (units 0 2)". Each number brings its own leading blank, which the
            // format below relies on.
            for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
                if (v & (1u << u))
                    units += fmt::format(" {}", u);
            }
            // With no unit's bit set the list is left out instead of printing empty brackets.
            appendWord(out, units.empty() ? fmt::format("{}=0x{:X}", f.name, v)
                                          : fmt::format("{}=0x{:X} (units{})", f.name, v, units));
            continue;
        }
        appendWord(out, fmt::format("{}={}", f.name, v));
    }
    // What no field of the word covers: with known bits 0x00FF, the value 0x8003 leaves 0x8000.
    const std::uint16_t reserved = static_cast<std::uint16_t>(value & ~word.knownBits());
    if (reserved)
        appendWord(out, fmt::format("reserved=0x{:04X}", reserved));
    return out;
}

// Reads six bytes from b, so the caller must have that many.
std::string macText(const std::uint8_t* b) {
    return fmt::format("{:02x}:{:02x}:{:02x}:{:02x}:{:02x}:{:02x}", b[0], b[1], b[2], b[3], b[4],
                       b[5]);
}

// Reads four bytes from b.
std::string ipText(const std::uint8_t* b) {
    return fmt::format("{}.{}.{}.{}", b[0], b[1], b[2], b[3]);
}

std::string recordFieldsText(const DecodedRecord& d) {
    // Null for a register number that the map does not describe; everything below needs the
    // description.
    const tarvo::RegisterDesc* reg = d.reg;
    if (!reg)
        return "not in the register map";
    const std::uint16_t value = d.record.value;
    // The low byte is the earlier one of the address: the value 0x1100 in part 0 of a MAC address
    // reads "bytes 0-1 00:11".
    const std::uint8_t lo = static_cast<std::uint8_t>(value & 0xFF);
    const std::uint8_t hi = static_cast<std::uint8_t>(value >> 8);
    const bool mac = reg->kind == RegisterKind::MacAddress;
    switch (reg->kind) {
        case RegisterKind::MacAddress:
        case RegisterKind::IpAddress: {
            // Each register holds two bytes of the address, so part 1 covers bytes 2 and 3.
            const unsigned byte = 2 * d.part;
            // A row that has the whole address shows it in place of its two bytes. whole must then
            // hold six bytes for a MAC address and four for an IP address.
            if (!d.whole.empty())
                return fmt::format("{} {}", reg->name,
                                   mac ? macText(d.whole.data()) : ipText(d.whole.data()));
            if (mac)
                return fmt::format("{} bytes {}-{} {:02x}:{:02x}", reg->name, byte, byte + 1, lo,
                                   hi);
            return fmt::format("{} bytes {}-{} {}.{}", reg->name, byte, byte + 1, lo, hi);
        }
        // Both kinds are printed in decimal; the row has the same value in hex in its own column.
        case RegisterKind::Number:
        case RegisterKind::HexNumber:
            return fmt::format("{}", value);
        case RegisterKind::Word:
            return describeWord(reg->word, value);
        case RegisterKind::Mailbox:
            return d.mailbox ? mailboxWriteText(*d.mailbox) : std::string();
        case RegisterKind::Number32: {
            // Only the row of the low half can show the whole number, and only when whole is
            // filled; other rows just name their bits.
            if (d.part != 0)
                return fmt::format("{} bits 16-31", reg->name);
            if (d.whole.empty())
                return fmt::format("{} bits 0-15", reg->name);
            const std::uint8_t* p = d.whole.data();
            // Low byte first: 78 56 34 12 gives 0x12345678, printed as 305419896. The top byte is
            // widened before its shift, because as an int a byte from 0x80 up would be shifted
            // into the sign bit.
            const std::uint32_t whole =
                p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
            return fmt::format("{} {}", reg->name, whole);
        }
        case RegisterKind::Reserved:
            // 0 is the expected value and gives no text.
            return value ? "reserved register, not 0" : "";
    }
    return {};
}

std::string decodeText(const Decoded& d) {
    std::string out;
    // headLines hands over lines without a break, so it is added here. Sharing headLines and
    // rowText with streamDecodeText keeps the two reports alike.
    headLines(d.header, [&out](const std::string& text) { out += text + '\n'; });
    for (const DecodedRecord& r : d.records)
        out += rowText(r) + '\n';
    return out;
}

bool streamDecodeText(const std::vector<std::uint8_t>& bytes,
                      const std::function<void(const std::string&)>& line,
                      const BoardSources* why) {
    // The result of the walk is passed on as the answer whether there was an error.
    return walkDecoded(
        bytes, [&line](const DecodedHeader& h) { headLines(h, line); },
        [&line, why](const DecodedRecord& row) {
            line(rowText(row));
            if (!why)
                return;
            // The source lines follow their record's row directly, indented by the 14 blanks that
            // the padded empty string makes.
            for (const FieldWhy& f : recordSources(*why, row))
                line(fmt::format("{:>14}{}", "", fieldWhyText(f)));
        },
        [&line](const std::string& e) { line("error: " + e); });
}

}  // namespace host
