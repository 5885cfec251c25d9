// A JSON text parsed into a tree, with the position of a value found when a message needs it.
#include "host/input/JsonDocument.hxx"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "host/input/InputError.hxx"
#include "host/input/JsonSyntax.hxx"
#include "host/input/Shown.hxx"

namespace host {
namespace {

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

// The characters of each kind, by byte: what skipBlanks passes over, and what ends a number,
// true, false or null.
struct CharKinds {
    bool blank[256] = {};
    bool endsScalar[256] = {};
    constexpr CharKinds() {
        for (const char c : {' ', '\t', '\n', '\r', ',', ':'})
            blank[static_cast<unsigned char>(c)] = true;
        for (const char c : {' ', '\t', '\r', '\n', ',', ']', '}', '/'})
            endsScalar[static_cast<unsigned char>(c)] = true;
    }
};
constexpr CharKinds kCharKinds;

bool isBlank(char c) {
    return kCharKinds.blank[static_cast<unsigned char>(c)];
}

// The first character of text from i on that is no blank, ',', ':' or, where comments count
// as blanks, comment: where the next value or key starts.
std::size_t skipBlanks(const std::string& text, bool comments, std::size_t i) {
    const std::size_t size = text.size();
    for (;;) {
        while (i < size && isBlank(text[i]))
            ++i;
        if (!comments || i + 1 >= size || text[i] != '/' ||
            (text[i + 1] != '/' && text[i + 1] != '*'))
            return i;
        const bool line = text[i + 1] == '/';
        const std::size_t end = text.find(line ? "\n" : "*/", i + 2);
        i = end == std::string::npos ? size : end + (line ? 1 : 2);
    }
}

// Follows the parser through the text as it reads it again: where the previous token ended,
// and where the next value or key starts.
class TextFollower {
  public:
    TextFollower(const std::string& text, bool comments, const char** cursor)
        : text_(text), comments_(comments), cursor_(cursor) {}

  protected:
    std::size_t offsetNow() const { return static_cast<std::size_t>(*cursor_ - text_.data()); }
    void markRead() { lastEnd_ = offsetNow(); }
    // A number ends where its characters do: the parser has read one character past it to know
    // that, which may be the '/' of a comment ("4/*c*/").
    void markNumberRead(std::size_t start) {
        lastEnd_ = start;
        while (lastEnd_ < text_.size() &&
               std::string_view("0123456789+-.eE").find(text_[lastEnd_]) != std::string_view::npos)
            ++lastEnd_;
    }

    // The first character after the previous token that is no blank, ',', ':' or comment.
    std::size_t valueStart() const { return skipBlanks(text_, comments_, lastEnd_); }
    const std::string& text() const { return text_; }

