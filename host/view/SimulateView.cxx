// The state of a simulated board for programs: one JSON document.
#include "host/view/SimulateView.hxx"

#include <array>
#include <cstdint>

#include "host/model/BoardView.hxx"
#include "host/model/Decode.hxx"
#include "host/view/CheckView.hxx"
#include "host/view/WordJson.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"

namespace host {

namespace {

using tarvo::RegisterDesc;
using tarvo::RegisterKind;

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

Json registerJson(const BoardSim& sim, const RegisterDesc& d) {
    std::array<std::uint8_t, 2 * tarvo::kEgressRegisters> image{};
    Json words = Json::array();
    bool written = false;
    for (unsigned r = d.first; r < d.first + d.count; ++r) {
        const std::uint16_t v = sim.reg(r);
        image[2 * r] = static_cast<std::uint8_t>(v & 0xFF);
        image[2 * r + 1] = static_cast<std::uint8_t>(v >> 8);
        words.push_back(v);
        written = written || sim.written(r);
    }
    const std::uint16_t first = sim.reg(d.first);
    Json value = first;
    if (d.kind == RegisterKind::MacAddress)
        value = macText(image.data() + 2 * d.first);
    if (d.kind == RegisterKind::IpAddress)
        value = ipText(image.data() + 2 * d.first);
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
    out["fields"] = word ? wordFieldsJson(tarvo::wordOf(d.word), first) : Json::object();
    out["reserved"] = word ? reservedBits(tarvo::wordOf(d.word), first) : 0;
    return out;
}

Json channelJson(const ChannelCell& cell, unsigned channel) {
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
    out["masks"] = std::move(masks);
    return out;
}

}  // namespace

std::string simulateJson(const BoardSim& sim, const std::vector<std::string>& errors,
                         const std::vector<PlacedFinding>& findings) {
    Json registers = Json::array();
    for (const RegisterDesc& d : tarvo::kRegisters)
        registers.push_back(registerJson(sim, d));

    const BoardView view = boardView(sim, "", {}, errors);
    Json units = Json::array();
    Json mailboxes = Json::array();
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        Json channels = Json::array();
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c)
            channels.push_back(channelJson(view.cells[u][c], c));
        units.push_back(
            {{"unit", u}, {"state", unitToken(view.units[u])}, {"channels", std::move(channels)}});
        mailboxes.push_back({{"unit", u}, {"waiting", sim.mailbox(u).words}});
    }
    Json doc;
    doc["registers"] = std::move(registers);
    doc["units"] = std::move(units);
    doc["mailboxes"] = std::move(mailboxes);
    doc["errors"] = errors;
    Json checks = Json::array();
    for (const PlacedFinding& f : findings)
        checks.push_back(findingJson(f));
    doc["findings"] = std::move(checks);
    return documentText(doc);
}

}  // namespace host
