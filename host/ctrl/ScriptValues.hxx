// The value classes of the language that the stand-in's classes leave out: uint, long and
// ulong, time, mapping and errClass. They live in the interpreter only; the extension sees
// them through the conversion hooks that every value has.
#pragma once

#include <Variable.hxx>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host::ctrl {

// Codes of the interpreter's own classes. Time and the wide integers take free codes below
// the dyn offset, so that a dyn of them is a DynVar like any other.
constexpr VariableType kTimeVar = 0x30000;
constexpr VariableType kLongVar = 0x60000;
constexpr VariableType kMappingVar = 0x1000000;
constexpr VariableType kErrClassVar = 0x1010000;

// uint (unsigned 32 bits), long (signed 64 bits) or ulong (unsigned 64 bits).
class LongVar : public Variable {
  public:
    enum class Width { UInt, Long, ULong };
    explicit LongVar(Width width, std::uint64_t bits = 0) : Variable(kLongVar), width_(width) {
        set(bits);
    }
    Width width() const { return width_; }
    // The value's bits as the width keeps them: a uint only the low 32.
    void set(std::uint64_t bits) { bits_ = width_ == Width::UInt ? bits & 0xFFFFFFFFu : bits; }
    std::uint64_t bits() const { return bits_; }
    bool isSigned() const { return width_ == Width::Long; }
    std::int64_t asSigned() const { return static_cast<std::int64_t>(bits_); }

    Variable* clone() const override { return new LongVar(*this); }
    bool toInteger(std::int32_t& out) const override;
    bool toDouble(double& out) const override;
    bool toText(std::string& out) const override;
    bool toBit(bool& out) const override;

  private:
    LongVar(const LongVar&) = default;
    Width width_;
    std::uint64_t bits_ = 0;
};

// An instant: milliseconds since 1970-01-01 00:00 UTC.
class TimeVar : public Variable {
  public:
    explicit TimeVar(std::int64_t ms = 0) : Variable(kTimeVar), ms_(ms) {}
    std::int64_t ms() const { return ms_; }
    void setMs(std::int64_t ms) { ms_ = ms; }

    Variable* clone() const override { return new TimeVar(*this); }
    // As a number a time is its seconds; as text "YYYY.MM.DD hh:mm:ss.mmm".
    bool toInteger(std::int32_t& out) const override;
    bool toDouble(double& out) const override;
    bool toText(std::string& out) const override;
    bool toBit(bool& out) const override;

  private:
    TimeVar(const TimeVar&) = default;
    std::int64_t ms_;
};

// The text of a time in UTC: "YYYY.MM.DD hh:mm:ss.mmm".
std::string timeText(std::int64_t ms);

// A key to value table that keeps its pairs in insertion order. Values are anytypes, so that
// an element takes any value assigned to it.
class MappingVar : public Variable {
  public:
    MappingVar() : Variable(kMappingVar) {}
    MappingVar(const MappingVar& rhs);
    MappingVar& operator=(const MappingVar& rhs);

    // False for a value that cannot be a key (a bool, a dyn, a mapping, an empty anytype).
    static bool isKey(const Variable& key);
    std::size_t size() const { return pairs_.size() - dead_; }
    // The value of key; null when absent (add: a new pair with an empty value).
    Variable* find(const Variable& key, bool add);
    bool remove(const Variable& key);
    void clear();
    // Pair i, from 1; null outside.
    const Variable* keyAt(std::size_t i) const;
    Variable* valueAt(std::size_t i) const;

    Variable* clone() const override { return new MappingVar(*this); }
    bool toText(std::string&) const override { return false; }

  private:
    static std::string keyOf(const Variable& key);
    // The slot in pairs_ of pair i (from 1, 1 <= i <= size()).
    std::size_t slotOf(std::size_t i) const;
    // Drops the holes; slots move, the values stay where they are.
    void compact();

    // Removing a pair leaves a hole (both null) and moves nothing: holes at the end go at once,
    // the others when they outnumber the pairs. index_ gives the slot of a key.
    std::vector<std::pair<std::unique_ptr<Variable>, std::unique_ptr<Variable>>> pairs_;
    std::unordered_map<std::string, std::size_t> index_;
    std::size_t dead_ = 0;
    // With holes, pair i is found through a Fenwick tree of the slots that hold a pair, built
    // the first time it is needed and kept up from then on; empty, or as long as pairs_.
    mutable std::vector<std::uint32_t> rank_;
};

// An error: catalogue, priority, type, code, text and notes.
class ErrClassVar : public Variable {
  public:
    ErrClassVar() : Variable(kErrClassVar) {}
    std::string catalogue;
    std::int32_t priority = 0;
    std::int32_t type = 0;
    std::int32_t code = 0;
    std::string text;

    Variable* clone() const override { return new ErrClassVar(*this); }
    bool toText(std::string& out) const override;

  private:
    ErrClassVar(const ErrClassVar&) = default;
};

}  // namespace host::ctrl
