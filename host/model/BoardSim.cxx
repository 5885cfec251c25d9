// A model of the Tarvo board that register-write sequences are applied to, and its state as text.
#include "host/model/BoardSim.hxx"

#include <fmt/format.h>

#include <algorithm>

namespace host {

namespace {

std::string where(const Record& r) {
    return fmt::format("record {} (offset {})", r.number, r.offset);
}

// Calls f with each channel of a unit that a mailbox command for channel ch addresses: that
// channel, or all nine for kChannelAll. The caller has checked that ch is one of these.
template <class Channels, class F>
void forAddressed(Channels& channels, unsigned ch, F f) {
    for (unsigned c = 0; c < kChannelsPerUnit; ++c) {
        if (ch == kChannelAll || c == ch)
            f(channels[c]);
    }
}

// One letter per set bit of a channel control word, in bit order, for the channel grid.
struct Letter {
    char letter;
    std::uint16_t mask;
    const char* name;
};

constexpr Letter kLetters[] = {
    {'A', channel_ctl_t::mode::mask, "mode"},
    {'Z', channel_ctl_t::zs::mask, "zs"},
    {'S', channel_ctl_t::suppress_empty::mask, "suppress_empty"},
    {'I', channel_ctl_t::emulator_inhb::mask, "emulator_inhb"},
    {'L', channel_ctl_t::emulator_mode::mask, "emulator_mode"},
    {'V', channel_ctl_t::emulator_enable::mask, "emulator_enable"},
    {'M', channel_ctl_t::mask_mode::mask, "mask_mode"},
};

constexpr std::uint16_t kKnownChannelBits =
    channel_ctl_t::inhb::mask | channel_ctl_t::mode::mask | channel_ctl_t::zs::mask |
    channel_ctl_t::suppress_empty::mask | channel_ctl_t::emulator_inhb::mask |
    channel_ctl_t::emulator_mode::mask | channel_ctl_t::emulator_enable::mask |
    channel_ctl_t::mask_mode::mask;

std::string cellOf(const BoardSim::Channel& c) {
    if (!c.configured)
        return "-";
    std::string cell(1, channel_ctl_t::inhb::get(c.ctl) ? 'x' : 'E');
    for (const Letter& l : kLetters) {
        if (c.ctl & l.mask)
            cell += l.letter;
    }
    if (c.ctl & ~kKnownChannelBits)
        cell += 'R';
    return cell;
}

// Sets or clears a one-bit field of register 19 from a pair of command bits.
template <class On, class Off, class Target>
void applyPair(std::uint16_t cmd, std::uint16_t& reg, const char* name, const Record& r,
               std::vector<std::string>& errors, bool& changed) {
    const bool on = On::get(cmd) != 0;
    const bool off = Off::get(cmd) != 0;
    if (on && off) {
        errors.push_back(fmt::format("{}: cmd sets both {}_on and {}_off; neither is applied",
                                     where(r), name, name));
        return;
    }
    if (!on && !off)
        return;
    reg = Target::set(reg, on ? 1 : 0);
    changed = true;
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
    return (ingress_ctl_t::inhibit::get(regs_[kRegIngressCtl]) >> unit) & 1u;
}

void BoardSim::write(const Record& r, std::vector<std::string>& errors) {
    if (r.reg >= kEgressRegisters) {
        errors.push_back(
            fmt::format("{}: register {} is not in the register map; the record is "
                        "skipped",
                        where(r), r.reg));
        return;
    }
    const std::uint16_t previous = regs_[r.reg];
    regs_[r.reg] = r.value;
    written_[r.reg] = true;
    if (r.reg == kRegCmd)
        command(r.value, r, errors);
    if (r.reg == kRegIngressCtl)
        ingressControl(previous, r, errors);
    if (r.reg != kRegIngressMbx)
        return;
    const std::uint16_t ctl = regs_[kRegIngressCtl];
    for (unsigned u = 0; u < kIngressUnits; ++u) {
        if (ingress_ctl_t::cfg_broadcast::get(ctl) || ingress_ctl_t::cfg_target::get(ctl) == u) {
            mailboxes_[u].words.push_back(r.value);
        }
    }
}

void BoardSim::command(std::uint16_t value, const Record& r, std::vector<std::string>& errors) {
    std::uint16_t& ctl2 = regs_[L1_REG(egress_ctl2)];
    bool changed = false;
    applyPair<egress_cmd_t::alice_on, egress_cmd_t::alice_off, egress_ctl2_t::kesh_alice>(
        value, ctl2, "alice", r, errors, changed);
    applyPair<egress_cmd_t::fast_fe_enable_on, egress_cmd_t::fast_fe_enable_off,
              egress_ctl2_t::fast_fe_enable>(value, ctl2, "fast_fe_enable", r, errors, changed);
    if (changed)
        written_[L1_REG(egress_ctl2)] = true;
}

void BoardSim::ingressControl(std::uint16_t previous, const Record& r,
                              std::vector<std::string>& errors) {
    const std::uint16_t value = r.value;
    const std::uint16_t rising = static_cast<std::uint16_t>(value & ~previous);
    for (unsigned u = 0; u < kIngressUnits; ++u) {
        if (!ingress_ctl_t::cfg_broadcast::get(value) &&
            ingress_ctl_t::cfg_target::get(value) != u) {
            continue;
        }
        Mailbox& m = mailboxes_[u];
        if (ingress_ctl_t::cfg_mbx_wrrst::get(rising)) {
            m.words.clear();
            m.readPos = 0;
        }
        if (ingress_ctl_t::cfg_mbx_rdrst::get(rising))
            m.readPos = 0;
        if (ingress_ctl_t::cfg_xfer::get(rising))
            deliver(u, r, errors);
    }
}

void BoardSim::deliver(unsigned unit, const Record& r, std::vector<std::string>& errors) {
    Mailbox& m = mailboxes_[unit];
    const std::vector<std::uint16_t>& w = m.words;
    const std::size_t end = w.size();
    std::size_t i = std::min(m.readPos, end);
    m.readPos = end;
    auto& channels = units_[unit];
    const std::string who = fmt::format("{}: unit {}", where(r), unit);

    while (i < end) {
        const std::uint16_t cmd = w[i++];
        const unsigned type = cmd_t::type::get(cmd);
        const unsigned ch = cmd_t::channel::get(cmd);
        const bool all = ch == kChannelAll;
        const bool exists = all || ch < kChannelsPerUnit;
        if (type == kCmdChannelControl) {
            if (i == end) {
                errors.push_back(
                    fmt::format("{}: the channel control command 0x{:04X} ends the "
                                "delivery without its control word",
                                who, cmd));
                return;
            }
            const std::uint16_t ctl = w[i++];
            if (!exists) {
                errors.push_back(
                    fmt::format("{}: channel control command for channel {}, "
                                "which does not exist; it is ignored",
                                who, ch));
                continue;
            }
            forAddressed(channels, ch, [ctl](BoardSim::Channel& c) {
                c.configured = true;
                c.ctl = ctl;
            });
            continue;
        }
        if (type == kCmdPixelMask) {
            if (!exists) {
                errors.push_back(
                    fmt::format("{}: pixel mask command for channel {}, which does "
                                "not exist; its masks are ignored",
                                who, ch));
            }
            bool terminated = false;
            while (i < end && !terminated) {
                const std::uint16_t bits = w[i++];
                terminated = bits_t::terminator::get(bits) != 0;
                if (terminated || !exists)
                    continue;
                const auto address = static_cast<std::uint16_t>(bits_t::address::get(bits));
                const auto pattern = static_cast<std::uint8_t>(bits_t::pattern::get(bits));
                forAddressed(channels, ch,
                             [&](BoardSim::Channel& c) { c.masks[address] = pattern; });
            }
            if (!terminated) {
                errors.push_back(
                    fmt::format("{}: the pixel mask command 0x{:04X} ends the "
                                "delivery without its terminator word",
                                who, cmd));
            }
            continue;
        }
        errors.push_back(
            fmt::format("{}: mailbox command 0x{:04X} has the unknown type {}; the "
                        "rest of the delivery is dropped",
                        who, cmd, type));
        return;
    }
}

std::string BoardSim::render() const {
    std::string out = "egress registers\n";
    // A line of the egress section; "never written" when none of its registers was.
    auto line = [&](const char* name, std::initializer_list<unsigned> regs,
                    const std::string& text) {
        const bool any =
            std::any_of(regs.begin(), regs.end(), [&](unsigned r) { return written_[r]; });
        out += fmt::format("  {:<17} {}\n", name, any ? text : "never written");
    };
    std::array<std::uint8_t, 2 * kEgressRegisters> image{};
    for (unsigned r = 0; r < kEgressRegisters; ++r) {
        image[2 * r] = static_cast<std::uint8_t>(regs_[r] & 0xFF);
        image[2 * r + 1] = static_cast<std::uint8_t>(regs_[r] >> 8);
    }
    auto word = [&](unsigned r, Word kind) {
        const std::string fields = describeWord(kind, regs_[r]);
        return fields.empty() ? fmt::format("0x{:04X}", regs_[r])
                              : fmt::format("0x{:04X}  {}", regs_[r], fields);
    };
    line("macdst", {0, 1, 2}, macText(image.data() + offsetof(l1map_t, macdst)));
    line("macsrc", {3, 4, 5}, macText(image.data() + offsetof(l1map_t, macsrc)));
    line("ipdst", {6, 7}, ipText(image.data() + offsetof(l1map_t, ipdst)));
    line("ipsrc", {8, 9}, ipText(image.data() + offsetof(l1map_t, ipsrc)));
    line("ip_protocol", {L1_REG(ip_protocol)}, fmt::format("{}", regs_[L1_REG(ip_protocol)]));
    line("ip_ttl", {L1_REG(ip_ttl)}, fmt::format("{}", regs_[L1_REG(ip_ttl)]));
    line("egress_ctl", {kRegEgressCtl}, word(kRegEgressCtl, Word::EgressCtl));
    const std::uint16_t ectl = regs_[kRegEgressCtl];
    line("gbe port", {kRegEgressCtl},
         fmt::format("{} ({})", egress_ctl_t::gbe_port::get(ectl),
                     egress_ctl_t::gbe_static_port::get(ectl) ? "static port mode"
                                                              : "no static port mode"));
    line("partition", {L1_REG(partition), L1_REG(partition) + 1},
         fmt::format("{}", regs_[L1_REG(partition)] |
                               static_cast<std::uint32_t>(regs_[L1_REG(partition) + 1]) << 16));
    line("mep_event_count", {L1_REG(mep_event_count)},
         fmt::format("{}", regs_[L1_REG(mep_event_count)]));
    line("egress_ctl2", {L1_REG(egress_ctl2)}, word(L1_REG(egress_ctl2), Word::EgressCtl2));
    line("cmd", {kRegCmd}, word(kRegCmd, Word::EgressCmd));
    line("resets", {L1_REG(resets)}, word(L1_REG(resets), Word::Resets));
    line("tfc_latency", {L1_REG(tfc_latency)}, fmt::format("{}", regs_[L1_REG(tfc_latency)]));
    line("l1_id", {L1_REG(l1_id)}, fmt::format("{}", regs_[L1_REG(l1_id)]));
    line("mep_max_fragment", {L1_REG(mep_max_fragment)},
         fmt::format("{} (0x{:04X})", regs_[L1_REG(mep_max_fragment)],
                     regs_[L1_REG(mep_max_fragment)]));
    line("mep_hwm", {L1_REG(mep_hwm)}, fmt::format("{}", regs_[L1_REG(mep_hwm)]));
    line("ingress_ctl", {kRegIngressCtl}, word(kRegIngressCtl, Word::IngressCtl));
    line("ingress_mbx", {kRegIngressMbx}, fmt::format("0x{:04X}", regs_[kRegIngressMbx]));
    std::string reserved;
    constexpr unsigned kReservedRegs[] = {
        L1_REG(unused3),     L1_REG(unused4),     L1_REG(unused5),    L1_REG(unused2),
        L1_REG(unused2) + 1, L1_REG(unused2) + 2, L1_REG(unused2) + 3};
    for (unsigned r : kReservedRegs) {
        if (regs_[r])
            reserved += fmt::format(" {}=0x{:04X}", r, regs_[r]);
    }
    if (!reserved.empty())
        out += fmt::format("  {:<17}{}\n", "reserved, not 0", reserved);

    std::size_t width = 3;
    for (const auto& unit : units_) {
        for (const Channel& c : unit)
            width = std::max(width, cellOf(c).size() + 2);
    }
    out += "\ningress channels\n          ";
    for (unsigned c = 0; c < kChannelsPerUnit; ++c)
        out += fmt::format("{:<{}}", c, width);
    out += " unit\n";
    for (unsigned u = 0; u < kIngressUnits; ++u) {
        out += fmt::format("  unit {}  ", u);
        for (const Channel& c : units_[u])
            out += fmt::format("{:<{}}", cellOf(c), width);
        const char* state = !written_[kRegIngressCtl] ? "-"
                            : unitInhibited(u)        ? "inhibited"
                                                      : "released";
        out += fmt::format(" {}\n", state);
    }
    out += "  legend: E enabled (inhb clear), x inhibited (inhb set), - never configured;\n";
    out += "  then one letter per set bit:";
    for (const Letter& l : kLetters)
        out += fmt::format(" {} {}", l.letter, l.name);
    out += ", R reserved bits\n";

    out += "\npixel masks\n";
    bool anyMask = false;
    for (unsigned u = 0; u < kIngressUnits; ++u) {
        for (unsigned c = 0; c < kChannelsPerUnit; ++c) {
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
    for (unsigned u = 0; u < kIngressUnits; ++u) {
        const Mailbox& m = mailboxes_[u];
        if (m.readPos >= m.words.size())
            continue;
        pending = true;
        const std::size_t n = m.words.size() - m.readPos;
        out += fmt::format("  unit {}: {} word{} not transferred:", u, n, n == 1 ? "" : "s");
        for (std::size_t i = m.readPos; i < m.words.size(); ++i) {
            out += fmt::format(" 0x{:04X}", m.words[i]);
        }
        out += '\n';
    }
    if (!pending)
        out += "  nothing waiting for a transfer\n";
    return out;
}

}  // namespace host
