// A model of the Tarvo board that register-write sequences are applied to, and its state as text.
#include "host/model/BoardSim.hxx"

#include <fmt/format.h>

#include <algorithm>

#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"

namespace host {

namespace {

std::string where(const Record& r) {
    return fmt::format("record {} (offset {})", r.number, r.offset);
}

using tarvo::fieldOf;
using tarvo::kChannelsPerUnit;
using tarvo::kEgressRegisters;
using tarvo::kIngressUnits;
using tarvo::kRegCmd;
using tarvo::kRegEgressCtl;
using tarvo::kRegEgressCtl2;
using tarvo::kRegIngressCtl;
using tarvo::kRegIngressMbx;
using tarvo::RegisterDesc;
using tarvo::RegisterKind;
namespace mailbox = tarvo::mailbox;

// Calls f with each channel of a unit that a mailbox command for channel ch addresses: that
// channel, or all nine for the all-channels number. The caller has checked that ch is one of
// these.
template <class Channels, class F>
void forAddressed(Channels& channels, unsigned ch, F f) {
    for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c) {
        if (ch == mailbox::kAllChannels || c == ch)
            f(channels[c]);
    }
}

// One letter per set bit of a channel control word, in bit order, for the channel grid.
struct Letter {
    char letter;
    const tarvo::FieldDesc& field;
};

const Letter kLetters[] = {
    {'A', fieldOf<channel_ctl_t::mode>()},
    {'Z', fieldOf<channel_ctl_t::zs>()},
    {'S', fieldOf<channel_ctl_t::suppress_empty>()},
    {'I', fieldOf<channel_ctl_t::emulator_inhb>()},
    {'L', fieldOf<channel_ctl_t::emulator_mode>()},
    {'V', fieldOf<channel_ctl_t::emulator_enable>()},
    {'M', fieldOf<channel_ctl_t::mask_mode>()},
};

std::string cellOf(const BoardSim::Channel& c) {
    if (!c.configured)
        return "-";
    std::string cell(1, channel_ctl_t::inhb::get(c.ctl) ? 'x' : 'E');
    for (const Letter& l : kLetters) {
        if (c.ctl & l.field.mask())
            cell += l.letter;
    }
    if (c.ctl & ~tarvo::wordOf<channel_ctl_t>().knownBits())
        cell += 'R';
    return cell;
}

// Sets or clears a one-bit field of the second egress control word from a pair of command
// bits.
template <class On, class Off, class Target>
void applyPair(std::uint16_t cmd, std::uint16_t& reg, const Record& r,
               std::vector<std::string>& errors, bool& changed) {
    const bool on = On::get(cmd) != 0;
    const bool off = Off::get(cmd) != 0;
    if (on && off) {
        errors.push_back(fmt::format("{}: {} sets both {} and {}; neither is applied", where(r),
                                     tarvo::registerOf(tarvo::RegId::cmd).name, fieldOf<On>().name,
                                     fieldOf<Off>().name));
        return;
    }
    if (!on && !off)
        return;
    reg = Target::set(reg, on ? 1 : 0);
    changed = true;
}

// How the value of a register field reads in the egress section.
std::string valueText(const RegisterDesc& d, const std::uint16_t* regs, const std::uint8_t* image) {
    const std::uint16_t v = regs[d.first];
    switch (d.kind) {
        case RegisterKind::MacAddress:
            return macText(image + 2 * d.first);
        case RegisterKind::IpAddress:
            return ipText(image + 2 * d.first);
        case RegisterKind::Number:
            return fmt::format("{}", v);
        case RegisterKind::HexNumber:
            return fmt::format("{} (0x{:04X})", v, v);
        case RegisterKind::Number32:
            return fmt::format("{}", v | static_cast<std::uint32_t>(regs[d.first + 1]) << 16);
        case RegisterKind::Word: {
            const std::string fields = describeWord(d.word, v);
            return fields.empty() ? fmt::format("0x{:04X}", v)
                                  : fmt::format("0x{:04X}  {}", v, fields);
        }
        case RegisterKind::Mailbox:
        case RegisterKind::Reserved:
            return fmt::format("0x{:04X}", v);
    }
    return {};
}

}  // namespace

std::vector<std::string> BoardSim::apply(const std::vector<std::uint8_t>& sequence) {
    Framing f = splitRecords(sequence);
    std::vector<std::string> errors = std::move(f.errors);
    if (!errors.empty()) {
        errors.push_back("the sequence is not applied, as its byte format is broken");
        return errors;
    }
    for (const Record& r : f.records)
        write(r, errors);
    return errors;
}

