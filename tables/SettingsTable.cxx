// The walk over settings tables: the element text of a row.
#include "tables/SettingsTable.hxx"

namespace tarvo {

const std::string& ElementText::of(const DpIdentifierVar& id) {
    // Assigning into the kept copy reuses its buffer for the element path.
    copy_ = id.getValue();
    copy_.setSystem(SystemNumType());
    copy_.setDp(0);
    text_ = copy_.toString();
    return text_;
}

}  // namespace tarvo
