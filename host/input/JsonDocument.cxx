// A JSON text parsed with the position of every value, so that messages can say where.
#include "host/input/JsonDocument.hxx"

#include <fmt/format.h>

#include <iterator>
#include <vector>

#include "host/input/InputError.hxx"

namespace host {
namespace {

// The parser's message quotes everything it read of the last token, which may be megabytes;
// a message names the place, so a few characters of that token are enough.
std::string shortened(const std::string& detail) {
    constexpr std::size_t kKeep = 40;
    const std::string marker = "last read: '";
    const std::size_t at = detail.find(marker);
    if (at == std::string::npos)
        return detail;
    const std::size_t start = at + marker.size();
    const std::size_t close = detail.rfind('\'');
    if (close == std::string::npos || close < start || close - start <= kKeep)
        return detail;
    return detail.substr(0, start + kKeep) + "...'" + detail.substr(close + 1);
}

// A character iterator that publishes how far the parser has read, so that each value can be
// given the offset where it starts.
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* p, const char** cursor) : p_(p), cursor_(cursor) {}
    reference operator*() const { return *p_; }
    CountingIterator& operator++() {
        *cursor_ = ++p_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& rhs) const { return p_ == rhs.p_; }
    bool operator!=(const CountingIterator& rhs) const { return p_ != rhs.p_; }

  private:
    const char* p_;
    const char** cursor_;
};

// Builds the tree from the parser's events and records the start offset of every value.
class Builder {
  public:
    Builder(const std::string& text, const char** cursor, Json& root,
            std::map<std::string, std::size_t>& offsets,
            std::map<std::string, std::size_t>& keyOffsets, std::set<std::string>& oversized)
        : text_(text),
          cursor_(cursor),
          root_(root),
          offsets_(offsets),
          keyOffsets_(keyOffsets),
          oversized_(oversized) {}

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool v) { return add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& lexeme) {
        const bool integerLexeme = lexeme.find_first_of(".eE") == std::string::npos;
        if (!add(Json(v)))
            return false;
        if (integerLexeme)
            oversized_.insert(lastPointer_);
        return true;
    }
    bool string(Json::string_t& v) { return add(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return fail(offsetNow(), "binary values are not JSON text"); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& k) {
        const std::size_t at = valueStart();
        markRead();
        Frame& top = stack_.back();
        if (!top.seen.insert(k).second) {
            return fail(at, fmt::format("the key {} is given twice", inQuotes(k)));
        }
        keyOffsets_[childPointer(top.pointer, k)] = at;
        top.key = std::move(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const Json::exception& ex) {
        // The parser counts characters read; the offending one is the last of them.
        const std::size_t at = position > 0 ? position - 1 : 0;
        std::string detail = ex.what();
        const std::size_t column = detail.find("column ");
        const std::size_t colon = detail.find(": ", column == std::string::npos ? 0 : column);
        const std::size_t bracket = detail.find("] ");
        if (column != std::string::npos && colon != std::string::npos) {
            detail = detail.substr(colon + 2);
        } else if (bracket != std::string::npos) {
            detail = detail.substr(bracket + 2);
        }
        return fail(at, "not valid JSON (" + shortened(detail) + ")");
    }

    bool failed() const { return !error_.empty(); }
    std::size_t errorOffset() const { return errorOffset_; }
    const std::string& error() const { return error_; }

  private:
    struct Frame {
        Json* node = nullptr;
        std::string pointer;
        std::size_t nextIndex = 0;
        std::string key;
        std::set<std::string> seen;
    };

    std::size_t offsetNow() const { return static_cast<std::size_t>(*cursor_ - text_.data()); }
    void markRead() { lastEnd_ = offsetNow(); }

    // The first character after the previous token that is no blank, ',' or ':'.
    std::size_t valueStart() const {
        std::size_t i = lastEnd_;
        while (i < text_.size()) {
            const char c = text_[i];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ',' && c != ':')
                break;
            ++i;
        }
        return i;
    }

    // Places v below the open container (or as the root); returns where it now lives.
    Json* place(Json v, std::size_t at) {
        Json* slot = &root_;
        if (stack_.empty()) {
            root_ = std::move(v);
            lastPointer_.clear();
        } else if (Frame& top = stack_.back(); top.node->is_array()) {
            lastPointer_ = childPointer(top.pointer, top.nextIndex++);
            top.node->push_back(std::move(v));
            slot = &top.node->back();
        } else {
            lastPointer_ = childPointer(top.pointer, top.key);
            slot = &((*top.node)[top.key] = std::move(v));
        }
        offsets_[lastPointer_] = at;
        return slot;
    }

    bool add(Json v) {
        place(std::move(v), valueStart());
        markRead();
        return true;
    }

    bool open(Json container) {
        const std::size_t at = valueStart();
        if (stack_.size() >= kMaxJsonDepth) {
            return fail(at, fmt::format("nested deeper than {} levels", kMaxJsonDepth));
        }
        Json* slot = place(std::move(container), at);
        Frame frame;
        frame.node = slot;
        frame.pointer = lastPointer_;
        stack_.push_back(std::move(frame));
        markRead();
        return true;
    }

    bool close() {
        stack_.pop_back();
        markRead();
        return true;
    }

    bool fail(std::size_t at, std::string message) {
        if (error_.empty()) {
            errorOffset_ = at;
            error_ = std::move(message);
        }
        return false;
    }

    const std::string& text_;
    const char** cursor_;
    Json& root_;
    std::map<std::string, std::size_t>& offsets_;
    std::map<std::string, std::size_t>& keyOffsets_;
    std::set<std::string>& oversized_;
    std::vector<Frame> stack_;
    std::string lastPointer_;
    std::size_t lastEnd_ = 0;
    std::size_t errorOffset_ = 0;
    std::string error_;
};

