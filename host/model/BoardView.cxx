// What the picture of a board shows, taken from the board model and the one board description.
#include "host/model/BoardView.hxx"

#include <fmt/format.h>

#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"

namespace host {

namespace {

// Turns a simulated board into plain data for drawing. boardView copies out of the model the
// written registers as field diagrams, the channel cells with their marks, the state of each unit
// and the sequences as lanes. addSources is a second step on the finished view, because it reads
// the fields, marks, values and states that boardView filled in. The two work by position: a
// cell's marks and markSources run parallel to view.marks, so all three must keep one order.
FieldBox boxOf(const tarvo::FieldDesc& f) {
    return {std::string(f.name), std::string(f.meaning), f.lo, f.width};
}

// The register image of the model, as the board holds it: little-endian words.
std::array<std::uint8_t, 2 * tarvo::kEgressRegisters> imageOf(const BoardSim& sim) {
    // Low byte first: a register holding 0x1234 gives 0x34 at index 2 * r and 0x12 at 2 * r + 1.
    std::array<std::uint8_t, 2 * tarvo::kEgressRegisters> image{};
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
        image[2 * r] = static_cast<std::uint8_t>(sim.reg(r) & 0xFF);
        image[2 * r + 1] = static_cast<std::uint8_t>(sim.reg(r) >> 8);
    }
    return image;
}

RegisterDiagram diagramOf(const BoardSim& sim, unsigned reg,
                          const std::array<std::uint8_t, 2 * tarvo::kEgressRegisters>& image) {
    // The description covers a whole field, which may span several registers. The result is
    // dereferenced at once, so reg must be a register that the map describes.
    const tarvo::RegisterDesc& d = *tarvo::findRegister(reg);
    RegisterDiagram out;
    out.number = reg;
    out.name = std::string(d.name);
    out.meaning = std::string(d.meaning);
    out.kind = d.kind;
    out.value = sim.reg(reg);
    // Two bytes a register: a field with first 4 and count 2 takes bytes 8 to 11. Each register of
    // the field carries the same whole bytes, including the 0 of a neighbour never written.
    out.whole.assign(image.begin() + 2 * d.first, image.begin() + 2 * (d.first + d.count));
    const std::string name(d.name);
    const unsigned part = reg - d.first;
    switch (d.kind) {
        case tarvo::RegisterKind::Word:
            for (const tarvo::FieldDesc& f : d.fields())
                out.fields.push_back(boxOf(f));
            break;
        case tarvo::RegisterKind::MacAddress:
        case tarvo::RegisterKind::IpAddress: {
            // Bytes are numbered through the whole address: part 1 holds byte 2 in its low half
            // and byte 3 in its high half.
            out.fields.push_back({fmt::format("{} byte {}", name, 2 * part), "", 0, 8});
            out.fields.push_back({fmt::format("{} byte {}", name, 2 * part + 1), "", 8, 8});
            break;
        }
        case tarvo::RegisterKind::Number:
        case tarvo::RegisterKind::HexNumber:
            out.fields.push_back({name, out.meaning, 0, 16});
            break;
        case tarvo::RegisterKind::Number32: {
            // Part 1 reads "bits 16-31": the first register holds the low half of the number.
            out.fields.push_back({fmt::format("{} bits {}-{}", name, 16 * part, 16 * part + 15),
                                  out.meaning, 0, 16});
            break;
        }
        case tarvo::RegisterKind::Mailbox:
            out.fields.push_back({name, "the last word written", 0, 16});
            break;
        // No box at all, so every bit counts as reserved and addSources looks up each one alone.
        case tarvo::RegisterKind::Reserved:
            break;
    }
    return out;
}

}  // namespace

const char* channelStateToken(ChannelState state) {
    switch (state) {
        case ChannelState::Never:
            return "never";
        case ChannelState::Enabled:
            return "enabled";
        case ChannelState::Inhibited:
            return "inhibited";
    }
    return "";
}

const char* unitStateText(UnitState state) {
    switch (state) {
        case UnitState::Unknown:
            return "not written";
        case UnitState::Released:
            return "released";
        case UnitState::Inhibited:
            return "inhibited";
    }
    return "";
}

