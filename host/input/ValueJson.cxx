// The one text form of a CTRL value: JSON read into platform values and values printed back.
#include "host/input/ValueJson.hxx"

#include <fmt/format.h>
#include <AnyTypeVar.hxx>
#include <BitVar.hxx>
#include <CharVar.hxx>
#include <DpIdentifierVar.hxx>
#include <DynVar.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <TextVar.hxx>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "host/input/Datapoints.hxx"
#include "host/input/InputError.hxx"

namespace host {
namespace {

// Converts values between JSON and platform variables in both directions. Reading starts in
// readValue, which picks a reader by node type and recurses through readArray and readObject; the
// JSON pointer grows on the way down, so that fail can name the exact place. Writing starts in
// appendValue, which puts lists and simple values straight into the string and sends the others
// through toJson and the JSON library's dump. Both ways of writing must give the same text for the
// same value.
constexpr const char* kShapes = "{\"char\": N}, {\"any\": V} or {\"dpe\": \"NAME\"}";

// Adds the closing stop itself, so what comes without one. Being noreturn, it can end a reader
// that has no value to return.
[[noreturn]] void fail(const JsonDocument& doc, const std::string& pointer,
                       const std::string& what) {
    throw InputError(doc.where(pointer) + ": " + what + ".");
}

std::unique_ptr<Variable> readInteger(const JsonDocument& doc, const Json& node,
                                      const std::string& pointer) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Unsigned nodes are compared as unsigned: 18446744073709551615 read as a signed 64-bit number
    // would be -1 and pass for a value in range.
    const bool fits = node.is_number_unsigned()
                          ? node.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                          : node.get<std::int64_t>() >= lo && node.get<std::int64_t>() <= hi;
    if (!fits) {
        fail(doc, pointer,
             fmt::format("the integer {} does not fit in 32 bits; expected {} to {}", node.dump(),
                         lo, hi));
    }
    return std::make_unique<IntegerVar>(static_cast<std::int32_t>(node.get<std::int64_t>()));
}

std::unique_ptr<Variable> readChar(const JsonDocument& doc, const Json& n,
                                   const std::string& pointer) {
    // The type test comes first because get throws on a node that is no number. The oversized test
    // is repeated here since readObject calls this directly, past the one in readValue.
    const bool inRange =
        n.is_number_integer() && !doc.isOversizedInteger(pointer) &&
        (n.is_number_unsigned() ? n.get<std::uint64_t>() <= 255
                                : n.get<std::int64_t>() >= 0 && n.get<std::int64_t>() <= 255);
    if (!inRange) {
        fail(doc, pointer,
             "expected an integer from 0 to 255 for \"char\", got " + doc.describe(n, pointer));
    }
    return std::make_unique<CharVar>(static_cast<std::uint8_t>(n.get<std::int64_t>()));
}

std::unique_ptr<Variable> readDpe(const JsonDocument& doc, const Json& n,
                                  const std::string& pointer) {
    if (!n.is_string())
        fail(doc, pointer,
             "expected a datapoint element name for \"dpe\", got " + doc.describe(n, pointer));
    DpIdentifier id;
    if (!defineElement(n.get<std::string>(), id)) {
        fail(doc, pointer,
             fmt::format("{} is not a datapoint element name such as "
                         "\"System1:Tarvo01.Ingress.Status\"",
                         inQuotes(n.get<std::string>())));
    }
    return std::make_unique<DpIdentifierVar>(id);
}

std::unique_ptr<Variable> readObject(const JsonDocument& doc, const Json& node,
                                     const std::string& pointer) {
    // Exactly one key is required before begin() is used, as an empty object has no first member
    // to look at.
    if (node.size() != 1) {
        fail(doc, pointer,
             fmt::format("expected {}, got an object with {} keys", kShapes, node.size()));
    }
    const auto member = node.begin();
    const std::string& key = member.key();
    const Json& inner = member.value();
    // Faults inside the member are reported at the member, while an unknown key is reported at the
    // object that holds it.
    const std::string innerPointer = childPointer(pointer, key);
    if (key == "char")
        return readChar(doc, inner, innerPointer);
    if (key == "dpe")
        return readDpe(doc, inner, innerPointer);
    // The inner value may be an array, another "any" or null; for null, readValue gives nullptr
    // and the AnyTypeVar is made with no value.
    if (key == "any")
        return std::make_unique<AnyTypeVar>(readValue(doc, inner, innerPointer).release());
    fail(doc, pointer,
         fmt::format("expected {}, got an object with the key {}", kShapes, inQuotes(key)));
}

}  // namespace

