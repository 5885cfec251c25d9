// An explained register value for people (a few lines of text) and for programs (JSON).
#include "host/view/ExplainView.hxx"

#include <fmt/format.h>

#include "host/view/DecodeText.hxx"
#include "host/view/SourceView.hxx"
#include "host/view/WordJson.hxx"

namespace host {

namespace {

// Renders one explained value in two forms: explainText builds lines for people, and
// explanationJson builds the object that explainJson turns into a document. Both take the decoded
// row from decodedText, so the two forms agree on it. They treat absent parts differently: the
// text drops the line, while the object keeps its members and leaves out only a field's "source".
std::string bitsText(unsigned lo, unsigned width) {
    return width == 1 ? fmt::format("bit {}", lo) : fmt::format("bits {}-{}", lo, lo + width - 1);
}

// The fields as decode shows them in a record's row.
std::string decodedText(const Explanation& e) {
    return e.decoded ? recordFieldsText(*e.decoded) : std::string();
}

}  // namespace

std::string explainText(const Explanation& e) {
    std::string out = e.reg < 0
                          ? fmt::format("{} {} ({})", e.name, hexWord(e.value), e.value)
                          : fmt::format("{} {} {} ({})", e.reg, e.name, hexWord(e.value), e.value);
    out += e.meaning.empty() ? "\n" : ": " + e.meaning + "\n";
    const std::string decoded = decodedText(e);
    if (!decoded.empty())
        out += "  " + decoded + "\n";
    // Names share one column at least 8 wide; a longer name, say of 11 characters, widens it to 11
    // on every field line.
    std::size_t width = 8;
    for (const FieldValue& f : e.fields)
        width = std::max(width, f.name.size());
    for (const FieldValue& f : e.fields) {
        // The first column is 10 wide because "bits 10-15", the longest range in a 16-bit word,
        // has 10 characters.
        out += fmt::format("  {:<10} {:<{}} = {}{}\n", bitsText(f.lo, f.width), f.name, width,
                           f.value, f.meaning.empty() ? "" : "  " + f.meaning);
        // Two blank cells and three blanks put "from" right under the field's value.
        if (f.source)
            out += fmt::format("  {:<10} {:<{}}   from {}\n", "", "", width, sourceText(*f.source));
    }
    if (e.reserved)
        out += fmt::format("  reserved bits set: {}\n", hexWord(e.reserved));
    return out;
}

std::string explainJson(const Explanation& e) {
    return documentText(explanationJson(e));
}

Json explanationJson(const Explanation& e) {
    Json fields = Json::array();
    for (const FieldValue& f : e.fields) {
        Json field = {{"name", f.name},
                      {"lo", f.lo},
                      {"width", f.width},
                      {"value", f.value},
                      {"meaning", f.meaning}};
        if (f.source)
            field["source"] = sourceJson(*f.source);
        fields.push_back(std::move(field));
    }
    Json j;
    // Both arms are Json because a null and a number have no common type for the conditional.
    j["register"] = e.reg < 0 ? Json() : Json(e.reg);
    j["name"] = e.name;
    j["meaning"] = e.meaning;
    j["value"] = e.value;
    j["hex"] = hexWord(e.value);
    j["decoded"] = decodedText(e);
    j["fields"] = std::move(fields);
    j["reserved"] = e.reserved;
    return j;
}

}  // namespace host
