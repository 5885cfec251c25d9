// Registers the library's version line with the platform when the library is loaded.
#include <Resources.hxx>
#include <cstdio>

namespace {
class AddVersionInfo {
  public:
    AddVersionInfo() {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s %s linked at %s", "3.8 ", "SP1", __DATE__ " " __TIME__);
        Resources::setAddVersionInfo(buf);
    }
};

AddVersionInfo linkedAt;
}  // namespace
