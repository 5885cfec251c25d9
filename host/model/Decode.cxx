// Decoding of register-write sequences into readable rows: records, registers and their fields.
#include "host/model/Decode.hxx"

#include <fmt/format.h>

#include <array>

#include "seq/tarvo.hxx"

namespace host {

namespace {

constexpr std::size_t kHeaderBytes = 2;
constexpr std::size_t kRecordBytes = 4;

// A field of a control word as the description names it.
struct FieldName {
    const char* name;
    unsigned lo;
    unsigned width;
};

template <class F>
constexpr FieldName field(const char* name) {
    return {name, F::lo, F::width};
}

constexpr FieldName kEgressCtlFields[] = {
    field<egress_ctl_t::mep_static_destination>("mep_static_destination"),
    field<egress_ctl_t::mep_no_tfc>("mep_no_tfc"),
    field<egress_ctl_t::tfc_throttle_0>("tfc_throttle_0"),
    field<egress_ctl_t::tfc_throttle_1>("tfc_throttle_1"),
    field<egress_ctl_t::tfc_throttle_0_polarity>("tfc_throttle_0_polarity"),
    field<egress_ctl_t::tfc_throttle_1_polarity>("tfc_throttle_1_polarity"),
    field<egress_ctl_t::tfc_decoder_reset_b>("tfc_decoder_reset_b"),
    field<egress_ctl_t::gbe_poll_enable>("gbe_poll_enable"),
    field<egress_ctl_t::gbe_port>("gbe_port"),
    field<egress_ctl_t::gbe_static_port>("gbe_static_port"),
};
constexpr FieldName kEgressCtl2Fields[] = {
    field<egress_ctl2_t::fast_fe_enable>("fast_fe_enable"),
    field<egress_ctl2_t::kesh_alice>("kesh_alice"),
};
constexpr FieldName kEgressCmdFields[] = {
    field<egress_cmd_t::fast_fe_enable_off>("fast_fe_enable_off"),
    field<egress_cmd_t::fast_fe_enable_on>("fast_fe_enable_on"),
    field<egress_cmd_t::alice_off>("alice_off"),
    field<egress_cmd_t::alice_on>("alice_on"),
};
constexpr FieldName kResetsFields[] = {
    field<resets_t::ingress_status_rd>("ingress_status_rd"),
    field<resets_t::ingress_status_wr>("ingress_status_wr"),
    field<resets_t::l1>("l1"),
    field<resets_t::dcms>("dcms"),
};
constexpr FieldName kIngressCtlFields[] = {
    field<ingress_ctl_t::inhibit>("inhibit"),
    field<ingress_ctl_t::cfg_mbx_wrrst>("cfg_mbx_wrrst"),
    field<ingress_ctl_t::cfg_mbx_rdrst>("cfg_mbx_rdrst"),
    field<ingress_ctl_t::cfg_xfer>("cfg_xfer"),
    field<ingress_ctl_t::cfg_broadcast>("cfg_broadcast"),
    field<ingress_ctl_t::cfg_target>("cfg_target"),
};
constexpr FieldName kChannelCtlFields[] = {
    field<channel_ctl_t::inhb>("inhb"),
    field<channel_ctl_t::mode>("mode"),
    field<channel_ctl_t::zs>("zs"),
    field<channel_ctl_t::suppress_empty>("suppress_empty"),
    field<channel_ctl_t::emulator_inhb>("emulator_inhb"),
    field<channel_ctl_t::emulator_mode>("emulator_mode"),
    field<channel_ctl_t::emulator_enable>("emulator_enable"),
    field<channel_ctl_t::mask_mode>("mask_mode"),
};

struct FieldList {
    const FieldName* begin;
    const FieldName* end;
};

template <std::size_t N>
constexpr FieldList listOf(const FieldName (&fields)[N]) {
    return {fields, fields + N};
}

FieldList fieldsOf(Word kind) {
    switch (kind) {
        case Word::EgressCtl:
            return listOf(kEgressCtlFields);
        case Word::EgressCtl2:
            return listOf(kEgressCtl2Fields);
        case Word::EgressCmd:
            return listOf(kEgressCmdFields);
        case Word::Resets:
            return listOf(kResetsFields);
        case Word::IngressCtl:
            return listOf(kIngressCtlFields);
        case Word::ChannelCtl:
            return listOf(kChannelCtlFields);
    }
    return {nullptr, nullptr};
}

void appendWord(std::string& out, std::string_view word) {
    if (word.empty())
        return;
    if (!out.empty())
        out += ' ';
    out += word;
}

constexpr const char* kRegisterNames[kEgressRegisters] = {
    "macdst",          "macdst",      "macdst",  "macsrc",     "macsrc",      "macsrc",
    "ipdst",           "ipdst",       "ipsrc",   "ipsrc",      "ip_protocol", "unused3",
    "ip_ttl",          "unused4",     "unused5", "egress_ctl", "partition",   "partition",
    "mep_event_count", "egress_ctl2", "cmd",     "resets",     "tfc_latency", "l1_id",
    "ingress_ctl",     "unused2",     "unused2", "unused2",    "unused2",     "mep_max_fragment",
    "mep_hwm",         "ingress_mbx",
};

// The register of an address field's first bytes and the field's size in bytes.
struct AddressField {
    unsigned first;
    unsigned bytes;
    bool mac;
};

// The address field that register reg belongs to, if any.
bool addressFieldOf(unsigned reg, AddressField& out) {
    static constexpr AddressField fields[] = {
        {L1_REG(macdst), sizeof(mac_u), true},
        {L1_REG(macsrc), sizeof(mac_u), true},
        {L1_REG(ipdst), sizeof(ip_u), false},
        {L1_REG(ipsrc), sizeof(ip_u), false},
    };
    for (const AddressField& f : fields) {
        if (reg >= f.first && reg < f.first + f.bytes / 2) {
            out = f;
            return true;
        }
    }
    return false;
}

std::string channelText(unsigned ch) {
    if (ch == kChannelAll)
        return "all channels";
    if (ch < kChannelsPerUnit)
        return fmt::format("channel {}", ch);
    return fmt::format("channel {}, which does not exist", ch);
}

// Follows the mailbox protocol of each unit as register 24 and 31 writes arrive.
class MailboxReader {
  public:
    // A write of register 24: a rising cfg_mbx_wrrst starts the target's mailbox afresh.
    void control(std::uint16_t value) {
        const bool rising =
            ingress_ctl_t::cfg_mbx_wrrst::get(value) && !ingress_ctl_t::cfg_mbx_wrrst::get(ctl_);
        ctl_ = value;
        if (!rising)
            return;
        forTargets([](Expect& e) { e = Expect{}; });
    }