BoardView boardView(const BoardSim& sim, const std::string& title,
                    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& sequences,
                    const std::vector<std::string>& errors) {
    BoardView view;
    view.title = title;
    view.errors = errors;
    const auto image = imageOf(sim);
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
        if (sim.written(r))
            view.registers.push_back(diagramOf(sim, r, image));
    }

    // Fields are told apart by address below, which works only while fieldOf refers to the entry
    // in channelWord.fields itself and not to a copy.
    const tarvo::WordDesc& channelWord = tarvo::wordOf<channel_ctl_t>();
    const tarvo::FieldDesc& inhibit = tarvo::fieldOf<channel_ctl_t::inhb>();
    view.inhibitField = std::string(inhibit.name);
    for (const tarvo::FieldDesc& f : channelWord.fields) {
        if (&f != &inhibit)
            view.marks.push_back(boxOf(f));
    }
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        // The written test comes first: before any write the control word is just the model's
        // starting 0, which says nothing about the units.
        view.units[u] = !sim.written(tarvo::kRegIngressCtl) ? UnitState::Unknown
                        : sim.unitInhibited(u)              ? UnitState::Inhibited
                                                            : UnitState::Released;
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c) {
            const BoardSim::Channel& ch = sim.channel(u, c);
            ChannelCell& cell = view.cells[u][c];
            // Copied before the configured test, since mask words can reach a channel that no
            // control word has reached. The map hands them over in address order.
            cell.masks.assign(ch.masks.begin(), ch.masks.end());
            if (!ch.configured)
                continue;
            cell.ctl = ch.ctl;
            cell.state = inhibit.get(ch.ctl) ? ChannelState::Inhibited : ChannelState::Enabled;
            // The same fields in the same order as in view.marks, so marks[i] belongs to
            // view.marks[i].
            for (const tarvo::FieldDesc& f : channelWord.fields) {
                if (&f != &inhibit)
                    cell.marks.push_back(f.get(ch.ctl) != 0);
            }
            cell.reservedBits = (ch.ctl & ~channelWord.knownBits()) != 0;
        }
    }

    for (const auto& [name, bytes] : sequences) {
        const Framing f = splitRecords(bytes);
        view.sequences.push_back(
            {name, static_cast<unsigned>(f.records.size()), sequenceLanes(f.records)});
    }
    return view;
}

namespace {

// Width 3 at bit 4 gives (8 - 1) << 4 = 0x70. The shift is done in unsigned int, so width 16 at
// bit 0 gives 0xFFFF.
std::uint16_t maskOf(unsigned lo, unsigned width) {
    return static_cast<std::uint16_t>(((1u << width) - 1u) << lo);
}

}  // namespace

void addSources(BoardView& view, const SimSources& sources) {
    for (RegisterDiagram& reg : view.registers) {
        reg.sources.assign(16, BitSource{});
        // A field's bits share the field's source; a reserved bit has its own.
        for (unsigned bit = 0; bit < 16; ++bit) {
            // Starts as the bit alone and widens if a box covers it: with a field of width 3 at
            // bit 4, bits 4 to 6 all ask with 0x70, while an uncovered bit 7 asks with 0x80.
            std::uint16_t mask = maskOf(bit, 1);
            for (const FieldBox& f : reg.fields) {
                if (bit >= f.lo && bit < f.lo + f.width)
                    mask = maskOf(f.lo, f.width);
            }
            reg.sources[bit] = registerSource(sources, reg.number, mask, reg.value);
        }
    }
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        for (unsigned ch = 0; ch < tarvo::kChannelsPerUnit; ++ch) {
            ChannelCell& cell = view.cells[u][ch];
            // Emptied first so that a second call does not append; a channel never configured then
            // has no sources, just as it has no marks.
            cell.markSources.clear();
            if (cell.state == ChannelState::Never)
                continue;
            for (const FieldBox& f : view.marks) {
                cell.markSources.push_back(
                    channelSource(sources, u, ch, maskOf(f.lo, f.width), cell.ctl));
            }
        }
    }
}

}  // namespace host
