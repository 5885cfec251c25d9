// A value made from its fields for people (the explanation, the record and its sequence) and for
// programs (JSON).
#include "host/view/EncodeView.hxx"

#include <fmt/format.h>

#include "host/input/Hex.hxx"
#include "host/view/DecodeView.hxx"
#include "host/view/ExplainView.hxx"
#include "host/view/WordJson.hxx"
#include "seq/Geometry.hxx"

namespace host {

namespace {

// The record's own bytes: the sequence without its header.
std::vector<std::uint8_t> recordOf(const Encoded& e) {
    return {e.sequence.begin() + tarvo::kHeaderBytes, e.sequence.end()};
}

}  // namespace

std::string encodeText(const Encoded& e) {
    std::string out = explainText(e.explanation);
    out += fmt::format("record: {} (register {} {}, value {})\n", toHex(recordOf(e)), e.reg,
                       e.record.name, hexWord(e.explanation.value));
    if (!e.note.empty())
        out += "  " + e.note + "\n";
    out += fmt::format("sequence: {}\n", toHex(e.sequence));
    return out;
}

std::string encodeJson(const Encoded& e) {
    Json j = explanationJson(e.explanation);
    j["record"] = recordJson(e.record);
    j["sequence"] = toHex(e.sequence);
    if (!e.note.empty())
        j["note"] = e.note;
    return documentText(j);
}

}  // namespace host
