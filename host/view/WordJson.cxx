// The pieces that the JSON documents share: a word's fields by name, and a document as text.
#include "host/view/WordJson.hxx"

#include <fmt/format.h>

#include <algorithm>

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

void appendJsonString(std::string& out, std::string_view text) {
    // ASCII text is escaped here as the serializer escapes it; other text goes through the
    // serializer itself, which also replaces the bytes that are no UTF-8.
    const auto ascii = [](char c) { return (static_cast<unsigned char>(c) & 0x80u) == 0; };
    if (!std::all_of(text.begin(), text.end(), ascii)) {
        out += lineText(Json(std::string(text)));
        return;
    }
    out += '"';
    std::size_t run = 0;  // the start of the characters not yet written, which need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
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
                out += fmt::format("\\u{:04x}", c);
                break;
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

}  // namespace host
