// The state of a simulated board for people (text) and for programs (one JSON document).
#include "host/view/SimulateView.hxx"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "host/model/BoardView.hxx"
#include "host/model/Decode.hxx"
#include "host/view/CheckView.hxx"
#include "host/view/DecodeText.hxx"
#include "host/view/SourceView.hxx"
#include "host/view/WordJson.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"

namespace host {

namespace {

using tarvo::fieldOf;
using tarvo::RegisterDesc;
using tarvo::RegisterKind;

// The token becomes "kind" in registerJson. There is no default case, so the empty string is left
// for a value outside the listed kinds.
const char* kindToken(RegisterKind kind) {
    switch (kind) {
        case RegisterKind::MacAddress:
            return "mac";
        case RegisterKind::IpAddress:
            return "ip";
        case RegisterKind::Number:
            return "number";
        case RegisterKind::HexNumber:
            return "hex";
        case RegisterKind::Number32:
            return "number32";
        case RegisterKind::Word:
            return "word";
        case RegisterKind::Reserved:
            return "reserved";
        case RegisterKind::Mailbox:
            return "mailbox";
    }
    return "";
}

// Used for the "state" of a unit in the JSON document; simulateText derives its own wording from
// the control register instead.
const char* unitToken(UnitState state) {
    switch (state) {
        case UnitState::Unknown:
            return "unknown";
        case UnitState::Released:
            return "released";
        case UnitState::Inhibited:
            return "inhibited";
    }
    return "";
}

// Each field's source by name, as registerSource or channelSource gives it.
template <class SourceOf>
Json fieldSourcesJson(const tarvo::WordDesc& word, const SourceOf& sourceOf) {
    // Created as an object up front, so a word without fields gives an empty object.
    Json out = Json::object();
    for (const tarvo::FieldDesc& f : word.fields)
        out[std::string(f.name)] = sourceJson(sourceOf(f.mask()));
    return out;
}

// One entry covers the whole span of d: "words" lists each register of it, while "fields",
// "reserved" and the sources are worked out from the first register alone.
Json registerJson(const BoardSim& sim, const RegisterDesc& d, const SimSources* sources) {
    // Indexed by absolute register number, low byte first: register 3 fills bytes 6 and 7. Only
    // the bytes of this span are filled, the rest stay 0.
    std::array<std::uint8_t, 2 * tarvo::kEgressRegisters> image{};
    Json words = Json::array();
    bool written = false;
    for (unsigned r = d.first; r < d.first + d.count; ++r) {
        const std::uint16_t v = sim.reg(r);
        image[2 * r] = static_cast<std::uint8_t>(v & 0xFF);
        image[2 * r + 1] = static_cast<std::uint8_t>(v >> 8);
        words.push_back(v);
        // One written register is enough for the whole span to count as written.
        written = written || sim.written(r);
    }
    // The plain value of the entry, replaced below for the kinds whose value spans several
    // registers.
    const std::uint16_t first = sim.reg(d.first);
    Json value = first;
    if (d.kind == RegisterKind::MacAddress)
        value = macText(image.data() + 2 * d.first);
    if (d.kind == RegisterKind::IpAddress)
        value = ipText(image.data() + 2 * d.first);
    // The lower register holds the low half: 0x5678 followed by 0x1234 gives 0x12345678. The cast
    // comes before the shift because a 16-bit value would be promoted to a signed int, which
    // 0xFFFF << 16 overflows.
    if (d.kind == RegisterKind::Number32)
        value = first | static_cast<std::uint32_t>(sim.reg(d.first + 1)) << 16;
    const bool word = d.word != tarvo::WordId::none;
    Json out;
    out["register"] = d.first;
    out["count"] = d.count;
    out["name"] = std::string(d.name);
    out["kind"] = kindToken(d.kind);
    out["written"] = written;
    out["words"] = std::move(words);
    out["value"] = std::move(value);
    // A register without a word description still gets both members, as an empty object and 0, so
    // a reader finds the same keys in each entry.
    out["fields"] = word ? wordFieldsJson(tarvo::wordOf(d.word), first) : Json::object();
    out["reserved"] = word ? reservedBits(tarvo::wordOf(d.word), first) : 0;
    // Source members appear only when sources were passed and they hold register data. A word gets
    // "sources" with one entry per field; another register gets a single "source", looked up with
    // the full mask 0xFFFF.
    if (sources && !sources->board.registers.empty()) {
        const auto sourceOf = [&](std::uint16_t mask) {
            return registerSource(*sources, d.first, mask, first);
        };
        if (word)
            out["sources"] = fieldSourcesJson(tarvo::wordOf(d.word), sourceOf);
        else
            out["source"] = sourceJson(sourceOf(0xFFFF));
    }
    return out;
}

// A channel that was never configured keeps its keys but has a null "ctl", no fields and 0
// reserved bits, so that its control word isn't mistaken for a written 0. Its masks are listed
// regardless of the state.
Json channelJson(const ChannelCell& cell, unsigned unit, unsigned channel,
                 const SimSources* sources) {
    const tarvo::WordDesc& word = tarvo::wordOf<channel_ctl_t>();
    const bool configured = cell.state != ChannelState::Never;
    Json masks = Json::array();
    for (const auto& [address, pattern] : cell.masks)
        masks.push_back({{"address", address}, {"pattern", pattern}});
    Json out;
    out["channel"] = channel;
    out["state"] = channelStateToken(cell.state);
    out["ctl"] = configured ? Json(cell.ctl) : Json();
    out["fields"] = configured ? wordFieldsJson(word, cell.ctl) : Json::object();
    out["reserved"] = configured ? reservedBits(word, cell.ctl) : 0;
    // Unlike in registerJson, the condition is that the channel is configured: without a control
    // word there is nothing to trace.
    if (sources && configured) {
        out["sources"] = fieldSourcesJson(word, [&](std::uint16_t mask) {
            return channelSource(*sources, unit, channel, mask, cell.ctl);
        });
    }
    out["masks"] = std::move(masks);
    return out;
}

// One letter per set bit of a channel control word, in bit order, for the channel grid.
struct Letter {
    char letter;
    const tarvo::FieldDesc& field;
};

// The order here is the order of the letters in a grid cell and in the legend, as both walk this
// table. The inhb bit is absent because cellOf shows it as the leading E or x.
const Letter kLetters[] = {
    {'A', fieldOf<channel_ctl_t::mode>()},
    {'Z', fieldOf<channel_ctl_t::zs>()},
    {'S', fieldOf<channel_ctl_t::suppress_empty>()},
    {'I', fieldOf<channel_ctl_t::emulator_inhb>()},
    {'L', fieldOf<channel_ctl_t::emulator_mode>()},
    {'V', fieldOf<channel_ctl_t::emulator_enable>()},
    {'M', fieldOf<channel_ctl_t::mask_mode>()},
};

// A configured channel with inhb clear and the mode and zs bits set reads "EAZ"; with inhb set as
// well it reads "xAZ".
std::string cellOf(const BoardSim::Channel& c) {
    if (!c.configured)
        return "-";
    std::string cell(1, channel_ctl_t::inhb::get(c.ctl) ? 'x' : 'E');
    for (const Letter& l : kLetters) {
        if (c.ctl & l.field.mask())
            cell += l.letter;
    }
    // A single R stands for however many bits are set outside the known fields.
    if (c.ctl & ~tarvo::wordOf<channel_ctl_t>().knownBits())
        cell += 'R';
    return cell;
}

// How the value of a register field reads in the egress section.
std::string valueText(const RegisterDesc& d, const std::uint16_t* regs, const std::uint8_t* image) {
    // Both regs and image cover the whole register file and are indexed by absolute register
    // number, not relative to d.
    const std::uint16_t v = regs[d.first];
    switch (d.kind) {
        case RegisterKind::MacAddress:
            return macText(image + 2 * d.first);
        case RegisterKind::IpAddress:
            return ipText(image + 2 * d.first);
        case RegisterKind::Number:
            return fmt::format("{}", v);
        case RegisterKind::HexNumber:
            // 255 reads "255 (0x00FF)".
            return fmt::format("{} (0x{:04X})", v, v);
        case RegisterKind::Number32:
            // Low half first, as in registerJson, so d must span two registers.
            return fmt::format("{}", v | static_cast<std::uint32_t>(regs[d.first + 1]) << 16);
        case RegisterKind::Word: {
            // When the description is empty, only the hex value is written, without trailing
            // spaces.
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

// The document up to the value of its last member, "findings": the findings, as many as the
// board has rows, are written without their tree, where the dump of the rest closes it.
std::string stateJsonHead(const BoardSim& sim, const std::vector<std::string>& errors,
                          const SimSources* sources) {
    Json registers = Json::array();
    for (const RegisterDesc& d : tarvo::kRegisters)
        registers.push_back(registerJson(sim, d, sources));

    // Supplies the channel cells and unit states for the loop below; the registers and mailboxes
    // are read from sim directly.
    const BoardView view = boardView(sim, "", {}, errors);
    Json units = Json::array();
    Json mailboxes = Json::array();
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        Json channels = Json::array();
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c)
            channels.push_back(channelJson(view.cells[u][c], u, c, sources));
        units.push_back(
            {{"unit", u}, {"state", unitToken(view.units[u])}, {"channels", std::move(channels)}});
        // Each unit gets an entry, with an empty "waiting" list when nothing is pending.
        mailboxes.push_back({{"unit", u}, {"waiting", sim.mailbox(u).words}});
    }
    Json doc;
    doc["registers"] = std::move(registers);
    doc["units"] = std::move(units);
    doc["mailboxes"] = std::move(mailboxes);
    doc["errors"] = errors;
    std::string out = documentText(doc);
    // Cuts the closing brace and its newlines off the finished dump so that another member can
    // follow. This relies on documentText ending in exactly these three characters, and on doc
    // having members, since a comma comes next.
    out.resize(out.size() - 3);  // "\n}\n"
    out += ",\n  \"findings\": ";
    return out;
}

}  // namespace

std::string simulateJson(const BoardSim& sim, const std::vector<std::string>& errors,
                         const std::vector<PlacedFinding>& findings, const SimSources* sources) {
    // The head ends right after "findings": so the array must be appended next, and then the brace
    // that closes the document.
    std::string out = stateJsonHead(sim, errors, sources);
    appendFindingsJson(out, findings);
    out += "\n}\n";
    return out;
}

void writeSimulateJson(const BoardSim& sim, const std::vector<std::string>& errors,
                       const std::vector<PlacedFinding>& findings, const SimSources* sources,
                       const DocumentPieces& emit) {
    // The same steps as in simulateJson, but appendFindingsJson also receives emit, so the
    // findings need not be gathered in one string.
    std::string out = stateJsonHead(sim, errors, sources);
    appendFindingsJson(out, findings, &emit);
    // The last piece carries whatever out still holds and the closing brace, without the final
    // newline that simulateJson adds.
    out += "\n}";
    emit(out);
}

std::string simulateText(const BoardSim& sim) {
    // Values and written flags are copied once, so that the helpers below can look them up by
    // register number.
    std::array<std::uint16_t, tarvo::kEgressRegisters> regs{};
    std::array<bool, tarvo::kEgressRegisters> written{};
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
        regs[r] = sim.reg(r);
        written[r] = sim.written(r);
    }
    std::string out = "egress registers\n";
    // A line of the egress section; "never written" when none of its registers was.
    auto line = [&](std::string_view name, unsigned first, unsigned count,
                    const std::string& text) {
        // A value over several registers is shown as soon as one of them was written; its
        // unwritten registers then contribute what sim.reg gives for them.
        const bool any = std::any_of(written.begin() + first, written.begin() + first + count,
                                     [](bool w) { return w; });
        out += fmt::format("  {:<17} {}\n", name, any ? text : "never written");
    };
    // The same registers as bytes, low byte first, for the MAC and IP address cases of valueText.
    std::array<std::uint8_t, 2 * tarvo::kEgressRegisters> image{};
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
        image[2 * r] = static_cast<std::uint8_t>(regs[r] & 0xFF);
        image[2 * r + 1] = static_cast<std::uint8_t>(regs[r] >> 8);
    }
    auto show = [&](const RegisterDesc& d) {
        line(d.name, d.first, d.count, valueText(d, regs.data(), image.data()));
        // The egress control register gets a second line for its port. That line tests the same
        // written flag, so both read "never written" together.
        if (d.first != tarvo::kRegEgressCtl)
            return;
        const std::uint16_t ectl = regs[tarvo::kRegEgressCtl];
        line("gbe port", d.first, d.count,
             fmt::format("{} ({})", egress_ctl_t::gbe_port::get(ectl),
                         egress_ctl_t::gbe_static_port::get(ectl) ? "static port mode"
                                                                  : "no static port mode"));
    };
    // The egress registers in order, then the two that configure the ingress units; reserved
    // registers only when they are not 0.
    const auto ingressSide = [](const RegisterDesc& d) {
        // Kept out of the first pass over the registers and printed by the second, which puts
        // these two last whatever their numbers are.
        return d.first == tarvo::kRegIngressCtl || d.first == tarvo::kRegIngressMbx;
    };
    // Filled during the first pass but printed after the ingress registers.
    std::string reserved;
    for (const RegisterDesc& d : tarvo::kRegisters) {
        if (d.kind == RegisterKind::Reserved) {
            for (unsigned r = d.first; r < d.first + d.count; ++r) {
                // The value decides here, not the written flag: a reserved register that was
                // written with 0 is not listed.
                if (regs[r])
                    reserved += fmt::format(" {}=0x{:04X}", r, regs[r]);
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
    // Each entry starts with its own space, so the format has none after the name and the text
    // still lines up with the lines above.
    if (!reserved.empty())
        out += fmt::format("  {:<17}{}\n", "reserved, not 0", reserved);

    // The columns are as wide as the longest cell plus two spaces: "EAZ" makes them 5 wide, and a
    // grid of nothing but "-" stays at 3.
    std::size_t width = 3;
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c)
            width = std::max(width, cellOf(sim.channel(u, c)).size() + 2);
    }
    // Ten spaces, the width of "  unit 0  ", put the channel numbers above their columns as long
    // as unit numbers have one digit.
    out += "\ningress channels\n          ";
    for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c)
        out += fmt::format("{:<{}}", c, width);
    out += " unit\n";
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        out += fmt::format("  unit {}  ", u);
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c)
            out += fmt::format("{:<{}}", cellOf(sim.channel(u, c)), width);
        // The written flag is tested first: until the ingress control register is written, a unit
        // shows "-" and not the state its bits would suggest.
        const char* state = !written[tarvo::kRegIngressCtl] ? "-"
                            : sim.unitInhibited(u)          ? "inhibited"
                                                            : "released";
        out += fmt::format(" {}\n", state);
    }
    out += "  legend: E enabled (inhb clear), x inhibited (inhb set), - never configured;\n";
    // Taken from the table that cellOf uses, so a letter added there is explained here too; E, x,
    // - and R are spelled out by hand and must follow changes in cellOf.
    out += "  then one letter per set bit:";
    for (const Letter& l : kLetters)
        out += fmt::format(" {} {}", l.letter, l.field.name);
    out += ", R reserved bits\n";

    out += "\npixel masks\n";
    bool anyMask = false;
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c) {
            // Masks are listed whether or not the channel was configured, so a channel shown as
            // "-" in the grid can still have a line here.
            const auto& masks = sim.channel(u, c).masks;
            if (masks.empty())
                continue;
            anyMask = true;
            out += fmt::format("  unit {} channel {}:", u, c);
            for (const auto& [address, pattern] : masks) {
                // Addresses are padded to three hex digits and patterns are not: address 5 with
                // pattern 15 reads 0x005=0xF.
                out += fmt::format(" 0x{:03X}=0x{:X}", address, pattern);
            }
            out += '\n';
        }
    }
    // Keeps the section from ending up as a bare heading.
    if (!anyMask)
        out += "  none\n";

    out += "\nmailboxes\n";
    bool pending = false;
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        const BoardSim::Mailbox m = sim.mailbox(u);
        // Units with an empty mailbox are left out, unlike in the JSON document, which lists them
        // all.
        if (m.words.empty())
            continue;
        pending = true;
        const std::size_t n = m.words.size();
        // The words follow on the same line in the order the mailbox holds them.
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
