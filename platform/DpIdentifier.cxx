// Text form of a datapoint identifier.
#include "DpIdentifier.hxx"

#include <charconv>

namespace {
// Renders identifiers as text, leaving out a number that is 0: system 1, datapoint 2 and ".A" give
// "System1:Dp2.A".
void appendNumber(std::string& out, std::uint32_t n) {
    char buf[16];
    // The result needs no check: a 32-bit number has at most 10 digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}
}  // namespace

std::string DpIdentifier::toString() const {
    std::string out;
    toString(out);
    return out;
}

void DpIdentifier::toStringWithNumbers(std::string& out) const {
    out.clear();
    if (system_ != 0) {
        out += "System";
        appendNumber(out, system_);
        out += ':';
    }
    if (dp_ != 0) {
        out += "Dp";
        appendNumber(out, dp_);
    }
    out += element_;
}