  private:
    const std::string& text_;
    bool comments_;
    const char** cursor_;
    std::size_t lastEnd_ = 0;
};

// Reads a text that failed again with the parser's events, following how far it has read, to
// find the fault and its place.
class PositionFinder : public TextFollower {
  public:
    PositionFinder(const std::string& text, bool comments, const char** cursor)
        : TextFollower(text, comments, cursor) {}

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(Json::number_integer_t) { return number(); }
    bool number_unsigned(Json::number_unsigned_t) { return number(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return number(); }
    bool string(Json::string_t&) { return value(); }
    bool binary(Json::binary_t&) { return fail(offsetNow(), "binary values are not JSON text"); }
    bool start_object(std::size_t) { return open(); }
    bool start_array(std::size_t) { return open(); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& k) {
        const std::size_t at = valueStart();
        markRead();
        if (!stack_.back().seen.insert(k).second)
            return fail(at, fmt::format("the key {} is given twice", inQuotes(k)));
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const Json::exception& ex) {
        // The parser counts characters read; the offending one is the last of them. Its own
        // words only tell the kind of fault; the message says it in ours.
        const std::size_t at = position > 0 ? position - 1 : 0;
        const JsonSyntaxError e = describeJsonSyntaxError(text(), valueStart(), at, ex.what());
        return fail(e.offset, "not valid JSON: " + e.sentence);
    }

    bool failed() const { return !error_.empty(); }
    std::size_t errorOffset() const { return errorOffset_; }
    const std::string& error() const { return error_; }

  private:
    struct Frame {
        std::unordered_set<std::string> seen;  // the keys of an object so far
    };

    bool value() {
        markRead();
        return true;
    }

    bool number() {
        markNumberRead(valueStart());
        return true;
    }

    bool open() {
        if (stack_.size() >= kMaxJsonDepth)
            return fail(valueStart(), fmt::format("nested deeper than {} levels", kMaxJsonDepth));
        stack_.emplace_back();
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

    std::vector<Frame> stack_;
    std::size_t errorOffset_ = 0;
    std::string error_;
};

// Walks a text that parsed beside the tree built from it, noting where each value and the key
// of each object member start. The text is known to be JSON (with comments where the source
// allows them), so the walk only tells tokens apart, and no pointers are made: noting the places
// of every value costs less than reading the text once more with the parser.
class PlaceMapper {
  public:
    PlaceMapper(const std::string& text, bool comments, const Json& root,
                std::vector<JsonPlace>& places)
        : text_(text), comments_(comments), root_(root), places_(places) {}

    void run() {
        places_.resize(1);
        std::size_t i = skip(0);
        const Json* node = &root_;
        std::size_t slot = 0;
        std::size_t keyAt = std::string::npos;
        while (node && i < text_.size()) {
            JsonPlace& place = places_[slot];
            place.value = static_cast<std::uint32_t>(i);
            if (keyAt != std::string::npos)
                place.key = static_cast<std::uint32_t>(keyAt);
            const char c = text_[i];
            if (c == '{' || c == '[') {
                // The members' slots, filled as the walk meets them.
                const std::size_t first = places_.size();
                place.first = static_cast<std::uint32_t>(first);
                places_.resize(first + node->size());
                stack_.push_back(Frame{node, first, 0});
                ++i;
            } else {
                i = c == '"' ? endOfString(i) : endOfScalar(i);
            }
            node = next(i, keyAt, slot);
        }
    }

  private:
    struct Frame {
        const Json* node = nullptr;
        std::size_t first = 0;  // slot of the first member or element
        std::size_t next = 0;   // index of the next member or element
    };

    // After the value that ended before i: closes the containers that end there and gives the
    // node of the next value and its slot, with i at its start and keyAt at its key; null at
    // the end.
    const Json* next(std::size_t& i, std::size_t& keyAt, std::size_t& slot) {
        keyAt = std::string::npos;
        for (i = skip(i); !stack_.empty() && i < text_.size(); i = skip(i)) {
            if (text_[i] != '}' && text_[i] != ']')
                break;
            stack_.pop_back();
            ++i;
        }
        if (stack_.empty() || i >= text_.size())
            return nullptr;
        Frame& top = stack_.back();
        const std::size_t index = top.next++;
        if (index >= top.node->size())
            return nullptr;
        slot = top.first + index;
        if (top.node->is_array())
            return &(*top.node)[index];
        keyAt = i;
        i = skip(endOfString(i));
        // The members in their order, as the object keeps them.
        const auto& members = static_cast<const Json::object_t::Container&>(
            top.node->get_ref<const Json::object_t&>());
        return &members[index].second;
    }

    // The first character from i on that is no blank, ',', ':' or comment.
    std::size_t skip(std::size_t i) const { return skipBlanks(text_, comments_, i); }

    // Just after the string that starts with the quote at i: the first quote after it that no
    // backslash escapes (an odd run of backslashes before it).
    std::size_t endOfString(std::size_t i) const {
        const char* begin = text_.data();
        const char* end = begin + text_.size();
        for (const char* p = begin + i + 1;
             (p = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p))));
             ++p) {
            const char* q = p;
            while (q > begin + i + 1 && q[-1] == '\\')
                --q;
            if ((p - q) % 2 == 0)
                return static_cast<std::size_t>(p - begin) + 1;
        }
        return text_.size();
    }

    // Just after the number, true, false or null that starts at i.
    std::size_t endOfScalar(std::size_t i) const {
        while (i < text_.size() && !kCharKinds.endsScalar[static_cast<unsigned char>(text_[i])])
            ++i;
        return i;
    }

