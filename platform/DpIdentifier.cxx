// Text form of a datapoint identifier.
#include "DpIdentifier.hxx"

std::string DpIdentifier::toString() const {
    std::string out;
    if (system_ != 0)
        out += "System" + std::to_string(system_) + ":";
    if (dp_ != 0)
        out += "Dp" + std::to_string(dp_);
    out += element_;
    return out;
}
