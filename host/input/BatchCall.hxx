// A batch line ["FUNCTION", ARG, ...] read straight into platform values, for lines that are good.
#pragma once

#include <memory>
#include <string_view>

#include "host/input/Call.hxx"

namespace host {

// The buffers a reader keeps from line to line.
struct BatchReaderState;

// Reads batch lines in one pass over the text, keeping its buffers from line to line, and the
// identifiers of the names it defined: the datapoint store must not be cleared while it is used.
class BatchCallReader {
  public:
    BatchCallReader();
    ~BatchCallReader();
    BatchCallReader(const BatchCallReader&) = delete;
    BatchCallReader& operator=(const BatchCallReader&) = delete;

    // Reads line as a call into call, with the values readValue would make for it and the
    // datapoint elements defined in the same order; call's buffers are reused. Returns false,
    // with call's arguments cleared and no element defined that readValue would not define
    // too, for a line with anything readValue would refuse or that this reader does not take
    // on (escapes and bytes beyond ASCII in texts, numbers with a fraction or exponent, nesting
    // near the limit, integers beyond 32 bits, ...): the caller then reads it with
    // JsonDocument and readValue, which read those or name the fault.
    bool read(std::string_view line, Call& call);

  private:
    std::unique_ptr<BatchReaderState> state_;
};

}  // namespace host
