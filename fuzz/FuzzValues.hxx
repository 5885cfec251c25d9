// Builds CTRL values from fuzz input written in a small prefix notation, so seeds stay readable.
#pragma once

#include <Variable.hxx>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzzing {

// The notation, one value at a time; bytes that start no value are skipped:
//   [ v... ]   DynVar of the values (a missing ']' closes it at the end of the input)
//   a v        AnyTypeVar wrapping v; empty when v is 'n', ']' or the end
//   t"text"    TextVar; d"text" DpIdentifierVar of system 1, datapoint 7, element text
//   iN cN bN fN  IntegerVar N, CharVar of N's low 8 bits, BitVar N != 0, FloatVar N
//   n          no value (left out of a list)
//   *N v       v repeated N times in the enclosing list
// Texts run to the next '"'; a '\' takes the byte after it as it is; a missing opening '"'
// gives the empty text. N is an optional '-' and decimal digits, saturated to 32 bits.
// Nesting and the number of values are bounded, so no input exhausts the stack or memory.
class ValueReader {
  public:
    ValueReader(const std::uint8_t* data, std::size_t size) : pos_(data), end_(data + size) {}

    bool atEnd() const { return pos_ == end_; }

    // The next byte, consumed; 0 at the end.
    std::uint8_t takeByte();

    // Reads the next item into out (null for 'n') and returns how many times it stands in its
    // list (0 for a byte that starts no value, more than 1 after '*'). Inside a list, a ']'
    // ends it: closed is then set and 0 returned.
    std::size_t next(std::unique_ptr<Variable>& out, bool& closed);

  private:
    std::size_t item(std::unique_ptr<Variable>& out, bool& closed, int depth);
    // Limits times to the copies of v that the value budget still pays for, and spends it.
    std::size_t afford(const Variable* v, std::size_t times);
    bool spend(std::size_t n);
    std::unique_ptr<Variable> list(int depth);
    std::unique_ptr<Variable> anytype(int depth);
    std::int32_t number();
    std::string text();

    const std::uint8_t* pos_;
    const std::uint8_t* end_;
    std::size_t budget_ = kMaxValues;

    static constexpr int kMaxDepth = 12;
    static constexpr std::size_t kMaxValues = 20000;
    static constexpr std::int32_t kMaxRepeat = 400;
};

}  // namespace fuzzing
