// A batch line ["FUNCTION", ARG, ...] read straight into platform values, for lines that are good.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/input/Call.hxx"

namespace host {

// Reads batch lines with one parser that keeps its buffers from line to line.
class BatchCallReader {
  public:
    BatchCallReader();
    ~BatchCallReader();
    BatchCallReader(const BatchCallReader&) = delete;
    BatchCallReader& operator=(const BatchCallReader&) = delete;

    // Reads line as a call into call, with the values readValue would make for it and the
    // datapoint elements defined in the same order. Returns false, having defined no element
    // that readValue would not define too, for a line with anything readValue would refuse or
    // that this reader does
    // not take on (a NUL, nesting near the limit, integers beyond 64 bits, ...): the
    // caller then reads it with JsonDocument and readValue, which name the fault. line may
    // grow in capacity: the parser reads a little past the end of the text.
    bool read(std::string& line, Call& call);

  private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
};

}  // namespace host