    // A write of register 31: what the word means to the selected unit.
    std::string word(std::uint16_t w) {
        const bool all = ingress_ctl_t::cfg_broadcast::get(ctl_) != 0;
        const unsigned target = ingress_ctl_t::cfg_target::get(ctl_);
        const std::string who = all ? "all units" : fmt::format("unit {}", target);
        Expect next = expect_[target];
        const std::string meaning = interpret(next, w);
        forTargets([&](Expect& e) { e = next; });
        return fmt::format("{}: {}", who, meaning);
    }

  private:
    enum class State { Command, ChannelWord, MaskWords, Unknown };
    struct Expect {
        State state = State::Command;
        unsigned channel = 0;
    };

    template <class F>
    void forTargets(F f) {
        if (ingress_ctl_t::cfg_broadcast::get(ctl_)) {
            for (Expect& e : expect_)
                f(e);
            return;
        }
        f(expect_[ingress_ctl_t::cfg_target::get(ctl_)]);
    }

    static std::string interpret(Expect& e, std::uint16_t w) {
        switch (e.state) {
            case State::Command:
                return command(e, w);
            case State::ChannelWord: {
                e.state = State::Command;
                const std::string flags = describeWord(Word::ChannelCtl, w);
                return fmt::format("control word for {}: {}", channelText(e.channel),
                                   flags.empty() ? "no flags" : flags);
            }
            case State::MaskWords:
                return maskWord(e, w);
            case State::Unknown:
                return "word after a command of unknown type";
        }
        return {};
    }

