// What check finds in a board file, for programs: one JSON document.
#include "host/view/CheckView.hxx"

#include <fmt/format.h>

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
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(findings.size());
    for (const PlacedFinding& f : placeFindings(board, findings))
        list.push_back(findingJson(f));
    return documentText({{"file", name}, {"findings", std::move(list)}});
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