    const std::string& text_;
    bool comments_;
    const Json& root_;
    std::vector<JsonPlace>& places_;
    std::vector<Frame> stack_;
};

// Builds the tree alone, for the common case of a text without a fault: no positions and no
// pointers, which cost more than the tree itself. It refuses what PositionFinder refuses (text that
// is not JSON, a key given twice, nesting deeper than kMaxJsonDepth), only without saying
// why; the text is then read again with PositionFinder, which names the fault and its place.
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
    // Strings and keys are copied out of the parser's buffer rather than moved: a copy takes
    // one block of the string's size, where a move would leave the parser to grow its buffer
    // anew for the next string.
    bool string(Json::string_t& v) { return add(Json(v)); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& k) {
        Frame& top = stack_.back();
        if (top.gathered.empty()) {
            const Members& members = membersOf(*top.node);
            if (members.size() < kKeysSearched) {
                if (std::any_of(members.begin(), members.end(),
                                [&k](const auto& m) { return m.first == k; }))
                    return false;
                top.key = k;
                return true;
            }
            gather(top);
        }
        if (!noteKey(top, k))
            return false;
        top.key = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

    // The values placed so far.
    std::size_t count() const { return count_; }

  private:
    // Objects with fewer members are searched for a repeated key one member after another.
    static constexpr std::size_t kKeysSearched = 16;
    // Room for the members of the first object at a depth; later ones get as much as the
    // object closed last at that depth had, since rows of one table are mostly alike.
    static constexpr std::size_t kFirstMembers = 4;

    using Members = Json::object_t::Container;

    struct Frame {
        Json* node = nullptr;
        std::string key;
        // A large object's members, gathered here and moved into it when it closes, which then
        // takes one block of their size: growing the object would copy every key each time,
        // since the object holds its keys const. keyIndex finds a repeated key among them.
        std::vector<std::pair<std::string, Json>> gathered;
        std::vector<std::uint32_t> keyIndex;  // by hash, open addressing: 1 + member; 0 free
    };

    static Members& membersOf(Json& object) {
        return static_cast<Members&>(*object.get_ptr<Json::object_t*>());
    }

    static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

    // Notes k as the key of the member gathered next; false when an earlier member has it. The
    // index is kept at most half full, and grows twofold, so that no text makes this quadratic.
    static bool noteKey(Frame& f, const std::string& k) {
        if ((f.gathered.size() + 1) * 2 > f.keyIndex.size()) {
            f.keyIndex.assign(std::max<std::size_t>(64, f.keyIndex.size() * 2), 0);
            for (std::size_t m = 0; m < f.gathered.size(); ++m)
                *freeSlot(f, f.gathered[m].first) = static_cast<std::uint32_t>(m + 1);
        }
        std::uint32_t* slot = freeSlot(f, k);
        if (!slot)
            return false;
        *slot = static_cast<std::uint32_t>(f.gathered.size() + 1);
        return true;
    }

    // The free slot of the index for k; null when a gathered member has k.
    static std::uint32_t* freeSlot(Frame& f, const std::string& k) {
        const std::size_t mask = f.keyIndex.size() - 1;
        for (std::size_t i = hashOf(k) & mask;; i = (i + 1) & mask) {
            std::uint32_t& slot = f.keyIndex[i];
            if (slot == 0)
                return &slot;
            if (f.gathered[slot - 1].first == k)
                return nullptr;
        }
    }

    // Moves the members of the object of f out to be gathered, as it becomes large.
    static void gather(Frame& f) {
        Members& members = membersOf(*f.node);
        f.gathered.reserve(members.size() * 4);
        for (auto& m : members)
            f.gathered.emplace_back(m.first, std::move(m.second));
        members.clear();
    }

    // The pointer that the next value placed will have, as PositionFinder names it.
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
        ++count_;
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& top = stack_.back();
        if (top.node->is_array()) {
            top.node->push_back(std::move(v));
            return &top.node->back();
        }
        // key() has refused a repeated key, so the member is appended without searching the
        // earlier ones, as the object's own operator[] would.
        if (!top.gathered.empty()) {
            top.gathered.emplace_back(top.key, std::move(v));
            return &top.gathered.back().second;
        }
        Members& members = membersOf(*top.node);
        members.emplace_back(top.key, std::move(v));
        return &members.back().second;
    }

    bool add(Json v) {
        place(std::move(v));
        return true;
    }

    bool open(Json container) {
        if (stack_.size() >= kMaxJsonDepth)
            return false;
        if (container.is_object()) {
            const std::size_t depth = stack_.size();
            if (lastMembers_.size() <= depth)
                lastMembers_.resize(depth + 1, kFirstMembers);
            container.get_ptr<Json::object_t*>()->reserve(lastMembers_[depth]);
        }
        Frame frame;
        frame.node = place(std::move(container));
        stack_.push_back(std::move(frame));
        return true;
    }

