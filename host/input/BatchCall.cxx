// A batch line ["FUNCTION", ARG, ...] read straight into platform values, for lines that are good.
#include "host/input/BatchCall.hxx"

#include <simdjson.h>
#include <AnyTypeVar.hxx>
#include <BitVar.hxx>
#include <CharVar.hxx>
#include <DpIdentifierVar.hxx>
#include <DynVar.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <TextVar.hxx>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "host/input/Datapoints.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/ValueJson.hxx"

namespace host {

// The line is parsed whole (and so checked whole) into the parser's flat tape before any value
// is made; the parser picks the fastest kernel of this processor at run time.
struct BatchCallReader::Parser {
    simdjson::dom::parser parser;
    // The "dpe" values of the line and their names; they are defined once the whole line has
    // been read, so that a line given back to the caller has defined nothing.
    std::vector<std::pair<DpIdentifierVar*, std::string>> elements;
};

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Deeper lines go to the reader that names the depth limit.
constexpr std::size_t kMaxFastDepth = kMaxJsonDepth - 4;

using Elements = std::vector<std::pair<DpIdentifierVar*, std::string>>;

bool readAny(element v, std::size_t depth, Elements& elements, std::unique_ptr<Variable>& out);

bool readObject(element v, std::size_t depth, Elements& elements, std::unique_ptr<Variable>& out) {
    simdjson::dom::object object;
    if (v.get_object().get(object) || object.size() != 1)
        return false;
    const auto field = *object.begin();
    const std::string_view key = field.key;
    const element inner = field.value;
    if (key == "char") {
        std::int64_t n = 0;
        if (inner.type() != element_type::INT64 || inner.get_int64().get(n) || n < 0 || n > 255)
            return false;
        out = std::make_unique<CharVar>(static_cast<std::uint8_t>(n));
        return true;
    }
    if (key == "dpe") {
        std::string_view name;
        if (inner.get_string().get(name))
            return false;
        auto dpe = std::make_unique<DpIdentifierVar>();
        elements.emplace_back(dpe.get(), std::string(name));
        out = std::move(dpe);
        return true;
    }
    if (key == "any") {
        std::unique_ptr<Variable> held;
        if (!readAny(inner, depth, elements, held))
            return false;
        out = std::make_unique<AnyTypeVar>(held.release());
        return true;
    }
    return false;
}

bool readArray(element v, std::size_t depth, Elements& elements, std::unique_ptr<Variable>& out) {
    simdjson::dom::array array;
    if (v.get_array().get(array))
        return false;
    std::vector<std::unique_ptr<Variable>> items;
    items.reserve(array.size());
    for (const element e : array) {
        std::unique_ptr<Variable> item;
        if (!readAny(e, depth, elements, item) || !item)
            return false;
        items.push_back(std::move(item));
    }
    // The element type as readValue chooses it.
    out = arrayOf(std::move(items));
    return true;
}

// The value v as readValue reads it; out stays null for JSON null. Integers beyond 64 bits
// never get here: the parser refuses them, and the line goes to the reader that names them.
bool readAny(element v, std::size_t depth, Elements& elements, std::unique_ptr<Variable>& out) {
    switch (v.type()) {
        case element_type::NULL_VALUE:
            return true;
        case element_type::BOOL:
            out = std::make_unique<BitVar>(v.get_bool().value_unsafe());
            return true;
        case element_type::INT64: {
            const std::int64_t n = v.get_int64().value_unsafe();
            if (n < std::numeric_limits<std::int32_t>::min() ||
                n > std::numeric_limits<std::int32_t>::max()) {
                return false;
            }
            out = std::make_unique<IntegerVar>(static_cast<std::int32_t>(n));
            return true;
        }
        case element_type::UINT64:
            return false;  // beyond 32 bits
        case element_type::DOUBLE: {
            const double d = v.get_double().value_unsafe();
            if (!std::isfinite(d))
                return false;
            out = std::make_unique<FloatVar>(d);
            return true;
        }
        case element_type::STRING:
            out = std::make_unique<TextVar>(std::string(v.get_string().value_unsafe()));
            return true;
        case element_type::ARRAY:
            return depth + 1 < kMaxFastDepth && readArray(v, depth + 1, elements, out);
        case element_type::OBJECT:
            return depth + 1 < kMaxFastDepth && readObject(v, depth + 1, elements, out);
    }
    return false;
}

}  // namespace

BatchCallReader::BatchCallReader() : parser_(std::make_unique<Parser>()) {}
BatchCallReader::~BatchCallReader() = default;

bool BatchCallReader::read(std::string& line, Call& call) {
    // A NUL is left to the reader that names it.
    if (line.find('\0') != std::string::npos)
        return false;
    line.reserve(line.size() + simdjson::SIMDJSON_PADDING);
    Parser& p = *parser_;
    p.elements.clear();
    element root;
    if (p.parser.parse(line.data(), line.size(), false).get(root))
        return false;
    simdjson::dom::array array;
    if (root.get_array().get(array))
        return false;
    auto it = array.begin();
    std::string_view name;
    if (it == array.end() || (*it).get_string().get(name))
        return false;
    Call read;
    read.function = std::string(name);
    for (++it; it != array.end(); ++it) {
        std::unique_ptr<Variable> arg;
        if (!readAny(*it, 1, p.elements, arg))
            return false;
        read.args.push_back(std::move(arg));
    }
    // A malformed name ends the definitions where readValue would end them, at that name.
    for (auto& [var, elementName] : p.elements) {
        DpIdentifier id;
        if (!defineElement(elementName, id))
            return false;
        var->setValue(std::move(id));
    }
    call = std::move(read);
    return true;
}

}  // namespace host
