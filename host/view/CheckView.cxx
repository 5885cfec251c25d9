// What check finds in a board file, for programs: one JSON document.
#include "host/view/CheckView.hxx"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <iterator>
#include <limits>

#include "host/view/WordJson.hxx"

namespace host {

namespace {

// The number in decimal, as the serializer and fmt write it, without their buffers: a line and a
// column for every finding.
void appendNumber(std::string& out, std::size_t n) {
    std::array<char, std::numeric_limits<std::size_t>::digits10 + 2> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    out.append(digits.data(), end);
}

// One finding as an element of a top-level member's array, from its opening brace to its closing
// one, as the tree {"file", "line", "column", "row", "element", "pointer", "message"} dumps.
void appendFinding(std::string& out, const Finding& f, std::string_view file,
                   const TextPosition& at) {
    out += "{\n      \"file\": ";
    appendJsonString(out, file);
    out += ",\n      \"line\": ";
    appendNumber(out, at.line);
    out += ",\n      \"column\": ";
    appendNumber(out, at.column);
    out += ",\n      \"row\": ";
    appendJsonString(out, f.row);
    out += ",\n      \"element\": ";
    if (f.element.empty())
        out += "null";
    else
        appendJsonString(out, f.element);
    out += ",\n      \"pointer\": ";
    appendJsonString(out, f.pointer);
    out += ",\n      \"message\": ";
    appendJsonString(out, f.message);
    out += "\n    }";
}

// About what a write of standard output takes at once.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

// The line break before a line of a document, or the end of a piece instead where one is handed
// on and out has grown to one.
void breakLine(std::string& out, const DocumentPieces* emit) {
    if (emit && out.size() >= kPieceBytes) {
        (*emit)(out);
        out.clear();
        return;
    }
    out += '\n';
}

// The array of count findings, finding i written by write(i).
template <class Write>
void appendList(std::string& out, std::size_t count, const Write& write,
                const DocumentPieces* emit) {
    if (count == 0) {
        out += "[]";
        return;
    }
    out += '[';
    for (std::size_t i = 0; i < count; ++i) {
        breakLine(out, emit);
        out += "    ";
        write(i);
        if (i + 1 < count)
            out += ',';
    }
    out += "\n  ]";
}

// The bytes that documentText gives the tree of {"file", "findings"}, written without it; the
// last piece without the document's final line break.
void appendCheckJson(std::string& out, const std::string& name, const BoardFile& board,
                     const std::vector<Finding>& findings, const DocumentPieces* emit) {
    out += "{\n  \"file\": ";
    appendJsonString(out, name);
    out += ",\n  \"findings\": ";
    appendFindingsJson(out, board, findings, emit);
    out += "\n}";
}

}  // namespace

void appendFindingsJson(std::string& out, const BoardFile& board,
                        const std::vector<Finding>& findings, const DocumentPieces* emit) {
    const std::string file = findingFile(board);
    appendList(
        out, findings.size(),
        [&](std::size_t i) {
            appendFinding(out, findings[i], file, findingAt(board, findings[i]));
        },
        emit);
}

void appendFindingsJson(std::string& out, const std::vector<PlacedFinding>& findings,
                        const DocumentPieces* emit) {
    appendList(
        out, findings.size(),
        [&](std::size_t i) {
            const PlacedFinding& f = findings[i];
            appendFinding(out, f.finding, f.position.file, f.position.at);
        },
        emit);
}

std::string checkJson(const std::string& name, const BoardFile& board,
                      const std::vector<Finding>& findings) {
    std::string out;
    appendCheckJson(out, name, board, findings, nullptr);
    out += '\n';
    return out;
}

void writeCheckJson(const std::string& name, const BoardFile& board,
                    const std::vector<Finding>& findings, const DocumentPieces& emit) {
    std::string out;
    appendCheckJson(out, name, board, findings, &emit);
    emit(out);
}

namespace {

// The lines of findingsText, each followed by a line break but where a piece is handed on.
void appendFindingsText(std::string& out, const std::vector<PlacedFinding>& findings,
                        const DocumentPieces* emit) {
    if (findings.empty())
        return;
    fmt::format_to(std::back_inserter(out), "check: {} finding{} in the board file",
                   findings.size(), findings.size() == 1 ? "" : "s");
    for (const PlacedFinding& f : findings) {
        breakLine(out, emit);
        out += "  ";
        appendFindingLine(out, f.position.file, f.position.at, f.finding, true);
    }
}

}  // namespace

std::string findingsText(const std::vector<PlacedFinding>& findings) {
    std::string out;
    appendFindingsText(out, findings, nullptr);
    if (!out.empty())
        out += '\n';
    return out;
}

void writeFindingsText(const std::vector<PlacedFinding>& findings, const DocumentPieces& emit) {
    std::string out;
    appendFindingsText(out, findings, &emit);
    if (!out.empty())
        emit(out);
}

void appendFindingLine(std::string& out, std::string_view file, const TextPosition& at,
                       const Finding& finding, bool stop) {
    out += file;
    out += ':';
    appendNumber(out, at.line);
    out += ':';
    appendNumber(out, at.column);
    out += ": ";
    out += finding.row;
    out += ": ";
    out += finding.message;
    if (stop && (finding.message.empty() || finding.message.back() != '.'))
        out += '.';
}

}  // namespace host