// The first item proposes the type and one that differs turns it to NOTYPE_VAR for good: 1, 2 give
// INTEGER_VAR, but 1, 2.5 give NOTYPE_VAR. The items must not be null, since isA is called on
// each.
std::unique_ptr<DynVar> arrayOf(std::unique_ptr<Variable>* begin, std::unique_ptr<Variable>* end) {
    VariableType type = begin == end || isDynType((*begin)->isA()) ? NOTYPE_VAR : (*begin)->isA();
    for (auto* item = begin; item != end; ++item) {
        if ((*item)->isA() != type)
            type = NOTYPE_VAR;
    }
    auto dv = std::make_unique<DynVar>(type);
    if (begin != end)
        dv->reserve(static_cast<std::size_t>(end - begin));
    // release leaves null pointers behind, so the caller's storage does not delete what the array
    // now holds.
    for (auto* item = begin; item != end; ++item)
        dv->append(item->release());
    return dv;
}

namespace {

std::unique_ptr<Variable> readArray(const JsonDocument& doc, const Json& node,
                                    const std::string& pointer) {
    std::vector<std::unique_ptr<Variable>> items;
    for (std::size_t i = 0; i < node.size(); ++i) {
        const std::string itemPointer = childPointer(pointer, i);
        std::unique_ptr<Variable> item = readValue(doc, node[i], itemPointer);
        // arrayOf calls isA on its items, so a null has to be stopped here, where its index is
        // still known for the message.
        if (!item) {
            fail(doc, itemPointer,
                 "null (no value) cannot be an element of an array; use {\"any\": null}");
        }
        items.push_back(std::move(item));
    }
    return arrayOf(std::move(items));
}

Json toJson(const Variable* v);

Json dynToJson(const DynVar& dv) {
    Json out = Json::array();
    // DynVar counts from 1, so the last index is the length itself.
    for (PVSSulong i = 1; i <= dv.getArrayLength(); ++i)
        out.push_back(toJson(dv[i]));
    return out;
}

// Builds the JSON tree for a value. appendValue takes lists and simple values itself, but those
// inside an "any" still come through here.
Json toJson(const Variable* v) {
    if (!v)
        return nullptr;
    const VariableType type = v->isA();
    if (isDynType(type))
        return dynToJson(*static_cast<const DynVar*>(v));
    switch (type) {
        case INTEGER_VAR:
            return static_cast<const IntegerVar*>(v)->getValue();
        case FLOAT_VAR: {
            // JSON has no text for infinities and NaN; they print as no value.
            const double d = static_cast<const FloatVar*>(v)->getValue();
            return std::isfinite(d) ? Json(d) : Json(nullptr);
        }
        case TEXT_VAR:
            return static_cast<const TextVar*>(v)->getString();
        case BIT_VAR:
            return static_cast<const BitVar*>(v)->getValue();
        case CHAR_VAR:
            // A braced list holding one pair with a string first becomes an object with that key,
            // not an array.
            return Json{{"char", static_cast<const CharVar*>(v)->getValue()}};
        case ANYTYPE_VAR:
            return Json{{"any", toJson(static_cast<const AnyTypeVar*>(v)->getVar())}};
        case DPIDENTIFIER_VAR:
            return Json{{"dpe", elementName(static_cast<const DpIdentifierVar*>(v)->getValue())}};
        default:
            // A type without a form of its own prints only its type number; readObject knows no
            // such key, so this text cannot be read back.
            return Json{{"type", type}};
    }
}

}  // namespace