    static std::string command(Expect& e, std::uint16_t w) {
        const unsigned type = cmd_t::type::get(w);
        e.channel = cmd_t::channel::get(w);
        const std::uint16_t reserved =
            static_cast<std::uint16_t>(w & ~(cmd_t::type::mask | cmd_t::channel::mask));
        const std::string extra = reserved ? fmt::format(" reserved=0x{:04X}", reserved) : "";
        if (type == kCmdChannelControl) {
            e.state = State::ChannelWord;
            return fmt::format("command channel control, {}{}", channelText(e.channel), extra);
        }
        if (type == kCmdPixelMask) {
            e.state = State::MaskWords;
            return fmt::format("command pixel mask, {}{}", channelText(e.channel), extra);
        }
        e.state = State::Unknown;
        return fmt::format("command of unknown type {}, {}{}", type, channelText(e.channel), extra);
    }

    static std::string maskWord(Expect& e, std::uint16_t w) {
        const unsigned address = bits_t::address::get(w);
        const unsigned pattern = bits_t::pattern::get(w);
        if (!bits_t::terminator::get(w)) {
            return fmt::format("pixel mask address 0x{:03X} pattern 0x{:X}", address, pattern);
        }
        e.state = State::Command;
        if (address == 0 && pattern == 0)
            return "end of pixel masks";
        return fmt::format("end of pixel masks, with address 0x{:03X} pattern 0x{:X}", address,
                           pattern);
    }

