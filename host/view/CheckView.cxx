// What check finds in a board file, for programs: one JSON document.
#include "host/view/CheckView.hxx"

#include "host/view/WordJson.hxx"

namespace host {

std::string checkJson(const std::string& name, const BoardFile& board,
                      const std::vector<Finding>& findings) {
    Json list = Json::array();
    for (const Finding& f : findings) {
        const FindingPosition p = findingPosition(board, f);
        list.push_back({{"file", p.file},
                        {"line", p.at.line},
                        {"column", p.at.column},
                        {"row", f.row},
                        {"element", f.element.empty() ? Json() : Json(f.element)},
                        {"pointer", f.pointer},
                        {"message", f.message}});
    }
    return documentText({{"file", name}, {"findings", std::move(list)}});
}

}  // namespace host