bool BoardSim::unitInhibited(unsigned unit) const {
    return (ingress_ctl_t::inhibit::get(regs_[tarvo::kRegIngressCtl]) >> unit) & 1u;
}

void BoardSim::write(const Record& r, std::vector<std::string>& errors) {
    if (r.reg >= tarvo::kEgressRegisters) {
        errors.push_back(
            fmt::format("{}: register {} is not in the register map; the record is "
                        "skipped",
                        where(r), r.reg));
        return;
    }
    const std::uint16_t previous = regs_[r.reg];
    regs_[r.reg] = r.value;
    written_[r.reg] = true;
    if (r.reg == tarvo::kRegCmd)
        command(r.value, r, errors);
    if (r.reg == tarvo::kRegIngressCtl)
        ingressControl(previous, r, errors);
    if (r.reg != tarvo::kRegIngressMbx)
        return;
    const std::uint16_t ctl = regs_[tarvo::kRegIngressCtl];
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        if (ingress_ctl_t::cfg_broadcast::get(ctl) || ingress_ctl_t::cfg_target::get(ctl) == u) {
            mailboxes_[u].words.push_back(r.value);
        }
    }
}

void BoardSim::command(std::uint16_t value, const Record& r, std::vector<std::string>& errors) {
    std::uint16_t& ctl2 = regs_[kRegEgressCtl2];
    bool changed = false;
    applyPair<egress_cmd_t::alice_on, egress_cmd_t::alice_off, egress_ctl2_t::kesh_alice>(
        value, ctl2, r, errors, changed);
    applyPair<egress_cmd_t::fast_fe_enable_on, egress_cmd_t::fast_fe_enable_off,
              egress_ctl2_t::fast_fe_enable>(value, ctl2, r, errors, changed);
    if (changed)
        written_[kRegEgressCtl2] = true;
}

void BoardSim::ingressControl(std::uint16_t previous, const Record& r,
                              std::vector<std::string>& errors) {
    const std::uint16_t value = r.value;
    const std::uint16_t rising = static_cast<std::uint16_t>(value & ~previous);
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        if (!ingress_ctl_t::cfg_broadcast::get(value) &&
            ingress_ctl_t::cfg_target::get(value) != u) {
            continue;
        }
        Mailbox& m = mailboxes_[u];
        if (ingress_ctl_t::cfg_mbx_wrrst::get(rising))
            m.words.clear();
        if (ingress_ctl_t::cfg_xfer::get(rising))
            deliver(u, r, errors);
    }
}

void BoardSim::deliver(unsigned unit, const Record& r, std::vector<std::string>& errors) {
    // The delivered words leave the mailbox, however the unit's reading of them ends.
    std::vector<std::uint16_t> w;
    w.swap(mailboxes_[unit].words);
    const std::size_t end = w.size();
    std::size_t i = 0;
    auto& channels = units_[unit];
    const std::string who = fmt::format("{}: unit {}", where(r), unit);

    mailbox::Parser parser;
    while (i < end) {
        const mailbox::Word word = parser.next(w[i++]);
        const unsigned ch = word.channel;
        const bool exists = mailbox::addresses(ch);
        switch (word.role) {
            case mailbox::Role::ChannelControlCommand:
            case mailbox::Role::MaskEnd:
                continue;
            case mailbox::Role::ChannelWord:
                if (!exists) {
                    errors.push_back(
                        fmt::format("{}: channel control command for channel {}, "
                                    "which does not exist; it is ignored",
                                    who, ch));
                    continue;
                }
                forAddressed(channels, ch, [&word](BoardSim::Channel& c) {
                    c.configured = true;
                    c.ctl = word.word;
                });
                continue;
            case mailbox::Role::PixelMaskCommand:
                if (!exists) {
                    errors.push_back(
                        fmt::format("{}: pixel mask command for channel {}, which does "
                                    "not exist; its masks are ignored",
                                    who, ch));
                }
                continue;
            case mailbox::Role::MaskData:
                if (!exists)
                    continue;
                forAddressed(channels, ch, [&word](BoardSim::Channel& c) {
                    c.masks[static_cast<std::uint16_t>(word.address)] =
                        static_cast<std::uint8_t>(word.pattern);
                });
                continue;
            case mailbox::Role::UnknownCommand:
            case mailbox::Role::AfterUnknown:
                errors.push_back(
                    fmt::format("{}: mailbox command 0x{:04X} has the unknown type {}; the "
                                "rest of the delivery is dropped",
                                who, word.word, word.type));
                return;
        }
    }
    if (parser.state() == mailbox::Parser::State::ControlWord) {
        errors.push_back(
            fmt::format("{}: the channel control command 0x{:04X} ends the "
                        "delivery without its control word",
                        who, parser.openCommand()));
    }
    if (parser.state() == mailbox::Parser::State::MaskWords) {
        errors.push_back(
            fmt::format("{}: the pixel mask command 0x{:04X} ends the "
                        "delivery without its terminator word",
                        who, parser.openCommand()));
    }
}

