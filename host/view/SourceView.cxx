// Where a bit came from, for people and for programs.
#include "host/view/SourceView.hxx"

#include <fmt/format.h>

namespace host {

// Turns a record of where a bit or a decoded field came from into words for people or a JSON
// object for programs. Each form has its own switch over the kind, so a new kind needs a case in
// both. The field functions build on the source ones: they add the field's name and consult the
// source only when the board explains the field.
std::string sourceText(const BitSource& s) {
    switch (s.kind) {
        case BitSource::Kind::Default:
            return "default (no row sets it)";
        case BitSource::Kind::Row:
            return fmt::format("{}:{}:{}: {} {}", s.place.file, s.place.at.line, s.place.at.column,
                               s.row, s.element);
        case BitSource::Kind::Prom:
            // The range names its last byte, so offset 6 with 2 bytes prints 6-7.
            return s.promBytes == 1 ? fmt::format("PROM byte {} ({})", s.promOffset, s.prom)
                                    : fmt::format("PROM bytes {}-{} ({})", s.promOffset,
                                                  s.promOffset + s.promBytes - 1, s.prom);
        case BitSource::Kind::Mode:
            return "mode \"ALICE\"";
        case BitSource::Kind::Sequence:
            return fmt::format("the {} sequence", s.sequence);
    }
    // Reached only when kind holds none of the listed values, since every case returns.
    return "";
}

Json sourceJson(const BitSource& s) {
    switch (s.kind) {
        case BitSource::Kind::Default:
            return {{"kind", "default"}};
        case BitSource::Kind::Row:
            // A braced list of pairs that each start with a string becomes a JSON object, not an
            // array.
            return {{"kind", "row"},
                    {"file", s.place.file},
                    {"line", s.place.at.line},
                    {"column", s.place.at.column},
                    {"row", s.row},
                    {"element", s.element},
                    {"key", s.key}};
        case BitSource::Kind::Prom:
            return {{"kind", "prom"},
                    {"name", s.prom},
                    {"offset", s.promOffset},
                    {"bytes", s.promBytes}};
        case BitSource::Kind::Mode:
            return {{"kind", "mode"}, {"mode", "ALICE"}};
        case BitSource::Kind::Sequence:
            return {{"kind", "sequence"}, {"sequence", s.sequence}};
    }
    // An unlisted kind gives JSON null here, where sourceText gives an empty text.
    return {};
}

std::string fieldWhyText(const FieldWhy& why) {
    switch (why.kind) {
        case FieldWhy::Kind::Board:
            return fmt::format("{}: {}", why.name, sourceText(why.source));
        case FieldWhy::Kind::Step:
            return fmt::format("{}: a step of the sequence, no row", why.name);
        case FieldWhy::Kind::Unexplained:
            break;
    }
    return fmt::format("{}: not explained by the board (its reading gives another value)",
                       why.name);
}

Json fieldWhyJson(const FieldWhy& why) {
    Json out = {{"field", why.name}};
    switch (why.kind) {
        case FieldWhy::Kind::Board:
            out["from"] = "board";
            out["source"] = sourceJson(why.source);
            break;
        case FieldWhy::Kind::Step:
            out["from"] = "step";
            break;
        case FieldWhy::Kind::Unexplained:
            out["from"] = "unexplained";
            break;
    }
    // For an unlisted kind the object holds only the field's name, without "from".
    return out;
}

}  // namespace host
