// The pieces that the JSON documents share: a word's fields by name, and a document as text.
#include "host/view/WordJson.hxx"

#include <fmt/format.h>

#include <array>
#include <iterator>

namespace host {

Json wordFieldsJson(const tarvo::WordDesc& word, std::uint16_t value) {
    Json fields = Json::object();
    for (const tarvo::FieldDesc& f : word.fields)
        fields[std::string(f.name)] = f.get(value);
    return fields;
}

std::uint16_t reservedBits(const tarvo::WordDesc& word, std::uint16_t value) {
    return static_cast<std::uint16_t>(value & ~word.knownBits());
}

std::string hexWord(std::uint16_t value) {
    return fmt::format("0x{:04X}", value);
}

// The texts come from the board description and the host's own messages, which keep to valid
// UTF-8; should one not, it is shown with replacement characters rather than stop the document.
std::string documentText(const Json& document) {
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string lineText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// The bytes that a JSON string holds as they stand: printable ASCII but the quote and the
// backslash.
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (unsigned c = 0x20; c < 0x80; ++c)
        plain[c] = c != '"' && c != '\\';
    return plain;
}();

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    // ASCII text is escaped here as the serializer escapes it; other text goes through the
    // serializer itself, which also replaces the bytes that are no UTF-8.
    const std::size_t start = out.size();
    out += '"';
    const char* run = text.data();  // the start of the characters not yet written
    const char* const end = text.data() + text.size();
    for (const char* p = run; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (kPlainBytes[c])
            continue;
        if (c >= 0x80) {
            out.resize(start);
            out += lineText(Json(std::string(text)));
            return;
        }
        out.append(run, p);
        run = p + 1;
        switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
                break;
        }
    }
    out.append(run, end);
    out += '"';
}

}  // namespace host
