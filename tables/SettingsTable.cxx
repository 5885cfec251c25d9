// The walk over settings tables: element text, suffix and element access.
#include "tables/SettingsTable.hxx"

namespace tarvo {

std::string elementText(const DpIdentifier& dpid) {
    return ElementText().of(dpid);
}

const std::string& ElementText::of(const DpIdentifier& dpid) {
    // Assigning into the kept copy reuses its buffer for the element path.
    copy_ = dpid;
    copy_.setSystem(SystemNumType());
    copy_.setDp(0);
    copy_.toString(text_);
    return text_;
}

std::string_view suffixOf(std::string_view elementText) {
    const std::size_t dot = elementText.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    return elementText.substr(dot);
}

const Variable* rowElement(const DynVar& row, PVSSulong index) {
    const Variable* e = row[index];
    if (!e)
        return nullptr;
    const Variable* inner = lookThrough(e);
    return inner ? inner : e;
}

}  // namespace tarvo
