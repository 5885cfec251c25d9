// A batch line ["FUNCTION", ARG, ...] read straight into platform values, for lines that are good.
#include "host/input/BatchCall.hxx"

#include <AnyTypeVar.hxx>
#include <BitVar.hxx>
#include <CharVar.hxx>
#include <DpIdentifierVar.hxx>
#include <DynVar.hxx>
#include <IntegerVar.hxx>
#include <TextVar.hxx>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/input/Datapoints.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/ValueJson.hxx"

namespace host {

// The line is read without a tree: each value becomes its platform value as its text is passed.
struct BatchReaderState {
    // The items of every array being read, innermost last; an array takes its own off the end.
    std::vector<std::unique_ptr<Variable>> items;
    // The "dpe" values of the line and their names in it; they are defined once the whole line
    // has been read, so that a line given back to the caller has defined nothing.
    std::vector<std::pair<DpIdentifierVar*, std::string_view>> elements;
    // Names this reader has defined and their identifiers: defining a name again gives the same
    // identifier, and a table names the same few elements on every line.
    std::unordered_map<std::string, DpIdentifier> defined;
    std::string key;  // a name looked up in defined
    // The last line's names in their order, with their identifiers: a batch mostly repeats one
    // table, so a line's n-th name is mostly the one before it, known after one compare.
    std::vector<std::pair<std::string, DpIdentifier>> lastLine;
};

namespace {

// Deeper lines go to the reader that names the depth limit.
constexpr std::size_t kMaxFastDepth = kMaxJsonDepth - 4;
// Beyond this many names a line's names are defined without being kept.
constexpr std::size_t kMaxDefinedNames = 4096;

// One pass over [p, end) that stops, returning false, at the first thing it does not take on.
class LineParser {
  public:
    LineParser(const char* begin, const char* end, BatchReaderState& state)
        : p_(begin), end_(end), state_(state) {}

    // The whole line: ["NAME", ARG, ...] and nothing after it but blanks.
    bool call(std::string& function, Args& args) {
        skipBlanks();
        if (!take('['))
            return false;
        skipBlanks();
        std::string_view name;
        if (!string(name))
            return false;
        // A batch mostly calls one function: its name is kept from the line before.
        if (function != name)
            function.assign(name.data(), name.size());
        for (;;) {
            skipBlanks();
            if (take(']'))
                break;
            if (!take(','))
                return false;
            std::unique_ptr<Variable> arg;
            if (!value(1, arg))
                return false;
            args.push_back(std::move(arg));
        }
        skipBlanks();
        return p_ == end_;
    }

  private:
    // JSON's four blanks.
    void skipBlanks() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }

    bool take(char c) {
        if (p_ == end_ || *p_ != c)
            return false;
        ++p_;
        return true;
    }

    bool literal(const char* word, std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
            return false;
        p_ += n;
        return true;
    }

    // Passes eight bytes at a time while none of them is a quote, a backslash, a control
    // character or beyond ASCII; the byte loop after it looks at the rest.
    void skipPlainBytes() {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHigh = 0x8080808080808080u;
        while (end_ - p_ >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p_, sizeof w);
            const std::uint64_t quote = w ^ (kOnes * '"');
            const std::uint64_t backslash = w ^ (kOnes * '\\');
            // A byte has its high bit set here when it is below 0x20, or zero after the xor.
            const std::uint64_t special =
                (w - kOnes * 0x20) | (quote - kOnes) | (backslash - kOnes);
            if (((special & ~w) | w) & kHigh)
                return;
            p_ += 8;
        }
    }

