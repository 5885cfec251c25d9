// The differences of two simulated boards: one line per difference for people, one JSON
// document for programs.
#include "host/view/DiffView.hxx"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "seq/BoardDescription.hxx"

namespace host {

namespace {

std::string fieldsText(const std::vector<FieldChange>& fields) {
    std::string out;
    for (const FieldChange& f : fields) {
        // The separator goes before each field but the first.
        out += out.empty() ? "" : ", ";
        // Reserved bits are shown as a hex mask, since they have no numeric meaning as a field;
        // named fields are in decimal.
        out += f.reserved ? fmt::format("{} 0x{:04X} -> 0x{:04X}", f.name, f.a, f.b)
                          : fmt::format("{} {} -> {}", f.name, f.a, f.b);
    }
    return out;
}

std::string registerValue(const DiffSide& s) {
    // Keeps a register that was never written apart from one written with 0x0000; the value counts
    // only when present is set.
    return s.present ? fmt::format("0x{:04X}", s.value) : "never written";
}

std::string channelText(const DiffSide& s) {
    if (!s.present)
        return "never configured";
    // The state comes from one bit of the control word. The whole word is printed beside it,
    // because two sides can differ in other bits and have the same state.
    const bool inhibited = tarvo::fieldOf<channel_ctl_t::inhb>().get(s.value) != 0;
    return fmt::format("{} (0x{:04X})", inhibited ? "inhibited" : "enabled", s.value);
}

std::string maskText(const DiffSide& s) {
    // A pattern of 0 that is present reads "pattern 0x0", not "none".
    return s.present ? fmt::format("pattern 0x{:X}", s.value) : "none";
}

// The words of a mailbox that no transfer has delivered yet: "0xF000 0x0001", or "none".
std::string waitingText(const DiffSide& s) {
    std::string out;
    // The words keep their order, with a blank before each but the first.
    for (const std::uint16_t word : s.words)
        out += fmt::format("{}0x{:04X}", out.empty() ? "" : " ", word);
    return out.empty() ? "none" : out;
}

std::string lineOf(const Difference& d) {
    // Brings its own leading blank and brackets, so it can follow the values directly and leaves
    // nothing behind when there are no field changes. Only the register and channel lines use it.
    const std::string fields = d.fields.empty() ? "" : " (" + fieldsText(d.fields) + ")";
    switch (d.kind) {
        case DifferenceKind::Register:
            return fmt::format("register {} {}: {} -> {}{}", d.reg, d.name, registerValue(d.a),
                               registerValue(d.b), fields);
        case DifferenceKind::Unit:
            return fmt::format("unit {}: {} -> {}", d.unit, unitStateText(d.a.unit),
                               unitStateText(d.b.unit));
        case DifferenceKind::Channel:
            return fmt::format("unit {} channel {}: {} -> {}{}", d.unit, d.channel,
                               channelText(d.a), channelText(d.b), fields);
        case DifferenceKind::Mask:
            // One line covers one mask address, so a channel whose masks differ at several
            // addresses has several differences.
            return fmt::format("unit {} channel {} mask address 0x{:03X}: {} -> {}", d.unit,
                               d.channel, d.address, maskText(d.a), maskText(d.b));
        case DifferenceKind::Mailbox:
            return fmt::format("unit {} mailbox, words not transferred: {} -> {}", d.unit,
                               waitingText(d.a), waitingText(d.b));
    }
    // Reached only by a kind outside the cases above, each of which returns.
    return {};
}

}  // namespace

// Keeps the order of the differences and gives exactly one line for each, so the number of lines
// is the number of differences.
std::vector<std::string> diffLines(const std::vector<Difference>& differences) {
    std::vector<std::string> out;
    out.reserve(differences.size());
    for (const Difference& d : differences)
        out.push_back(lineOf(d));
    return out;
}

std::string diffJson(const std::string& a, const std::string& b,
                     const std::vector<std::string>& differences,
                     const std::vector<std::string>& errors) {
    // The ordered type keeps the members in the order written here; the library's default type
    // would sort them by key.
    const nlohmann::ordered_json doc = {{"a", a},
                                        {"b", b},
                                        {"equal", differences.empty() && errors.empty()},
                                        {"differences", differences},
                                        {"errors", errors}};
    // Invalid UTF-8, which a file name can contain, is replaced in the output; with the library's
    // default handling dump would throw. Other non-ASCII text stays as it is, because escaping is
    // off.
    return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace host