// Builds the tree alone, for the common case of a text without a fault: no positions and no
// pointers, which cost more than the tree itself. It refuses what Builder refuses (text that
// is not JSON, a key given twice, nesting deeper than kMaxJsonDepth), only without saying
// why; the text is then read again with Builder, which names the fault and its place.
class TreeBuilder {
  public:
    TreeBuilder(Json& root, std::set<std::string>& oversized)
        : root_(root), oversized_(oversized) {}

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool v) { return add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& lexeme) {
        if (lexeme.find_first_of(".eE") == std::string::npos)
            oversized_.insert(pointerOfNext());
        return add(Json(v));
    }
    bool string(Json::string_t& v) { return add(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& k) {
        Frame& top = stack_.back();
        if (top.node->size() < kKeysSearched) {
            if (top.node->contains(k))
                return false;
        } else {
            // A large object keeps its keys in a set, so that no text makes this quadratic.
            if (top.seen.empty()) {
                for (const auto& member : top.node->items())
                    top.seen.insert(member.key());
            }
            if (!top.seen.insert(k).second)
                return false;
        }
        top.key = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

  private:
    // Objects with fewer members are searched for a repeated key one member after another.
    static constexpr std::size_t kKeysSearched = 16;

    struct Frame {
        Json* node = nullptr;
        std::string key;
        std::set<std::string> seen;
    };

    // The pointer that the next value placed will have, as Builder names it.
    std::string pointerOfNext() const {
        std::string pointer;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            const Frame& f = stack_[i];
            const bool innermost = i + 1 == stack_.size();
            if (f.node->is_array()) {
                pointer = childPointer(pointer, f.node->size() - (innermost ? 0 : 1));
            } else {
                pointer = childPointer(pointer, f.key);
            }
        }
        return pointer;
    }

    Json* place(Json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& top = stack_.back();
        if (top.node->is_array()) {
            top.node->push_back(std::move(v));
            return &top.node->back();
        }
        return &((*top.node)[top.key] = std::move(v));
    }

    bool add(Json v) {
        place(std::move(v));
        return true;
    }

    bool open(Json container) {
        if (stack_.size() >= kMaxJsonDepth)
            return false;
        Frame frame;
        frame.node = place(std::move(container));
        stack_.push_back(std::move(frame));
        return true;
    }

    bool close() {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    std::set<std::string>& oversized_;
    std::vector<Frame> stack_;
};

bool isBlankText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

JsonDocument::JsonDocument(std::string text, JsonSource source)
    : text_(std::move(text)), source_(std::move(source)) {
    if (isBlankText(text_)) {
        throw InputError(source_.isFile ? source_.name + ": the file is empty; expected JSON text."
                                        : source_.name + " is empty; expected JSON text.");
    }
    // The JSON reader takes a NUL for the end of the text; what follows it must not pass unseen.
    const std::size_t nul = text_.find('\0');
    if (nul != std::string::npos)
        throw InputError(positionText(nul) + ": not valid JSON (a NUL byte).");
    TreeBuilder tree(root_, oversized_);
    const char* begin = text_.data();
    if (Json::sax_parse(begin, begin + text_.size(), &tree))
        return;
    // The text has a fault: reading it with positions names the fault and its place.
    root_ = Json();
    oversized_.clear();
    readWithPositions(&root_);
}

void JsonDocument::readWithPositions(Json* tree) const {
    Json scratch;
    std::set<std::string> oversized;
    const char* cursor = text_.data();
    Builder builder(text_, &cursor, tree ? *tree : scratch, offsets_, keyOffsets_, oversized);
    const char* end = text_.data() + text_.size();
    Json::sax_parse(CountingIterator(text_.data(), &cursor), CountingIterator(end, &cursor),
                    &builder);
    positioned_ = true;
    if (builder.failed()) {
        throw InputError(positionText(builder.errorOffset()) + ": " + builder.error() + ".");
    }
}

std::string JsonDocument::positionText(std::size_t offset) const {
    if (offset > text_.size())
        offset = text_.size();
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text_[i] != '\n')
            continue;
        ++line;
        lineStart = i + 1;
    }
    const std::size_t column = offset - lineStart + 1;
    if (source_.isFile)
        return fmt::format("{}:{}:{}", source_.name, line, column);
    if (line == 1)
        return fmt::format("{}, column {}", source_.name, column);
    return fmt::format("{}, line {}, column {}", source_.name, line, column);
}

