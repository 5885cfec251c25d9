// What check finds in a board file, for programs: one JSON document.
#include "host/view/CheckView.hxx"

#include <fmt/format.h>

#include <iterator>

#include "host/view/WordJson.hxx"

namespace host {

Json findingJson(const PlacedFinding& placed) {
    const Finding& f = placed.finding;
    // Members appended in their order, without the copies of an initializer list: a board of
    // many rows has as many findings.
    Json item = Json::object();
    auto& members = static_cast<Json::object_t::Container&>(item.get_ref<Json::object_t&>());
    members.reserve(7);
    members.emplace_back("file", placed.position.file);
    members.emplace_back("line", placed.position.at.line);
    members.emplace_back("column", placed.position.at.column);
    members.emplace_back("row", f.row);
    members.emplace_back("element", f.element.empty() ? Json() : Json(f.element));
    members.emplace_back("pointer", f.pointer);
    members.emplace_back("message", f.message);
    return item;
}

std::string checkJson(const std::string& name, const BoardFile& board,
                      const std::vector<Finding>& findings) {
    // The bytes that documentText gives the tree of {"file", "findings"}, written without the
    // tree: a board of many rows has as many findings, and their tree cost more than check.
    std::string out = "{\n  \"file\": ";
    appendJsonString(out, name);
    out += ",\n  \"findings\": ";
    if (findings.empty()) {
        out += "[]\n}\n";
        return out;
    }
    out += "[\n";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        const FindingPosition at = findingPosition(board, f);
        out += "    {\n      \"file\": ";
        appendJsonString(out, at.file);
        fmt::format_to(std::back_inserter(out), ",\n      \"line\": {},\n      \"column\": {}",
                       at.at.line, at.at.column);
        out += ",\n      \"row\": ";
        appendJsonString(out, f.row);
        out += ",\n      \"element\": ";
        if (f.element.empty())
            out += "null";
        else
            appendJsonString(out, f.element);
        out += ",\n      \"pointer\": ";
        appendJsonString(out, f.pointer);
        out += ",\n      \"message\": ";
        appendJsonString(out, f.message);
        out += i + 1 < findings.size() ? "\n    },\n" : "\n    }\n";
    }
    out += "  ]\n}\n";
    return out;
}

std::string findingsText(const std::vector<PlacedFinding>& findings) {
    if (findings.empty())
        return {};
    std::string out = fmt::format("check: {} finding{} in the board file\n", findings.size(),
                                  findings.size() == 1 ? "" : "s");
    for (const PlacedFinding& f : findings) {
        const bool stop = !f.finding.message.empty() && f.finding.message.back() == '.';
        out += fmt::format("  {}:{}:{}: {}: {}{}\n", f.position.file, f.position.at.line,
                           f.position.at.column, f.finding.row, f.finding.message, stop ? "" : ".");
    }
    return out;
}

}  // namespace host
