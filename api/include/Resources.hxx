// Platform-wide resources: the additional version information.
#pragma once

class Resources {
  public:
    static void setAddVersionInfo(const char* text);
};
