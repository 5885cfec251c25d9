// What check finds in a board file, for programs: one JSON document.
#include "host/view/CheckView.hxx"

#include <fmt/format.h>

#include "host/view/WordJson.hxx"

namespace host {

Json findingJson(const PlacedFinding& placed) {
    const Finding& f = placed.finding;
    return {{"file", placed.position.file},
            {"line", placed.position.at.line},
            {"column", placed.position.at.column},
            {"row", f.row},
            {"element", f.element.empty() ? Json() : Json(f.element)},
            {"pointer", f.pointer},
            {"message", f.message}};
}

std::string checkJson(const std::string& name, const BoardFile& board,
                      const std::vector<Finding>& findings) {
    Json list = Json::array();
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