    bool close() {
        Frame& top = stack_.back();
        Json& node = *top.node;
        if (node.is_object()) {
            if (!top.gathered.empty()) {
                Members& members = membersOf(node);
                members.reserve(top.gathered.size());
                for (auto& m : top.gathered)
                    members.emplace_back(std::move(m.first), std::move(m.second));
            }
            // A large object is no guide to the room of the next.
            if (!node.empty())
                lastMembers_[stack_.size() - 1] = std::min(node.size(), kKeysSearched);
        }
        stack_.pop_back();
        return true;
    }

    Json& root_;
    std::set<std::string>& oversized_;
    std::vector<Frame> stack_;
    std::size_t count_ = 0;
    std::vector<std::size_t> lastMembers_;  // by depth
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
    if (text_.size() >= JsonPlace::kNoKey) {
        throw InputError(source_.name + " is larger than 4 GiB; expected a JSON text below " +
                         "that.");
    }
    TreeBuilder tree(root_, oversized_);
    const char* begin = text_.data();
    if (Json::sax_parse(begin, begin + text_.size(), &tree, nlohmann::detail::input_format_t::json,
                        true, source_.comments)) {
        valueCount_ = tree.count();
        return;
    }
    // The text has a fault: reading it again with positions names the fault and its place.
    PositionFinder fault(text_, source_.comments, &cursor_);
    readAgain(fault);
    throw InputError(positionText(fault.failed() ? fault.errorOffset() : text_.size()) + ": " +
                     (fault.failed() ? fault.error() : "not valid JSON") + ".");
}

template <class Handler>
void JsonDocument::readAgain(Handler& handler) const {
    cursor_ = text_.data();
    const char* end = text_.data() + text_.size();
    Json::sax_parse(CountingIterator(text_.data(), &cursor_), CountingIterator(end, &cursor_),
                    &handler, nlohmann::detail::input_format_t::json, true, source_.comments);
}

const JsonPlace* JsonDocument::placeAt(const std::string& pointer) const {
    if (places_.empty()) {
        places_.reserve(valueCount_);
        PlaceMapper(text_, source_.comments, root_, places_).run();
    }
    const Json* node = &root_;
    std::size_t slot = 0;
    std::string key;
    for (std::size_t at = 0; at < pointer.size();) {
        if (pointer[at] != '/')
            return nullptr;
        const std::size_t end = std::min(pointer.find('/', at + 1), pointer.size());
        const std::string_view token(pointer.data() + at + 1, end - at - 1);
        at = end;
        std::size_t index = 0;
        if (node->is_array()) {
            // An index as childPointer writes it: decimal digits without a leading 0.
            const bool digits =
                !token.empty() && token.size() <= 18 && (token.size() == 1 || token[0] != '0');
            for (std::size_t i = 0; digits && i < token.size(); ++i) {
                if (token[i] < '0' || token[i] > '9')
                    return nullptr;
                index = index * 10 + static_cast<std::size_t>(token[i] - '0');
            }
            if (!digits || index >= node->size())
                return nullptr;
            node = &(*node)[index];
        } else if (node->is_object()) {
            // The key as childPointer wrote it: "~1" for '/', "~0" for '~'.
            std::string_view name = token;
            if (token.find('~') != std::string_view::npos) {
                key.clear();
                for (std::size_t i = 0; i < token.size(); ++i) {
                    const bool escape = token[i] == '~' && i + 1 < token.size();
                    key += escape && token[i + 1] == '1' ? '/' : token[i];
                    i += escape && (token[i + 1] == '0' || token[i + 1] == '1') ? 1 : 0;
                }
                name = key;
            }
            const auto& members = static_cast<const Json::object_t::Container&>(
                node->get_ref<const Json::object_t&>());
            const auto member = std::find_if(members.begin(), members.end(),
                                             [&](const auto& m) { return m.first == name; });
            if (member == members.end())
                return nullptr;
            index = static_cast<std::size_t>(member - members.begin());
            node = &member->second;
        } else {
            return nullptr;
        }
        slot = places_[slot].first + index;
    }
    return slot < places_.size() ? &places_[slot] : nullptr;
}

