// What differs between two simulated boards, register by register and channel by channel.
#include "host/model/BoardDiff.hxx"

#include <fmt/format.h>

#include <set>

#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"

namespace host {

namespace {

// The fields of a word whose values differ: "gbe_port 2 -> 3, gbe_static_port 1 -> 0"; set
// reserved bits count as one field of their own.
std::string fieldChanges(const tarvo::WordDesc& word, std::uint16_t a, std::uint16_t b) {
    std::string out;
    auto add = [&out](const std::string& text) { out += (out.empty() ? "" : ", ") + text; };
    for (const tarvo::FieldDesc& f : word.fields) {
        if (f.get(a) != f.get(b))
            add(fmt::format("{} {} -> {}", f.name, f.get(a), f.get(b)));
    }
    const std::uint16_t reserved = static_cast<std::uint16_t>(~word.knownBits());
    if ((a & reserved) != (b & reserved))
        add(fmt::format("reserved bits 0x{:04X} -> 0x{:04X}", a & reserved, b & reserved));
    return out;
}

std::string registerValue(const BoardSim& s, unsigned r) {
    return s.written(r) ? fmt::format("0x{:04X}", s.reg(r)) : "never written";
}

const char* unitState(const BoardSim& s, unsigned u) {
    if (!s.written(tarvo::kRegIngressCtl))
        return "not written";
    return s.unitInhibited(u) ? "inhibited" : "released";
}

std::string channelState(const BoardSim::Channel& c) {
    if (!c.configured)
        return "never configured";
    const bool inhibited = tarvo::fieldOf<channel_ctl_t::inhb>().get(c.ctl) != 0;
    return fmt::format("{} (0x{:04X})", inhibited ? "inhibited" : "enabled", c.ctl);
}

std::string maskValue(const BoardSim::Channel& c, std::uint16_t address) {
    const auto it = c.masks.find(address);
    return it == c.masks.end() ? "none" : fmt::format("pattern 0x{:X}", it->second);
}

// The words of a mailbox that no transfer has delivered yet: "0xF000 0x0001", or "none".
std::string waiting(const BoardSim::Mailbox& m) {
    std::string out;
    for (const std::uint16_t word : m.words)
        out += fmt::format("{}0x{:04X}", out.empty() ? "" : " ", word);
    return out.empty() ? "none" : out;
}

}  // namespace

std::vector<std::string> diffBoards(const BoardSim& a, const BoardSim& b) {
    std::vector<std::string> out;
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
        if (a.written(r) == b.written(r) && a.reg(r) == b.reg(r))
            continue;
        const tarvo::RegisterDesc& d = *tarvo::findRegister(r);
        std::string line = fmt::format("register {} {}: {} -> {}", r, d.name, registerValue(a, r),
                                       registerValue(b, r));
        if (d.kind == tarvo::RegisterKind::Word && a.reg(r) != b.reg(r))
            line += " (" + fieldChanges(tarvo::wordOf(d.word), a.reg(r), b.reg(r)) + ")";
        out.push_back(std::move(line));
    }
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        const std::string sa = unitState(a, u);
        const std::string sb = unitState(b, u);
        if (sa != sb)
            out.push_back(fmt::format("unit {}: {} -> {}", u, sa, sb));
    }
    const tarvo::WordDesc& channelWord = tarvo::wordOf<channel_ctl_t>();
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c) {
            const BoardSim::Channel& ca = a.channel(u, c);
            const BoardSim::Channel& cb = b.channel(u, c);
            if (ca.configured != cb.configured || ca.ctl != cb.ctl) {
                std::string line = fmt::format("unit {} channel {}: {} -> {}", u, c,
                                               channelState(ca), channelState(cb));
                if (ca.configured && cb.configured)
                    line += " (" + fieldChanges(channelWord, ca.ctl, cb.ctl) + ")";
                out.push_back(std::move(line));
            }
            std::set<std::uint16_t> addresses;
            for (const auto& m : ca.masks)
                addresses.insert(m.first);
            for (const auto& m : cb.masks)
                addresses.insert(m.first);
            for (const std::uint16_t address : addresses) {
                const std::string ma = maskValue(ca, address);
                const std::string mb = maskValue(cb, address);
                if (ma != mb) {
                    out.push_back(fmt::format("unit {} channel {} mask address 0x{:03X}: {} -> {}",
                                              u, c, address, ma, mb));
                }
            }
        }
    }
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        const std::string wa = waiting(a.mailbox(u));
        const std::string wb = waiting(b.mailbox(u));
        if (wa != wb)
            out.push_back(
                fmt::format("unit {} mailbox, words not transferred: {} -> {}", u, wa, wb));
    }
    return out;
}

}  // namespace host
