// Platform-wide resources: the additional version information.
#include "Resources.hxx"

#include <string>

namespace {
std::string& addVersionInfo() {
    // Built on first use: extensions register their line from static constructors.
    static std::string text;
    return text;
}
}  // namespace

void Resources::setAddVersionInfo(const char* text) {
    addVersionInfo() = text ? text : "";
}

const char* Resources::getAddVersionInfo() {
    return addVersionInfo().c_str();
}
