// The pieces that the JSON documents share: a word's fields by name, and a document as text.
#include "host/view/WordJson.hxx"

#include <fmt/format.h>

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

}  // namespace host
