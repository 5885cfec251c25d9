// check --json, written without a tree, gives the bytes of the tree's dump.
#include "host/view/CheckView.hxx"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::Finding;
using host::Json;

// The document as the tree of each finding's findingJson prints it.
std::string treeDocument(const std::string& name, const host::BoardFile& board,
                         const std::vector<Finding>& findings) {
    Json list = Json::array();
    for (const host::PlacedFinding& f : host::placeFindings(board, findings))
        list.push_back(host::findingJson(f));
    return host::documentText({{"file", name}, {"findings", std::move(list)}});
}

TEST(CheckView, JsonIsTheTreesDumpForEveryKindOfText) {
    host::BoardFile board;
    board.path = "b\"oard.json";
    const std::vector<Finding> findings = {
        {"w", "key \"Enabel\" matches no channel key (did you mean \".Enable\"?)", "channel row 1",
         "/channel/0", ".Ingress.Settings.Enabel"},
        {"w", "quote \" backslash \\ tab \t line\nreturn\r feed\f back\b", "row", "/a~1b", ""},
        {"w", "control \x01\x1f and delete \x7f", "row", "/p", "."},
        {"w", "UTF-8 \xc3\xa9 and a broken byte \xff\xfe here", "mask row 2", "/mask/1",
         "\xe2\x82\xac"},
        {"w", "", "", "", ""},
    };
    EXPECT_EQ(host::checkJson("b\"oard.json", board, findings),
              treeDocument("b\"oard.json", board, findings));
    EXPECT_EQ(host::checkJson("clean.json", board, {}), treeDocument("clean.json", board, {}));
}

}  // namespace
