// Platform-wide resources; the extension uses only the additional version information.
#pragma once

#include "PlatformApi.hxx"

class PLATFORM_API Resources {
  public:
    // Keeps a copy of text as the additional version information (a null text clears it).
    static void setAddVersionInfo(const char* text);
    // The text last set; the empty text before any.
    PLATFORM_HOST_ONLY static const char* getAddVersionInfo();
};