std::pair<std::size_t, std::size_t> JsonDocument::offsetsOf(const std::string& pointer) const {
    constexpr std::size_t npos = std::string::npos;
    const JsonPlace* place = placeAt(pointer);
    if (!place)
        return {npos, npos};
    return {place->value, place->key == JsonPlace::kNoKey ? npos : place->key};
}

TextPosition JsonDocument::positionAt(std::size_t offset) const {
    if (offset > text_.size())
        offset = text_.size();
    if (lineStarts_.empty()) {
        lineStarts_.push_back(0);
        const char* begin = text_.data();
        const char* end = begin + text_.size();
        for (const char* p = begin; (p = static_cast<const char*>(std::memchr(
                                         p, '\n', static_cast<std::size_t>(end - p))));) {
            ++p;
            lineStarts_.push_back(static_cast<std::size_t>(p - begin));
        }
    }
    // The last line that starts at or before offset; a line break belongs to the line it ends.
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - lineStarts_.begin());
    return {line, offset - *(after - 1) + 1};
}

std::string JsonDocument::positionText(std::size_t offset) const {
    const TextPosition at = positionAt(offset);
    if (source_.isFile)
        return fmt::format("{}:{}:{}", source_.name, at.line, at.column);
    if (at.line == 1)
        return fmt::format("{}, column {}", source_.name, at.column);
    return fmt::format("{}, line {}, column {}", source_.name, at.line, at.column);
}

std::string JsonDocument::where(const std::string& pointer) const {
    if (pointer.empty())
        return source_.name;
    const std::size_t at = offsetsOf(pointer).first;
    return at == std::string::npos ? source_.name : positionText(at);
}

std::optional<TextPosition> JsonDocument::position(const std::string& pointer) const {
    if (pointer.empty())
        return std::nullopt;
    const std::size_t at = offsetsOf(pointer).first;
    if (at == std::string::npos)
        return std::nullopt;
    return positionAt(at);
}

std::string JsonDocument::whereKey(const std::string& pointer) const {
    if (pointer.empty())
        return source_.name;
    const auto [value, key] = offsetsOf(pointer);
    if (key != std::string::npos)
        return positionText(key);
    return value == std::string::npos ? source_.name : positionText(value);
}

std::string JsonDocument::describe(const Json& value, const std::string& pointer) const {
    return isOversizedInteger(pointer) ? "an integer beyond 64 bits" : host::describe(value);
}

std::string childPointer(const std::string& pointer, const std::string& key) {
    std::string out;
    out.reserve(pointer.size() + 1 + key.size());
    out.append(pointer).push_back('/');
    // The runs between the characters that a pointer escapes are copied whole.
    std::size_t from = 0;
    for (std::size_t at = 0; at < key.size(); ++at) {
        const char c = key[at];
        if (c == '~' || c == '/') {
            out.append(key, from, at - from).append(c == '~' ? "~0" : "~1");
            from = at + 1;
        }
    }
    out.append(key, from, std::string::npos);
    return out;
}

std::string childPointer(const std::string& pointer, std::size_t index) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    std::string out;
    out.reserve(pointer.size() + 1 + static_cast<std::size_t>(end - digits));
    out.append(pointer).push_back('/');
    out.append(digits, end);
    return out;
}

std::string inQuotes(std::string_view text) {
    // Most texts are shown as they stand and hold no quote: they are quoted in one step.
    const bool plain =
        text.size() <= kShownBytes && std::all_of(text.begin(), text.end(), [](char ch) {
            const auto c = static_cast<unsigned char>(ch);
            return c >= 0x20 && c < 0x7F && c != '\\' && c != '"';
        });
    if (plain) {
        std::string quoted;
        quoted.reserve(text.size() + 2);
        quoted.append(1, '"').append(text).append(1, '"');
        return quoted;
    }
    const std::string s = shown(text);
    std::string quoted;
    quoted.reserve(s.size() + 2);
    quoted += '"';
    // The text between quotes as it stands, each quote after a backslash.
    std::size_t from = 0;
    for (std::size_t q = s.find('"'); q != std::string::npos; q = s.find('"', from)) {
        quoted.append(s, from, q - from).append("\\\"");
        from = q + 1;
    }
    quoted.append(s, from, std::string::npos);
    quoted += '"';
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
