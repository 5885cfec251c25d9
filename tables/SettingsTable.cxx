// The walk over settings tables: the element text of a row.
#include "tables/SettingsTable.hxx"

namespace tarvo {

ElementText& ElementText::scratch() {
    static thread_local ElementText text;
    return text;
}

const std::string& ElementText::of(const DpIdentifier& dpid) {
    // Assigning into the kept copy reuses its buffer for the element path.
    copy_ = dpid;
    copy_.setSystem(SystemNumType());
    copy_.setDp(0);
    copy_.toString(text_);
    return text_;
}

}  // namespace tarvo