std::string BoardSim::render() const {
    std::string out = "egress registers\n";
    // A line of the egress section; "never written" when none of its registers was.
    auto line = [&](std::string_view name, unsigned first, unsigned count,
                    const std::string& text) {
        const bool any = std::any_of(written_.begin() + first, written_.begin() + first + count,
                                     [](bool w) { return w; });
        out += fmt::format("  {:<17} {}\n", name, any ? text : "never written");
    };
    std::array<std::uint8_t, 2 * tarvo::kEgressRegisters> image{};
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
        image[2 * r] = static_cast<std::uint8_t>(regs_[r] & 0xFF);
        image[2 * r + 1] = static_cast<std::uint8_t>(regs_[r] >> 8);
    }
    auto show = [&](const RegisterDesc& d) {
        line(d.name, d.first, d.count, valueText(d, regs_.data(), image.data()));
        if (d.first != tarvo::kRegEgressCtl)
            return;
        const std::uint16_t ectl = regs_[tarvo::kRegEgressCtl];
        line("gbe port", d.first, d.count,
             fmt::format("{} ({})", egress_ctl_t::gbe_port::get(ectl),
                         egress_ctl_t::gbe_static_port::get(ectl) ? "static port mode"
                                                                  : "no static port mode"));
    };
    // The egress registers in order, then the two that configure the ingress units; reserved
    // registers only when they are not 0.
    const auto ingressSide = [](const RegisterDesc& d) {
        return d.first == tarvo::kRegIngressCtl || d.first == tarvo::kRegIngressMbx;
    };
    std::string reserved;
    for (const RegisterDesc& d : tarvo::kRegisters) {
        if (d.kind == RegisterKind::Reserved) {
            for (unsigned r = d.first; r < d.first + d.count; ++r) {
                if (regs_[r])
                    reserved += fmt::format(" {}=0x{:04X}", r, regs_[r]);
            }
            continue;
        }
        if (!ingressSide(d))
            show(d);
    }
    for (const RegisterDesc& d : tarvo::kRegisters) {
        if (ingressSide(d))
            show(d);
    }
    if (!reserved.empty())
        out += fmt::format("  {:<17}{}\n", "reserved, not 0", reserved);

    std::size_t width = 3;
    for (const auto& unit : units_) {
        for (const Channel& c : unit)
            width = std::max(width, cellOf(c).size() + 2);
    }
    out += "\ningress channels\n          ";
    for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c)
        out += fmt::format("{:<{}}", c, width);
    out += " unit\n";
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        out += fmt::format("  unit {}  ", u);
        for (const Channel& c : units_[u])
            out += fmt::format("{:<{}}", cellOf(c), width);
        const char* state = !written_[tarvo::kRegIngressCtl] ? "-"
                            : unitInhibited(u)               ? "inhibited"
                                                             : "released";
        out += fmt::format(" {}\n", state);
    }
    out += "  legend: E enabled (inhb clear), x inhibited (inhb set), - never configured;\n";
    out += "  then one letter per set bit:";
    for (const Letter& l : kLetters)
        out += fmt::format(" {} {}", l.letter, l.field.name);
    out += ", R reserved bits\n";

    out += "\npixel masks\n";
    bool anyMask = false;
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c) {
            const auto& masks = units_[u][c].masks;
            if (masks.empty())
                continue;
            anyMask = true;
            out += fmt::format("  unit {} channel {}:", u, c);
            for (const auto& [address, pattern] : masks) {
                out += fmt::format(" 0x{:03X}=0x{:X}", address, pattern);
            }
            out += '\n';
        }
    }
    if (!anyMask)
        out += "  none\n";

    out += "\nmailboxes\n";
    bool pending = false;
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        const Mailbox& m = mailboxes_[u];
        if (m.words.empty())
            continue;
        pending = true;
        const std::size_t n = m.words.size();
        out += fmt::format("  unit {}: {} word{} not transferred:", u, n, n == 1 ? "" : "s");
        for (const std::uint16_t word : m.words)
            out += fmt::format(" 0x{:04X}", word);
        out += '\n';
    }
    if (!pending)
        out += "  nothing waiting for a transfer\n";
    return out;
}

}  // namespace host
