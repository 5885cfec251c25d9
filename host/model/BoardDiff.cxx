// What differs between two simulated boards, register by register and channel by channel.
#include "host/model/BoardDiff.hxx"

#include <set>
#include <utility>

#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"

namespace host {

namespace {

// Compares two simulated boards and lists what differs, leaving out whatever agrees. The passes
// run in a fixed order: egress registers, unit inhibits, channels, mailboxes. The pixel masks
// belong to the channel pass, so a channel's mask differences come right after its own entry and
// before the next channel. When two word values differ, they are split into the named fields that
// changed, with the bits that no field covers gathered into one last entry. Neither board is
// changed.
std::vector<FieldChange> fieldChanges(const tarvo::WordDesc& word, std::uint16_t a,
                                      std::uint16_t b) {
    std::vector<FieldChange> out;
    for (const tarvo::FieldDesc& f : word.fields) {
        if (f.get(a) != f.get(b))
            out.push_back({std::string(f.name), f.get(a), f.get(b), false});
    }
    // The complement is computed as an int, so the cast drops the bits above 15. With known bits
    // 0x0FFF, reserved is 0xF000, and words 0x1003 and 0x0003 give one reserved change, 0x1000
    // against 0.
    const auto reserved = static_cast<std::uint16_t>(~word.knownBits());
    if ((a & reserved) != (b & reserved))
        out.push_back({"reserved bits", unsigned{a} & reserved, unsigned{b} & reserved, true});
    return out;
}

UnitState unitState(const BoardSim& s, unsigned u) {
    // Until the ingress control register is written, its inhibit bits say nothing about the unit,
    // so its stored value is not consulted.
    if (!s.written(tarvo::kRegIngressCtl))
        return UnitState::Unknown;
    return s.unitInhibited(u) ? UnitState::Inhibited : UnitState::Released;
}

DiffSide sideOf(bool present, std::uint16_t value) {
    DiffSide side;
    side.present = present;
    side.value = value;
    return side;
}

// A difference of a unit's channel (or of the unit, with channel 0).
Difference channelDifference(DifferenceKind kind, unsigned unit, unsigned channel, DiffSide a,
                             DiffSide b) {
    Difference diff;
    diff.kind = kind;
    diff.unit = unit;
    diff.channel = channel;
    diff.a = std::move(a);
    diff.b = std::move(b);
    return diff;
}

DiffSide maskSide(const BoardSim::Channel& c, std::uint16_t address) {
    const auto it = c.masks.find(address);
    const bool present = it != c.masks.end();
    // A missing address gives value 0 with present false, which keeps it apart from a stored
    // pattern of 0.
    return sideOf(present, present ? it->second : 0);
}

}  // namespace

std::vector<Difference> diffBoards(const BoardSim& a, const BoardSim& b) {
    std::vector<Difference> out;
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
        // A register written with the value it already held still differs from one never written.
        if (a.written(r) == b.written(r) && a.reg(r) == b.reg(r))
            continue;
        // The result is dereferenced unchecked, so each number below kEgressRegisters needs an
        // entry in the register map.
        const tarvo::RegisterDesc& d = *tarvo::findRegister(r);
        Difference diff;
        diff.kind = DifferenceKind::Register;
        diff.reg = r;
        diff.name = std::string(d.name);
        diff.a = sideOf(a.written(r), a.reg(r));
        diff.b = sideOf(b.written(r), b.reg(r));
        // When just the written state differs, the values are equal and there are no fields to
        // list.
        if (d.kind == tarvo::RegisterKind::Word && a.reg(r) != b.reg(r))
            diff.fields = fieldChanges(tarvo::wordOf(d.word), a.reg(r), b.reg(r));
        out.push_back(std::move(diff));
    }
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        if (unitState(a, u) == unitState(b, u))
            continue;
        DiffSide sa;
        DiffSide sb;
        sa.unit = unitState(a, u);
        sb.unit = unitState(b, u);
        out.push_back(channelDifference(DifferenceKind::Unit, u, 0, sa, sb));
    }
    const tarvo::WordDesc& channelWord = tarvo::wordOf<channel_ctl_t>();
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c) {
            const BoardSim::Channel& ca = a.channel(u, c);
            const BoardSim::Channel& cb = b.channel(u, c);
            // A channel never configured shows no control word, whatever it holds.
            const DiffSide sa = sideOf(ca.configured, ca.configured ? ca.ctl : 0);
            const DiffSide sb = sideOf(cb.configured, cb.configured ? cb.ctl : 0);
            if (ca.configured != cb.configured || ca.ctl != cb.ctl) {
                Difference diff = channelDifference(DifferenceKind::Channel, u, c, sa, sb);
                // With one side unconfigured there is no second control word to compare field by
                // field.
                if (ca.configured && cb.configured)
                    diff.fields = fieldChanges(channelWord, ca.ctl, cb.ctl);
                out.push_back(std::move(diff));
            }
            // The set joins both sides' addresses, sorted and without repeats: {5, 2} and {2, 9}
            // are visited as 2, 5, 9.
            std::set<std::uint16_t> addresses;
            for (const auto& m : ca.masks)
                addresses.insert(m.first);
            for (const auto& m : cb.masks)
                addresses.insert(m.first);
            for (const std::uint16_t address : addresses) {
                const DiffSide ma = maskSide(ca, address);
                const DiffSide mb = maskSide(cb, address);
                if (ma.present == mb.present && ma.value == mb.value)
                    continue;
                Difference diff = channelDifference(DifferenceKind::Mask, u, c, ma, mb);
                diff.address = address;
                out.push_back(std::move(diff));
            }
        }
    }
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        // These are copies, so they can be moved into the sides below. The comparison heeds order:
        // the same words queued differently count as a difference.
        std::vector<std::uint16_t> wa = a.mailbox(u).words;
        std::vector<std::uint16_t> wb = b.mailbox(u).words;
        if (wa == wb)
            continue;
        DiffSide sa;
        DiffSide sb;
        sa.words = std::move(wa);
        sb.words = std::move(wb);
        out.push_back(channelDifference(DifferenceKind::Mailbox, u, 0, sa, sb));
    }
    return out;
}

}  // namespace host