    // A text of printable ASCII without escapes, as a view into the line.
    bool string(std::string_view& out) {
        if (!take('"'))
            return false;
        const char* begin = p_;
        skipPlainBytes();
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out = std::string_view(begin, static_cast<std::size_t>(p_ - begin));
                ++p_;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80)
                return false;
            ++p_;
        }
        return false;
    }

    // An integer without fraction or exponent that fits in 32 bits; "-0" and leading zeros are
    // left to the other reader.
    bool integer(std::int32_t& out) {
        const bool negative = take('-');
        const char* digits = p_;
        std::int64_t n = 0;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
            if (p_ - digits == 10)
                return false;
            n = n * 10 + (*p_ - '0');
            ++p_;
        }
        const std::ptrdiff_t count = p_ - digits;
        if (count == 0 || (*digits == '0' && (count > 1 || negative)))
            return false;
        if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E'))
            return false;
        if (negative)
            n = -n;
        if (n < INT32_MIN || n > INT32_MAX)
            return false;
        out = static_cast<std::int32_t>(n);
        return true;
    }

    // The value at p_ as readValue reads it; out stays null for JSON null.
    bool value(std::size_t depth, std::unique_ptr<Variable>& out) {
        skipBlanks();
        if (p_ == end_)
            return false;
        switch (*p_) {
            case '"': {
                std::string_view text;
                if (!string(text))
                    return false;
                out = std::make_unique<TextVar>(std::string(text));
                return true;
            }
            case '[':
                return depth + 1 < kMaxFastDepth && array(depth + 1, out);
            case '{':
                return depth + 1 < kMaxFastDepth && object(depth + 1, out);
            case 't':
                if (!literal("true", 4))
                    return false;
                out = std::make_unique<BitVar>(true);
                return true;
            case 'f':
                if (!literal("false", 5))
                    return false;
                out = std::make_unique<BitVar>(false);
                return true;
            case 'n':
                return literal("null", 4);
            default: {
                std::int32_t n = 0;
                if (!integer(n))
                    return false;
                out = std::make_unique<IntegerVar>(n);
                return true;
            }
        }
    }

    // The items wait on the shared stack until the array's element type is known.
    bool array(std::size_t depth, std::unique_ptr<Variable>& out) {
        ++p_;
        auto& items = state_.items;
        const std::size_t first = items.size();
        skipBlanks();
        if (!take(']')) {
            for (;;) {
                std::unique_ptr<Variable> item;
                if (!value(depth, item) || !item)
                    return false;
                items.push_back(std::move(item));
                skipBlanks();
                if (take(']'))
                    break;
                if (!take(','))
                    return false;
            }
        }
        out = arrayOf(items.data() + first, items.data() + items.size());
        items.resize(first);
        return true;
    }

    // {"char": N}, {"dpe": "NAME"} or {"any": V}, and no other key.
    bool object(std::size_t depth, std::unique_ptr<Variable>& out) {
        ++p_;
        skipBlanks();
        std::string_view key;
        if (!string(key))
            return false;
        skipBlanks();
        if (!take(':'))
            return false;
        skipBlanks();
        if (key == "char") {
            std::int32_t n = 0;
            if (!integer(n) || n < 0 || n > 255)
                return false;
            out = std::make_unique<CharVar>(static_cast<std::uint8_t>(n));
        } else if (key == "dpe") {
            std::string_view name;
            if (!string(name))
                return false;
            auto dpe = std::make_unique<DpIdentifierVar>();
            state_.elements.emplace_back(dpe.get(), name);
            out = std::move(dpe);
        } else if (key == "any") {
            std::unique_ptr<Variable> held;
            if (!value(depth, held))
                return false;
            out = std::make_unique<AnyTypeVar>(held.release());
        } else {
            return false;
        }
        skipBlanks();
        return take('}');
    }

    const char* p_;
    const char* end_;
    BatchReaderState& state_;
};

// Defines name as defineElement does, from the names kept when it was defined before.
bool define(BatchReaderState& state, std::string_view name, DpIdentifier& id) {
    state.key.assign(name.data(), name.size());
    const auto known = state.defined.find(state.key);
    if (known != state.defined.end()) {
        id = known->second;
        return true;
    }
    if (!defineElement(state.key, id))
        return false;
    if (state.defined.size() < kMaxDefinedNames)
        state.defined.emplace(state.key, id);
    return true;
}

}  // namespace

BatchCallReader::BatchCallReader() : state_(std::make_unique<BatchReaderState>()) {}
BatchCallReader::~BatchCallReader() = default;

bool BatchCallReader::read(std::string_view line, Call& call) {
    BatchReaderState& s = *state_;
    s.elements.clear();
    call.args.clear();
    LineParser parser(line.data(), line.data() + line.size(), s);
    const bool read = parser.call(call.function, call.args);
    s.items.clear();
    if (!read) {
        call.args.clear();
        return false;
    }
    // A malformed name ends the definitions where readValue would end them, at that name.
    for (std::size_t i = 0; i < s.elements.size(); ++i) {
        const auto& [var, name] = s.elements[i];
        if (i < s.lastLine.size() && s.lastLine[i].first == name) {
            var->setValue(s.lastLine[i].second);
            continue;
        }
        DpIdentifier id;
        if (!define(s, name, id)) {
            call.args.clear();
            return false;
        }
        if (i < s.lastLine.size()) {
            s.lastLine[i].first.assign(name.data(), name.size());
            s.lastLine[i].second = id;
        } else if (i < kMaxDefinedNames) {
            s.lastLine.emplace_back(std::string(name), id);
        }
        var->setValue(std::move(id));
    }
    return true;
}

}  // namespace host
