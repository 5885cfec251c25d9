// A CTRL script thread as the extension sees it: the calling context and its last-error list.
#pragma once

#include <string>
#include <vector>

#include "PlatformApi.hxx"

class PLATFORM_API CtrlThread {
  public:
    // Empties the list of errors that earlier statements of the script left on the thread.
    void clearLastError() { lastErrors_.clear(); }
    // Puts an error on the list, as a failing statement of the script would.
    PLATFORM_HOST_ONLY void appendLastError(std::string text) {
        lastErrors_.push_back(std::move(text));
    }
    PLATFORM_HOST_ONLY const std::vector<std::string>& getLastErrors() const { return lastErrors_; }

  private:
    std::vector<std::string> lastErrors_;
};