    std::uint16_t ctl_ = 0;
    std::array<Expect, kIngressUnits> expect_{};
};

// The meaning of one record's value; `dump` holds the register values of a reset dump.
std::string describeRecord(const Record& r, const std::uint8_t* dump, MailboxReader& mailbox) {
    const std::uint8_t lo = static_cast<std::uint8_t>(r.value & 0xFF);
    const std::uint8_t hi = static_cast<std::uint8_t>(r.value >> 8);
    AddressField a{};
    if (addressFieldOf(r.reg, a)) {
        const unsigned byte = 2 * (r.reg - a.first);
        const char* name = kRegisterNames[r.reg];
        if (dump && byte == 0) {
            const std::uint8_t* bytes = dump + 2 * a.first;
            return fmt::format("{} {}", name, a.mac ? macText(bytes) : ipText(bytes));
        }
        if (a.mac)
            return fmt::format("{} bytes {}-{} {:02x}:{:02x}", name, byte, byte + 1, lo, hi);
        return fmt::format("{} bytes {}-{} {}.{}", name, byte, byte + 1, lo, hi);
    }
    switch (r.reg) {
        case L1_REG(ip_protocol):
        case L1_REG(ip_ttl):
        case L1_REG(mep_event_count):
        case L1_REG(tfc_latency):
        case L1_REG(l1_id):
        case L1_REG(mep_max_fragment):
        case L1_REG(mep_hwm):
            return fmt::format("{}", r.value);
        case L1_REG(egress_ctl):
            return describeWord(Word::EgressCtl, r.value);
        case L1_REG(egress_ctl2):
            return describeWord(Word::EgressCtl2, r.value);
        case L1_REG(cmd):
            return describeWord(Word::EgressCmd, r.value);
        case L1_REG(resets):
            return describeWord(Word::Resets, r.value);
        case L1_REG(ingress_ctl):
            mailbox.control(r.value);
            return describeWord(Word::IngressCtl, r.value);
        case L1_REG(ingress_mbx):
            return mailbox.word(r.value);
        case L1_REG(partition): {
            if (!dump)
                return "partition bits 0-15";
            const std::uint8_t* p = dump + 2 * L1_REG(partition);
            const std::uint32_t partition =
                p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
            return fmt::format("partition {}", partition);
        }
        case L1_REG(partition) + 1:
            return "partition bits 16-31";
        default:
            break;
    }
    if (r.reg >= kEgressRegisters)
        return "not in the register map";
    return r.value ? "reserved register, not 0" : "";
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

std::string describeWord(Word kind, std::uint16_t value) {
    const FieldList list = fieldsOf(kind);
    std::string out;
    std::uint16_t known = 0;
    for (const FieldName* f = list.begin; f != list.end; ++f) {
        const std::uint16_t mask = static_cast<std::uint16_t>(((1u << f->width) - 1u) << f->lo);
        known |= mask;
        const unsigned v = (value & mask) >> f->lo;
        if (f->width == 1) {
            if (v)
                appendWord(out, f->name);
            continue;
        }
        if (kind == Word::IngressCtl && mask == ingress_ctl_t::inhibit::mask) {
            std::string units;
            for (unsigned u = 0; u < kIngressUnits; ++u) {
                if (v & (1u << u))
                    units += fmt::format(" {}", u);
            }
            appendWord(out, units.empty() ? fmt::format("inhibit=0x{:X}", v)
                                          : fmt::format("inhibit=0x{:X} (units{})", v, units));
            continue;
        }
        appendWord(out, fmt::format("{}={}", f->name, v));
    }
    const std::uint16_t reserved = static_cast<std::uint16_t>(value & ~known);
    if (reserved)
        appendWord(out, fmt::format("reserved=0x{:04X}", reserved));
    return out;
}

std::string_view registerName(unsigned reg) {
    if (reg >= kEgressRegisters)
        return {};
    return kRegisterNames[reg];
}

std::string macText(const std::uint8_t* b) {
    return fmt::format("{:02x}:{:02x}:{:02x}:{:02x}:{:02x}:{:02x}", b[0], b[1], b[2], b[3], b[4],
                       b[5]);
}

std::string ipText(const std::uint8_t* b) {
    return fmt::format("{}.{}.{}.{}", b[0], b[1], b[2], b[3]);
}

namespace {

// Walks a sequence's report in order: its two head lines, then one row per record (with the
// line that shows it), then its errors; each goes to its handler as it is made.
template <class Line, class Row, class Error>
void walkReport(const std::vector<std::uint8_t>& bytes, Line&& line, Row&& row, Error&& error) {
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
    const unsigned count = bytes.size() < kHeaderBytes ? 0 : bytes[0];
    line(fmt::format("header: count {}, {} records in {} bytes{}", count, records, bytes.size(),
                     resetDump ? " (a reset dump of registers 0 to 31)" : ""),
         resetDump);
    line(fmt::format("{:>4} {:>6} {:>4}  {:<16}  {:<6}  {}", "#", "offset", "reg", "name", "value",
                     "fields"),
         resetDump);
    MailboxReader mailbox;
    for (std::size_t i = 0; i < records; ++i) {
        DecodedRecord d;
        d.record = recordAt(bytes, i);
        const Record& r = d.record;
        const std::string_view name = registerName(r.reg);
        d.name = name.empty() ? "?" : std::string(name);
        d.fields = describeRecord(r, resetDump ? dump.data() : nullptr, mailbox);
        std::string text = fmt::format("{:>4} {:>6} {:>4}  {:<16}  0x{:04X}  {}", r.number,
                                       r.offset, r.reg, d.name, r.value, d.fields);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        row(std::move(d), std::move(text));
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

}  // namespace

Decoded decodeSequence(const std::vector<std::uint8_t>& bytes) {
    Decoded d;
    walkReport(
        bytes,
        [&d](const std::string& text, bool resetDump) {
            d.text += text + '\n';
            d.resetDump = resetDump;
        },
        [&d](DecodedRecord&& row, const std::string& text) {
            d.text += text + '\n';
            d.records.push_back(std::move(row));
        },
        [&d](std::string e) { d.errors.push_back(std::move(e)); });
    return d;
}

bool streamReport(const std::vector<std::uint8_t>& bytes,
                  const std::function<void(const std::string&)>& line) {
    bool faults = false;
    walkReport(
        bytes, [&line](const std::string& text, bool) { line(text); },
        [&line](DecodedRecord&&, const std::string& text) { line(text); },
        [&line, &faults](const std::string& e) {
            faults = true;
            line("error: " + e);
        });
    return faults;
}

}  // namespace host
