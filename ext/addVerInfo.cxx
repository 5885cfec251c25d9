// Registers the library's version line with the platform when the library is loaded.
#include <Resources.hxx>
#include <cstdio>

// The time of the build; the build system passes it instead for a build that two runs must
// give byte for byte alike.
#ifndef TARVO_BUILD_TIME
#define TARVO_BUILD_TIME __DATE__ " " __TIME__
#endif

namespace {
class AddVersionInfo {
  public:
    AddVersionInfo() {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s %s linked at %s", "3.8 ", "SP1", TARVO_BUILD_TIME);
        Resources::setAddVersionInfo(buf);
    }
};

AddVersionInfo linkedAt;
}  // namespace
