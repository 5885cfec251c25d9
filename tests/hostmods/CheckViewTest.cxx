// check --json and simulate --json write their findings without a tree, in the bytes of the
// tree's dump; the documents and the findings' text in pieces are the same bytes as whole.
#include "host/view/CheckView.hxx"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/model/BoardSim.hxx"
#include "host/view/SimulateView.hxx"

namespace {

using host::Finding;
using host::Json;
using host::PlacedFinding;

// A finding as the documents hold it, built as a tree.
Json findingTree(const PlacedFinding& placed) {
    const Finding& f = placed.finding;
    return {{"file", placed.position.file},
            {"line", placed.position.at.line},
            {"column", placed.position.at.column},
            {"row", f.row},
            {"element", f.element.empty() ? Json() : Json(f.element)},
            {"pointer", f.pointer},
            {"message", f.message}};
}

Json findingsTree(const std::vector<PlacedFinding>& findings) {
    Json list = Json::array();
    for (const PlacedFinding& f : findings)
        list.push_back(findingTree(f));
    return list;
}

// Findings whose texts take every path of the writer.
std::vector<Finding> awkwardFindings() {
    return {
        // quotes in a message, an element of a row
        {"key \"Enabel\" matches no channel key (did you mean \".Enable\"?)", "channel row 1",
         "/channel/0", ".Ingress.Settings.Enabel"},
        // the escapes of their own, and no element: null
        {"quote \" backslash \\ tab \t line\nreturn\r feed\f back\b", "row", "/a~1b", ""},
        // control characters as \u00XX; delete is no control character in JSON
        {"control \x01\x1f and delete \x7f", "row", "/p", "."},
        // UTF-8 kept, broken bytes replaced as the serializer replaces them
        {"UTF-8 \xc3\xa9 and a broken byte \xff\xfe here", "mask row 2", "/mask/1", "\xe2\x82\xac"},
        // a finding with no row: every text empty
        {"", "", "", ""},
    };
}

TEST(CheckView, CheckJsonIsTheTreesDump) {
    host::BoardFile board;
    board.path = "b\"oard.json";
    const std::vector<std::vector<Finding>> cases = {{}, {awkwardFindings()[0]}, awkwardFindings()};
    for (const std::vector<Finding>& findings : cases) {
        SCOPED_TRACE(findings.size());
        const Json tree = {{"file", "b\"oard.json"},
                           {"findings", findingsTree(host::placeFindings(board, findings))}};
        EXPECT_EQ(host::checkJson("b\"oard.json", board, findings), host::documentText(tree));
    }
}

TEST(CheckView, SimulateJsonEndsInTheSameFindingsAsTheirTree) {
    const host::BoardSim sim;
    std::vector<PlacedFinding> placed;
    // Numbers of one digit to the largest a place holds.
    const std::size_t lines[] = {1, 9, 10, 123456789, std::numeric_limits<std::size_t>::max()};
    std::size_t k = 0;
    for (Finding& f : awkwardFindings()) {
        placed.push_back({std::move(f), {"d\\ir/b.json", {lines[k], 40 + k}}});
        ++k;
    }
    const std::vector<std::vector<PlacedFinding>> cases = {{}, {placed[1]}, placed};
    for (const std::vector<PlacedFinding>& findings : cases) {
        SCOPED_TRACE(findings.size());
        const std::string text = host::simulateJson(sim, {"an error \"quoted\""}, findings);
        const Json doc = Json::parse(text);
        // The document is its own tree's dump, and its findings are the tree of the findings.
        EXPECT_EQ(text, host::documentText(doc));
        ASSERT_TRUE(doc.contains("findings"));
        // On one line, as a broken byte reads once replaced.
        EXPECT_EQ(host::lineText(doc.back()), host::lineText(findingsTree(findings)));
        EXPECT_EQ(doc.at("errors"), Json::array({"an error \"quoted\""}));
    }
}

// Pieces joined by the line breaks that end them.
std::string joined(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& p : pieces)
        out += p + "\n";
    return out;
}

TEST(CheckView, DocumentsInPiecesAreTheWholeDocuments) {
    host::BoardFile board;
    std::vector<Finding> findings;
    std::vector<PlacedFinding> placed;
    for (int i = 0; i < 2000; ++i) {
        const Finding f = awkwardFindings()[static_cast<std::size_t>(i) % 5];
        findings.push_back(f);
        placed.push_back({f, {"b.json", {static_cast<std::size_t>(i) + 1, 3}}});
    }
    const host::BoardSim sim;
    // Enough findings for several pieces, one finding for a single one, none.
    for (const std::size_t n : {findings.size(), std::size_t{1}, std::size_t{0}}) {
        SCOPED_TRACE(n);
        const std::vector<Finding> some(findings.begin(), findings.begin() + n);
        const std::vector<PlacedFinding> somePlaced(placed.begin(), placed.begin() + n);
        std::vector<std::string> pieces;
        const host::DocumentPieces keep = [&](const std::string& lines) {
            EXPECT_FALSE(!lines.empty() && lines.back() == '\n');
            pieces.push_back(lines);
        };
        host::writeCheckJson("b.json", board, some, keep);
        EXPECT_EQ(pieces.size() > 1, n > 1);
        EXPECT_EQ(joined(pieces), host::checkJson("b.json", board, some));
        pieces.clear();
        host::writeSimulateJson(sim, {}, somePlaced, nullptr, keep);
        EXPECT_EQ(pieces.size() > 1, n > 1);
        EXPECT_EQ(joined(pieces), host::simulateJson(sim, {}, somePlaced));
        pieces.clear();
        host::writeFindingsText(somePlaced, keep);
        EXPECT_EQ(pieces.size() > 1, n > 1);
        EXPECT_EQ(joined(pieces), host::findingsText(somePlaced));
    }
}

}  // namespace
