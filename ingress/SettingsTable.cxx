// The walk over settings tables: element text, suffix and element access.
#include "ingress/SettingsTable.hxx"

namespace tarvo {

// Helps read settings rows: an element's text with system and datapoint cleared, the suffix from
// its last dot, and a cell's unwrapped value.
std::string elementText(const DpIdentifier& dpid) {
    DpIdentifier copy = dpid;
    copy.setSystem(SystemNumType());
    copy.setDp(0);
    return copy.toString();
}

std::string_view suffixOf(std::string_view elementText) {
    // ".Egress.Settings.Port" gives ".Port", the dot included.
    const std::size_t dot = elementText.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    return elementText.substr(dot);
}

const Variable* rowElement(const DynVar& row, PVSSulong index) {
    const Variable* e = row[index];
    if (!e)
        return nullptr;
    // A cell that wraps nothing stands for itself.
    const Variable* inner = e->unwrapped();
    return inner ? inner : e;
}

}  // namespace tarvo