std::string JsonDocument::where(const std::string& pointer) const {
    if (!positioned_)
        readWithPositions(nullptr);
    const auto it = offsets_.find(pointer);
    if (pointer.empty() || it == offsets_.end())
        return source_.name;
    return positionText(it->second);
}

std::string JsonDocument::whereKey(const std::string& pointer) const {
    if (!positioned_)
        readWithPositions(nullptr);
    const auto it = keyOffsets_.find(pointer);
    return it == keyOffsets_.end() ? where(pointer) : positionText(it->second);
}

std::string JsonDocument::describe(const Json& value, const std::string& pointer) const {
    return isOversizedInteger(pointer) ? "an integer beyond 64 bits" : host::describe(value);
}

std::string childPointer(const std::string& pointer, const std::string& key) {
    std::string out = pointer + "/";
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string childPointer(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

std::string inQuotes(std::string_view text) {
    // A message names a text; its first characters are enough to recognise a huge one.
    constexpr std::size_t kKeep = 60;
    if (text.size() <= kKeep)
        return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    std::string quoted = Json(std::string(text.substr(0, kKeep)))
                             .dump(-1, ' ', false, Json::error_handler_t::replace);
    quoted.insert(quoted.size() - 1, "...");
    return quoted;
}

std::string describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "the integer " + value.dump();
        case Json::value_t::number_float:
            return "the number " + value.dump();
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    return "a value of no JSON kind";
}

}  // namespace host
