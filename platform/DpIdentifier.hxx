// Identifier of a datapoint element: system number, datapoint number and element path.
#pragma once

#include <string>

#include "PlatformApi.hxx"

class PLATFORM_API DpIdentifier {
  public:
    DpIdentifier() = default;
    DpIdentifier(SystemNumType system, DpIdentType dp, std::string element)
        : system_(system), dp_(dp), element_(std::move(element)) {}

    PLATFORM_HOST_ONLY SystemNumType getSystem() const { return system_; }
    void setSystem(SystemNumType system) { system_ = system; }
    PLATFORM_HOST_ONLY DpIdentType getDp() const { return dp_; }
    void setDp(DpIdentType dp) { dp_ = dp; }
    // The element path below the datapoint, such as ".Ingress.Settings.Enable".
    PLATFORM_HOST_ONLY const std::string& getElement() const { return element_; }
    PLATFORM_HOST_ONLY void setElement(std::string element) { element_ = std::move(element); }

    // "System<n>:" when the system is set, "Dp<n>" when the datapoint is set, then the
    // element path; with both numbers 0 just the element path.
    std::string toString() const;
    // The same text written into out, whose buffer is reused: no allocation once it is large
    // enough. Inline, since a table walk renders one identifier per row.
    void toString(std::string& out) const {
        if (system_ == 0 && dp_ == 0) {
            out = element_;
            return;
        }
        toStringWithNumbers(out);
    }

    bool operator==(const DpIdentifier& rhs) const {
        return system_ == rhs.system_ && dp_ == rhs.dp_ && element_ == rhs.element_;
    }
    bool operator!=(const DpIdentifier& rhs) const { return !(*this == rhs); }

  private:
    void toStringWithNumbers(std::string& out) const;

    SystemNumType system_ = 0;
    DpIdentType dp_ = 0;
    std::string element_;
};
