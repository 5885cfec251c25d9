// A JSON text parsed into a tree, with the position of a value found when a message needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// Objects keep the order of the text: rows and messages follow the file.
using Json = nlohmann::ordered_json;

// Nesting deeper than this is refused, so that no input can exhaust the stack of the readers
// that walk the tree. It leaves room for the deepest value that tarvo run lets a script build
// (100 levels of lists and anytypes), inside the datapoints file that saves it.
constexpr std::size_t kMaxJsonDepth = 128;

// A place in a JSON text, both counted from 1.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

// Where a JSON text came from. A file names positions as "path:LINE:COLUMN"; a piece of the
// command line or of standard input ("argument 2", "line 3") as "argument 2, column 5".
struct JsonSource {
    std::string name;
    bool isFile = false;
    bool comments = false;  // "//" to the end of the line and "/* */" count as blanks
};

// Where a value and, for an object member, its key start in the text. A container's members
// or elements have the slots from `first` on, in their order, so that a value is found from the
// steps of its pointer alone.
struct JsonPlace {
    static constexpr std::uint32_t kNoKey = UINT32_MAX;
    std::uint32_t value = 0;
    std::uint32_t key = kNoKey;
    std::uint32_t first = 0;
};

class JsonDocument {
  public:
    // Parses text. Throws InputError for an empty text, text that is not JSON (naming the line
    // and column), a key given twice in one object, nesting deeper than kMaxJsonDepth, and a
    // text of 4 GiB or more, whose places would not fit the offsets kept for them.
    JsonDocument(std::string text, JsonSource source);
    // The places found are kept by the tree's nodes, which a copy would not share.
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    const Json& root() const { return root_; }
    const JsonSource& source() const { return source_; }

    // The position of the value at a JSON pointer ("/channel/2/value") in the form of the
    // source; the source name alone for the root value or a pointer that names nothing.
    std::string where(const std::string& pointer) const;

    // The line and column where the value at pointer starts; nothing for the root value or a
    // pointer that names nothing.
    std::optional<TextPosition> position(const std::string& pointer) const;

    // The position of the key of the member at pointer; where(pointer) when it is no member.
    std::string whereKey(const std::string& pointer) const;

    // True when the number at pointer was written as an integer too large for 64 bits (the
    // tree then holds it as a floating-point number).
    bool isOversizedInteger(const std::string& pointer) const {
        return oversized_.count(pointer) != 0;
    }

    // What the value at pointer is, for messages: host::describe, and "an integer beyond 64 bits"
    // for such an integer.
    std::string describe(const Json& value, const std::string& pointer) const;

  private:
    // The line and column of offset, from the line starts (found once, on the first call).
    TextPosition positionAt(std::size_t offset) const;
    std::string positionText(std::size_t offset) const;
    // Feeds the text to handler again, with cursor_ following the parser.
    template <class Handler>
    void readAgain(Handler& handler) const;
    // The place of the value at pointer; null when it names nothing.
    const JsonPlace* placeAt(const std::string& pointer) const;
    // Where the value and the key at pointer start; npos for each that the text lacks.
    std::pair<std::size_t, std::size_t> offsetsOf(const std::string& pointer) const;

    std::string text_;
    JsonSource source_;
    Json root_;
    mutable const char* cursor_ = nullptr;  // how far readAgain's parser has read
    std::size_t valueCount_ = 0;            // values in the tree
    // The positions are needed for messages only, so every value's place is noted in one walk
    // of the text when the first is asked for: the root in slot 0, then each container's
    // members.
    mutable std::vector<JsonPlace> places_;
    mutable std::vector<std::size_t> lineStarts_;  // offset of each line's first byte, in order
    std::set<std::string> oversized_;
};

// The pointer of member key, or element index, below pointer.
std::string childPointer(const std::string& pointer, const std::string& key);
std::string childPointer(const std::string& pointer, std::size_t index);

// What a value is, for messages: "a string", "an integer", "an object", ...
std::string describe(const Json& value);

// A text from the input as it appears in a message: in double quotes, with line breaks, other
// control characters, quotes and bytes that are no UTF-8 escaped, so a message stays one line.
std::string inQuotes(std::string_view text);

}  // namespace host