std::unique_ptr<Variable> readValue(const JsonDocument& doc, const Json& node,
                                    const std::string& pointer) {
    // This goes before the switch because the JSON library stores an integer beyond 64 bits as a
    // float, which would otherwise quietly become a FloatVar.
    if (doc.isOversizedInteger(pointer)) {
        fail(doc, pointer,
             "the integer does not fit in 32 bits; expected -2147483648 to 2147483647");
    }
    switch (node.type()) {
        case Json::value_t::null:
            // The caller decides what no value means: readArray refuses it, "any" accepts it.
            return nullptr;
        case Json::value_t::boolean:
            return std::make_unique<BitVar>(node.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return readInteger(doc, node, pointer);
        case Json::value_t::number_float:
            return std::make_unique<FloatVar>(node.get<double>());
        case Json::value_t::string:
            return std::make_unique<TextVar>(node.get<std::string>());
        case Json::value_t::array:
            return readArray(doc, node, pointer);
        case Json::value_t::object:
            return readObject(doc, node, pointer);
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    fail(doc, pointer, "expected a value");
}

namespace {

// The text of every char after a comma, ,{"char":0} to ,{"char":255}, in 16 bytes that are
// copied whole: a sequence is mostly chars.
struct CharText {
    // The longest text, ,{"char":255}, takes 13 bytes, so 15 are enough and the size fills the
    // sixteenth.
    char bytes[15];
    std::uint8_t size;
};
static_assert(sizeof(CharText) == 16, "a char's text is copied as 16 bytes");
struct CharTexts {
    CharText texts[256];
    constexpr CharTexts() : texts{} {
        for (int c = 0; c < 256; ++c) {
            CharText& t = texts[c];
            const char head[] = ",{\"char\":";
            std::uint8_t n = 0;
            for (const char* h = head; *h != '\0'; ++h)
                t.bytes[n++] = *h;
            // Leading zeros are left out but inner ones kept: 7 writes only the last digit, 42
            // writes 4 and 2, and 205 writes 2, 205 / 10 % 10 = 0 and 5.
            if (c >= 100)
                t.bytes[n++] = static_cast<char>('0' + c / 100);
            if (c >= 10)
                t.bytes[n++] = static_cast<char>('0' + c / 10 % 10);
            t.bytes[n++] = static_cast<char>('0' + c % 10);
            t.bytes[n++] = '}';
            t.size = n;
        }
    }
};
constexpr CharTexts kCharTexts;

// False for a null item too, which then goes to appendValue and prints as null.
bool isChar(const Variable* v) {
    return v && v->isA() == CHAR_VAR;
}

// Every item is written after a comma, and the first comma becomes the '['. Chars are copied
// whole from the table into room made for all of them, each text starting where the one before
// ends; any other item gives the room back, is appended, and room is made again.
void appendList(std::string& out, const DynVar& dv) {
    const PVSSulong n = dv.getArrayLength();
    if (n == 0) {
        out += "[]";
        return;
    }
    // A short list of chars is gathered here and appended once, which spares making room in
    // out and giving back what is left of it; a list with anything else takes the way below.
    constexpr PVSSulong kShortList = 64;
    if (n <= kShortList) {
        // Each copy writes 16 bytes though w moves on by 13 at most, so the room is counted in
        // whole CharTexts, with one byte more for the ']'.
        char text[kShortList * sizeof(CharText) + 1];
        char* w = text;
        PVSSulong i = 1;
        // Stops at the first item that is no char; what was gathered is then dropped and the list
        // starts again below, with out still untouched.
        for (; i <= n && isChar(dv[i]); ++i) {
            const CharText& c = kCharTexts.texts[static_cast<const CharVar*>(dv[i])->getValue()];
            std::memcpy(w, &c, sizeof c);
            w += c.size;
        }
        if (i > n) {
            text[0] = '[';
            *w++ = ']';
            out.append(text, static_cast<std::size_t>(w - text));
            return;
        }
    }
    const std::size_t first = out.size();
    // The surplus bytes of each copy are overwritten by the next text or cut off at the end, so
    // every remaining item needs a full 16 bytes of room.
    out.resize(first + n * sizeof(CharText));
    char* __restrict w = &out[first];
    for (PVSSulong i = 1; i <= n; ++i) {
        const Variable* item = dv[i];
        if (isChar(item)) {
            const CharText& text = kCharTexts.texts[static_cast<const CharVar*>(item)->getValue()];
            std::memcpy(w, &text, sizeof text);
            w += text.size;
            continue;
        }
        // The unused room must go first, because appendValue adds at the end of out. It may also
        // move the string's memory, so w is taken anew afterwards.
        out.resize(static_cast<std::size_t>(w - out.data()));
        out += ',';
        appendValue(out, item);
        const std::size_t at = out.size();
        // Room for the n - i items still to come; after the last item this adds nothing and w
        // stands at the end of out.
        out.resize(at + (n - i) * sizeof(CharText));
        w = &out[at];
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
    // The offset is first and not 0, since out may already hold text, such as that of an enclosing
    // list. Chars 1 and 20 turn from ,{"char":1},{"char":20} into [{"char":1},{"char":20}].
    out[first] = '[';
    out += ']';
}

void appendDecimal(std::string& out, std::int32_t value) {
    // The longest value, -2147483648, has 11 characters. to_chars writes no terminating zero, so
    // the end it returns bounds the append.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

// Appends the value JSON of v. A sequence is a long list of chars, so lists and the values
// whose text never needs escaping or rounding (chars, integers, bits, no value) are written
// here directly, as the JSON library would write them; every other value goes through it.
void appendValue(std::string& out, const Variable* v) {
    if (!v) {
        out += "null";
        return;
    }
    const VariableType type = v->isA();
    if (isDynType(type)) {
        appendList(out, *static_cast<const DynVar*>(v));
        return;
    }
    switch (type) {
        case CHAR_VAR: {
            const CharText& text = kCharTexts.texts[static_cast<const CharVar*>(v)->getValue()];
            // Skips the comma that each table text starts with: for 7, the 10 bytes {"char":7} of
            // the 11 stored.
            out.append(text.bytes + 1, text.size - 1u);
            return;
        }
        case INTEGER_VAR:
            appendDecimal(out, static_cast<const IntegerVar*>(v)->getValue());
            return;
        case BIT_VAR:
            out += static_cast<const BitVar*>(v)->getValue() ? "true" : "false";
            return;
        default:
            // An indent of -1 keeps the text on one line, and false leaves non-ASCII characters
            // unescaped. With replace, bytes that are not valid UTF-8 become U+FFFD, where the
            // default handler would throw.
            out += toJson(v).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

std::string printValue(const Variable* v) {
    std::string out;
    appendValue(out, v);
    return out;
}

}  // namespace host
