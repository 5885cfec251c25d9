// The verbs that show boards to people end to end: the HTML page of simulate and diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/host/RunTarvo.hxx"

namespace {

using hosttest::Result;
using hosttest::runTarvo;
using hosttest::TempDir;

const std::string kExamples = std::string(TARVO_SOURCE_DIR) + "/examples";
// Defined after kExamples because constants in one source file are initialised in the order they
// stand. The tests below expect rows of this board at fixed lines (":34:5", ":17:5", ":24:5") and
// with fixed row numbers, so adding, removing or re-wrapping rows in the example file changes what
// they must expect.
const std::string kBoard = kExamples + "/board.json";

// The search resumes one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa". An empty what is found at each position and gives text.size() + 1.
std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The example board with its rows changed: each change is a JSON pointer and its new value.
std::string changedBoard(const std::vector<std::pair<std::string, nlohmann::json>>& changes) {
    // A board file that cannot be opened leaves the stream empty, and parse then throws, which
    // fails the calling test.
    std::ifstream file(kBoard);
    nlohmann::json board = nlohmann::json::parse(file);
    // Array indices in a pointer count from zero while the program counts rows from one, so
    // "/egress/6/value" changes what it reports as egress row 7. A pointer to a member that does
    // not exist creates it instead of failing, so a misspelt pointer gives a board with an extra
    // member and the intended row unchanged.
    for (const auto& [pointer, value] : changes)
        board[nlohmann::json::json_pointer(pointer)] = value;
    // Writing the parsed board out again sorts the members of each object and sets a new layout,
    // so lines and columns in the copy need not be those of the example file. With no changes at
    // all the result is still the same board in another layout, which the diff test relies on.
    return board.dump(2);
}

TEST(HostSimulateHtml, PageGoesToTheFileOrStandardOutputAndIsTheSame) {
    TempDir dir;
    // With a file name after --html the page goes to that file and standard output stays empty;
    // with "-" the page itself is the output. Both runs must succeed before the two pages are
    // compared.
    const Result toFile = runTarvo({"simulate", kBoard, "--html", dir.path() + "/board.html"});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    const Result toStdout = runTarvo({"simulate", kBoard, "--html", "-"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    // Compared byte for byte, so the page may not contain anything that differs from run to run or
    // depends on where it is written.
    EXPECT_EQ(dir.read("board.html"), toStdout.out);
    // The example board: five channels enabled, all 32 registers written by the reset, of
    // which the 7 reserved ones (11, 13, 14, 25-28) hold 0 and are named in one line rather
    // than drawn; a lane each for the reset and the configure sequence.
    EXPECT_EQ(countOf(toStdout.out, "class=\"cell enabled\""), 5u);
    // One diagram for each register that is drawn: 32 written less the 7 reserved ones leaves 25.
    EXPECT_EQ(countOf(toStdout.out, "<figure class=\"diagram\""), 25u);
    EXPECT_NE(
        toStdout.out.find("Reserved registers, written as 0x0000: <span class=\"num\">11</span> "
                          "<b>unused3</b>, <span class=\"num\">13</span>"),
        std::string::npos);
    // One section for the reset and one for the configure sequence.
    EXPECT_EQ(countOf(toStdout.out, "<section class=\"sequence\">"), 2u);
    EXPECT_NE(toStdout.out.find("<h2>Sequence: reset</h2>"), std::string::npos);
    // The pixel masks in words, for a screen without hover.
    EXPECT_NE(toStdout.out.find("<li>unit 0 channel 3: address 0x01A pattern 0x5</li>"),
              std::string::npos);
}

TEST(HostSimulateHtml, FindingsAppearOnThePageAndInTheExitStatus) {
    TempDir dir;
    // The file holds hex text, not raw bytes. No --strict is given: a fault in the sequence itself
    // makes the exit status 1 on its own, unlike the findings about a board file in the next test.
    const Result r = runTarvo(
        {"simulate", "--sequence", dir.write("broken.hex", "02 00 0F 00 E3 01"), "--html", "-"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("<section id=\"findings\""), std::string::npos);
    EXPECT_NE(r.out.find(dir.path() + "/broken.hex: offset 0: "), std::string::npos) << r.out;
}

// simulate shows what check finds in the board file, in its text, page and JSON, with the place
// of each; the findings make the exit status 1 only with --strict, as configure's warnings do.
TEST(HostSimulate, ShowsChecksFindingsWithTheirPlacesAndFollowsCheckWithStrict) {
    TempDir dir;
    // Two separate faults in two rows: an element whose last part is misspelt, and a value that is
    // the string "false" where a JSON boolean could stand. Each must give one finding.
    const std::string path =
        dir.write("two.json", changedBoard({{"/channel/0/element", ".Ingress.Settings.Enabel"},
                                            {"/channel/1/value", "false"}}));
    const Result check = runTarvo({"check", path, "--json"});
    ASSERT_EQ(check.status, 1) << check.err;
    // The findings of check serve as the expected values for the text, JSON and page of simulate,
    // so the wording and places of the findings are not repeated here. The count is asserted first
    // because elements are taken from this array by index further down.
    const nlohmann::json expected = nlohmann::json::parse(check.out).at("findings");
    ASSERT_EQ(expected.size(), 2u);

    const Result text = runTarvo({"simulate", path});
    EXPECT_EQ(text.status, 0) << text.err;
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // output begins with the heading. The same idiom is used in the explain test.
    EXPECT_EQ(text.out.rfind("check: 2 findings in the board file\n", 0), 0u) << text.out;
    // Rebuilds the text form of a finding from its JSON members: two spaces, file:line:column, the
    // row, then the message. The JSON message has no full stop at its end; the text form adds it.
    for (const auto& f : expected) {
        const std::string line =
            "  " + f.at("file").get<std::string>() + ":" + std::to_string(f.at("line").get<int>()) +
            ":" + std::to_string(f.at("column").get<int>()) + ": " +
            f.at("row").get<std::string>() + ": " + f.at("message").get<std::string>() + ".\n";
        EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
    }

    const Result json = runTarvo({"simulate", path, "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    // The whole array is compared, so order, places and any further members must agree with check
    // as well.
    EXPECT_EQ(nlohmann::json::parse(json.out).at("findings"), expected);

    const Result page = runTarvo({"simulate", path, "--html", "-"});
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.out.find("registers written, 2 check findings.</p></header>"),
              std::string::npos);
    // The pointer of each finding starts with /channel/ because both changed rows are in the
    // channel table.
    EXPECT_EQ(countOf(page.out, "<li data-pointer=\"/channel/"), 2u);
    EXPECT_NE(page.out.find(expected.at(0).at("file").get<std::string>() + ":" +
                            std::to_string(expected.at(0).at("line").get<int>()) + ":"),
              std::string::npos);

    // The same board in the three output forms, text, JSON and page: --strict must turn the status
    // from 0 into 1 whichever form is asked for.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"simulate", path, "--strict"},
          std::vector<std::string>{"simulate", path, "--json", "--strict"},
          std::vector<std::string>{"simulate", path, "--html", "-", "--strict"}}) {
        SCOPED_TRACE(hosttest::commandLine(args));
        EXPECT_EQ(runTarvo(args).status, 1);
    }
    // The example board: nothing to show, and --strict changes nothing.
    const Result clean = runTarvo({"simulate", kBoard, "--strict", "--json"});
    EXPECT_EQ(clean.status, 0) << clean.err;
    // The member must be there and empty: at throws when it is missing, so a reader of the JSON
    // can rely on finding it.
    EXPECT_EQ(nlohmann::json::parse(clean.out).at("findings"), nlohmann::json::array());
    const Result cleanText = runTarvo({"simulate", kBoard});
    EXPECT_EQ(cleanText.out.find("check:"), std::string::npos);
}

// The page's bit boxes and channel marks name their source in their hover and tap text; a
// second port row and a second zero-suppression row move them.
TEST(HostSimulateHtml, BitBoxesAndMarksNameTheirSource) {
    TempDir dir;
    // The lambda returns a value, so it can only use EXPECT; a fatal ASSERT returns without one
    // and would not compile here. After a failed run the page searches that follow report their
    // own failures.
    const auto pageOf = [](const std::string& board) {
        const Result r = runTarvo({"simulate", board, "--html", "-"});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::string before = pageOf(kBoard);
    // Bit 8 is the lower of the two bits of gbe_port. Place and row number are those of the
    // example file as it is stored, so they hold only for pages made directly from kBoard.
    const std::string port =
        "data-detail=\"bit 8: gbe_port, from " + kBoard + ":34:5: egress row 7 ";
    const std::string zs =
        "data-detail=\"unit 0 channel 0: zs set, from " + kBoard + ":8:5: channel row 3 ";
    EXPECT_NE(before.find(port), std::string::npos);
    EXPECT_NE(before.find(zs), std::string::npos);
    // The same source text stands in a title element as well as in the data-detail attribute, and
    // both are checked.
    EXPECT_NE(before.find("<title>unit 0 channel 0: zs set, from "), std::string::npos);

    std::ifstream file(kBoard);
    nlohmann::json board = nlohmann::json::parse(file);
    // A later row for the same key wins over an earlier one. The added port row repeats the value
    // 2 that the board already has, so the register keeps its bits and only the named source may
    // move. Each inner pair begins with a string, which makes the library build an object and not
    // an array.
    board["egress"].push_back({{"element", ".Egress.Settings.GbeStaticPortNumber"}, {"value", 2}});
    board["channel"].push_back({{"element", ".Ingress.Settings.ZeroSuppress"}, {"value", "TRUE"}});
    const std::string path = dir.write("moved.json", board.dump(2));
    const std::string after = pageOf(path);
    EXPECT_EQ(after.find("from " + path + ":34:5: egress row 7 "), std::string::npos);
    EXPECT_NE(after.find("bit 8: gbe_port, from " + path + ":"), std::string::npos);
    // Rows are counted from one, so the size of the table after the push is the number of the row
    // just added at its end.
    EXPECT_NE(after.find("egress row " + std::to_string(board["egress"].size()) +
                         " .Egress.Settings.GbeStaticPortNumber"),
              std::string::npos);
    EXPECT_NE(after.find("zs set, from " + path + ":"), std::string::npos);
    EXPECT_NE(after.find("channel row " + std::to_string(board["channel"].size()) +
                         " .Ingress.Settings.ZeroSuppress"),
              std::string::npos);

    // Sequence files have no board to name.
    const std::string reset = dir.write("reset.hex", runTarvo({"reset", kBoard}).out);
    const Result files = runTarvo({"simulate", "--sequence", reset, "--html", "-"});
    // The closing quote directly after gbe_port shows that the text ends there and no source
    // follows.
    EXPECT_NE(files.out.find("data-detail=\"bit 8: gbe_port\""), std::string::npos);
    EXPECT_EQ(files.out.find("gbe_port, from "), std::string::npos);
}

TEST(HostDiff, EqualInputsPrintNothingAndExitZero) {
    TempDir dir;
    // With --out the sequence is written as raw bytes, which the --binary case below reads; the
    // next run prints the same sequence as hex text for the two .hex files.
    ASSERT_EQ(runTarvo({"configure", kBoard, "--out", dir.path() + "/c.bin"}).status, 0);
    const Result hex = runTarvo({"configure", kBoard});
    ASSERT_EQ(hex.status, 0);
    const std::string copy = dir.write("copy.json", changedBoard({}));
    // Three kinds of equal input: two boards that differ only in layout, two hex files, and one
    // binary file given twice. The first list spells out its type because the loop takes its
    // element type from it; the other two are then converted to that type.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"diff", kBoard, copy},
          {"diff", dir.write("a.hex", hex.out), dir.write("b.hex", hex.out)},
          {"diff", "--binary", dir.path() + "/c.bin", dir.path() + "/c.bin"}}) {
        SCOPED_TRACE(args[1] + " " + args[2]);
        const Result r = runTarvo(args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(HostDiff, DifferencesAreNamedLinesWhetherBoardsOrSequences) {
    TempDir dir;
    // Port 2 -> 3 changes register 15; the last true enable of unit 2 stays, so unit 2 is still
    // released and only its channel 8 changes.
    const std::string other =
        dir.write("other.json", changedBoard({{"/egress/6/value", 3}, {"/enable/4/value", false}}));
    const Result boards = runTarvo({"diff", kBoard, other});
    EXPECT_EQ(boards.status, 1) << boards.err;
    // The port lies in bits 8-9, so going from 2 to 3 adds 0x100: 0x06D9 becomes 0x07D9. In the
    // channel word inhb is the lowest bit, so inhibiting turns 0x0136 into 0x0137.
    EXPECT_EQ(boards.out,
              "register 15 egress_ctl: 0x06D9 -> 0x07D9 (gbe_port 2 -> 3)\n"
              "unit 2 channel 8: enabled (0x0136) -> inhibited (0x0137) (inhb 0 -> 1)\n");

    const Result a = runTarvo({"configure", kBoard});
    const Result b = runTarvo({"configure", other});
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    // The same two boards compared by their configure sequences show only the channel line.
    // Register 15 is written by the reset, which is not part of configure's output, so the port
    // change cannot appear here.
    const Result sequences =
        runTarvo({"diff", dir.write("a.hex", a.out), dir.write("b.hex", b.out)});
    EXPECT_EQ(sequences.status, 1) << sequences.err;
    EXPECT_EQ(sequences.out,
              "unit 2 channel 8: enabled (0x0136) -> inhibited (0x0137) (inhb 0 -> 1)\n");
}

TEST(HostDiff, BrokenSequencesAndMixedInputsAreNeverEqual) {
    TempDir dir;
    const std::string broken = dir.write("broken.hex", "02 00 0F 00 E3 01");
    // The same broken file on both sides: equal bytes alone must not give status 0, because a
    // sequence with errors cannot be called equal to anything.
    const Result r = runTarvo({"diff", broken, broken});
    EXPECT_EQ(r.status, 1);
    // Each line names its file once.
    EXPECT_EQ(countOf(r.out, "error: " + broken + ": offset 0: "), 2u) << r.out;

    // A sequence against a board is a wrong use of the command, hence status 2 and a message on
    // standard error, not the status 1 that stands for a difference.
    const Result mixed = runTarvo({"diff", broken, kBoard});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_NE(mixed.err.find("two board files or two sequences"), std::string::npos) << mixed.err;
}

TEST(HostExplain, RegisterByNameOrNumberAsTextOrJson) {
    // 0x06D9 is 6 * 256 + 13 * 16 + 9 = 1753, so both calls ask for the same register and value,
    // and the output may not show which spelling was used.
    const Result byName = runTarvo({"explain", "egress_ctl", "0x06D9"});
    const Result byNumber = runTarvo({"explain", "15", "1753"});
    ASSERT_EQ(byName.status, 0) << byName.err;
    EXPECT_EQ(byName.out, byNumber.out);
    EXPECT_EQ(byName.out.rfind("15 egress_ctl 0x06D9 (1753): ", 0), 0u) << byName.out;
    EXPECT_NE(byName.out.find("\n  bits 8-9   gbe_port "), std::string::npos) << byName.out;

    const Result json = runTarvo({"explain", "15", "1753", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j.at("register"), 15);
    EXPECT_EQ(j.at("name"), "egress_ctl");
    EXPECT_EQ(j.at("hex"), "0x06D9");
    // Puts the value together again from its parts: each field is shifted up to its lowest bit,
    // for instance gbe_port 2 << 8 = 512. The reserved bits are reported in their place in the
    // word and are added without a shift. A set bit that the JSON left out would make the result
    // differ from 1753.
    unsigned rebuilt = 0;
    for (const auto& f : j.at("fields"))
        rebuilt |= f.at("value").get<unsigned>() << f.at("lo").get<unsigned>();
    EXPECT_EQ(rebuilt | j.at("reserved").get<unsigned>(), 1753u);
}

// explain --board: the value the board's reset writes, each field with the row that set it; a
// second port row moves the port's source to it, and the value follows.
TEST(HostExplain, ABoardsRegisterTellsWhereEachFieldCameFrom) {
    TempDir dir;
    // Returns the value of the port with its source. Without such a field it returns -1 and a null
    // source, so the value check fails and the at calls on the source throw. Both returns must
    // build the same pair type, or the type of the lambda cannot be deduced.
    const auto portOf = [](const Result& r) {
        const nlohmann::json doc = nlohmann::json::parse(r.out);
        for (const auto& f : doc.at("fields")) {
            if (f.at("name") == "gbe_port")
                return std::make_pair(f.at("value").get<int>(), f.at("source"));
        }
        return std::make_pair(-1, nlohmann::json());
    };
    const Result before = runTarvo({"explain", "egress_ctl", "--board", kBoard, "--json"});
    ASSERT_EQ(before.status, 0) << before.err;
    const auto [value, source] = portOf(before);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(source.at("kind"), "row");
    EXPECT_EQ(source.at("row"), "egress row 7");
    // The key is the last part of the element, from its final dot:
    // ".Egress.Settings.GbeStaticPortNumber" gives ".GbeStaticPortNumber".
    EXPECT_EQ(source.at("key"), ".GbeStaticPortNumber");

    std::ifstream file(kBoard);
    nlohmann::json board = nlohmann::json::parse(file);
    // The new row has another value than the first one, 1 instead of 2, so this shows that value
    // and source both come from the last row.
    board["egress"].push_back({{"element", ".Egress.Settings.GbeStaticPortNumber"}, {"value", 1}});
    const std::string path = dir.write("two-ports.json", board.dump(2));
    const Result after = runTarvo({"explain", "egress_ctl", "--board", path, "--json"});
    ASSERT_EQ(after.status, 0) << after.err;
    const auto [value2, source2] = portOf(after);
    EXPECT_EQ(value2, 1);
    EXPECT_EQ(source2.at("row"), "egress row " + std::to_string(board["egress"].size()));
    EXPECT_EQ(source2.at("file"), path);

    const Result text = runTarvo({"explain", "egress_ctl", "--board", kBoard});
    EXPECT_NE(text.out.find("from " + kBoard + ":"), std::string::npos) << text.out;
    // One register can draw on several origins: the port comes from a board row, while another
    // field of the same word comes from a PROM byte.
    EXPECT_NE(text.out.find("from PROM byte 35 (throttle)"), std::string::npos) << text.out;

    // Calls that must be refused with nothing on standard output: a value together with --board,
    // neither of the two, and a name that cannot be explained from the board.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"explain", "egress_ctl", "0x06D9", "--board", kBoard},
          std::vector<std::string>{"explain", "egress_ctl"},
          std::vector<std::string>{"explain", "cmd_t", "--board", kBoard}}) {
        SCOPED_TRACE(hosttest::commandLine(args));
        const Result r = runTarvo(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
    }
}

// simulate --json with a board: each field of a written register and of a channel word names
// its source; a second port row and an enable row moved to another channel move them.
TEST(HostSimulateJson, EachFieldNamesItsSourceAndFollowsTheRows) {
    TempDir dir;
    const auto docOf = [](const std::vector<std::string>& args) {
        const Result r = runTarvo(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out);
    };
    // A name that is not found gives a null value, on which a later at throws, so a missing
    // register fails the test instead of passing unnoticed.
    const auto registerOf = [](const nlohmann::json& doc, const std::string& name) {
        for (const auto& r : doc.at("registers")) {
            if (r.at("name") == name)
                return r;
        }
        return nlohmann::json();
    };
    // Units and channels are taken by their position in the arrays, so this also relies on the
    // JSON listing them in number order from zero.
    const auto channelOf = [](const nlohmann::json& doc, unsigned unit, unsigned ch) {
        return doc.at("units").at(unit).at("channels").at(ch);
    };
    const nlohmann::json before = docOf({"simulate", kBoard, "--json"});
    const nlohmann::json port = registerOf(before, "egress_ctl").at("sources").at("gbe_port");
    EXPECT_EQ(port.at("kind"), "row");
    EXPECT_EQ(port.at("row"), "egress row 7");
    EXPECT_EQ(port.at("key"), ".GbeStaticPortNumber");
    EXPECT_EQ(port.at("file"), kBoard);
    // This register has one "source" for the whole word, whereas egress_ctl has "sources" with an
    // entry for each field.
    EXPECT_EQ(registerOf(before, "macdst").at("source").at("kind"), "prom");
    EXPECT_EQ(channelOf(before, 0, 3).at("sources").at("inhb").at("row"), "enable row 2");
    // A channel that no enable row names is inhibited by the configure sequence.
    EXPECT_EQ(channelOf(before, 1, 5).at("sources").at("inhb"),
              nlohmann::json({{"kind", "sequence"}, {"sequence", "configure"}}));
    // The same explain --board gives for the reset's word.
    const Result explained = runTarvo({"explain", "egress_ctl", "--board", kBoard, "--json"});
    const nlohmann::json explainedDoc = nlohmann::json::parse(explained.out);
    // Two verbs describe the same word, so the source object must be equal in all its members,
    // place included.
    for (const auto& f : explainedDoc.at("fields")) {
        if (f.at("name") == "gbe_port") {
            EXPECT_EQ(f.at("source"), port);
        }
    }

    std::ifstream file(kBoard);
    nlohmann::json board = nlohmann::json::parse(file);
    board["egress"].push_back({{"element", ".Egress.Settings.GbeStaticPortNumber"}, {"value", 1}});
    // Index 1 is enable row 2, which named unit 0 channel 3 before. It now names unit 1 channel 5,
    // the channel that was inhibited by the sequence above, so that channel's source must change
    // from the sequence to this row.
    board["enable"][1]["element"] = ".1_5";
    const std::string path = dir.write("moved.json", board.dump(2));
    const nlohmann::json after = docOf({"simulate", path, "--json"});
    const nlohmann::json port2 = registerOf(after, "egress_ctl").at("sources").at("gbe_port");
    EXPECT_EQ(port2.at("row"), "egress row " + std::to_string(board["egress"].size()));
    // The added row stands at the end of its table and therefore on a later line.
    EXPECT_GT(port2.at("line").get<int>(), port.at("line").get<int>());
    EXPECT_EQ(channelOf(after, 1, 5).at("sources").at("inhb").at("row"), "enable row 2");
    EXPECT_EQ(channelOf(after, 1, 5).at("sources").at("inhb").at("element"), ".1_5");

    // Sequence files have no board: nothing says where their bits came from.
    const std::string reset = dir.write("reset.hex", runTarvo({"reset", kBoard}).out);
    const nlohmann::json files = docOf({"simulate", "--sequence", reset, "--json"});
    EXPECT_FALSE(registerOf(files, "egress_ctl").contains("sources"));
}

// decode --why: beside each field of the board's reset records the row that set it; the same
// sequence read with a board that has a second port row names that row, with a board that gives
// another port says so, and a configure record's channel word names the channel's enable row.
TEST(HostDecodeWhy, EachFieldNamesItsRowAndFollowsTheBoard) {
    TempDir dir;
    const std::string reset = runTarvo({"reset", kBoard}).out;
    // Decodes the one reset sequence, given as hex text on the command line and not as a file,
    // against the board passed in, and returns the entry that explains gbe_port. The sequence
    // stays that of the example board throughout, so differences between the results come from the
    // board alone. A null value means that no such entry was found.
    const auto portWhy = [&](const std::string& board) {
        const Result r = runTarvo({"decode", "--why", board, "--json", reset});
        EXPECT_EQ(r.status, 0) << r.err;
        const nlohmann::json doc = nlohmann::json::parse(r.out);
        for (const auto& record : doc.at("records")) {
            if (record.at("name") != "egress_ctl")
                continue;
            for (const auto& f : record.at("why")) {
                if (f.at("field") == "gbe_port")
                    return f;
            }
        }
        return nlohmann::json();
    };
    const nlohmann::json before = portWhy(kBoard);
    EXPECT_EQ(before.at("from"), "board");
    EXPECT_EQ(before.at("source").at("row"), "egress row 7");

    std::ifstream file(kBoard);
    nlohmann::json board = nlohmann::json::parse(file);
    // The added row gives the same port 2 that the sequence carries, so the value still matches
    // the board and only the row that explains it moves.
    board["egress"].push_back({{"element", ".Egress.Settings.GbeStaticPortNumber"}, {"value", 2}});
    const nlohmann::json second = portWhy(dir.write("second.json", board.dump(2)));
    EXPECT_EQ(second.at("source").at("row"),
              "egress row " + std::to_string(board["egress"].size()));
    EXPECT_GT(second.at("source").at("line").get<int>(), before.at("source").at("line").get<int>());
    // Changes the row added above to port 1 while the sequence still holds port 2. The board no
    // longer accounts for the value, so the entry says "unexplained" and names no source.
    board["egress"].back()["value"] = 1;
    const nlohmann::json other = portWhy(dir.write("other.json", board.dump(2)));
    EXPECT_EQ(other.at("from"), "unexplained");
    EXPECT_FALSE(other.contains("source"));

    const std::string configure = runTarvo({"configure", kBoard}).out;
    const Result text = runTarvo({"decode", "--why", kBoard, configure});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("control word for channel 3: mode"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("inhb: " + kBoard + ":17:5: enable row 2 .0_3\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("mask: " + kBoard + ":24:5: mask row 1 .Ingress.Masks\n"),
              std::string::npos)
        << text.out;

    // A board file that cannot be read leaves nothing on standard output.
    const Result broken = runTarvo({"decode", "--why", dir.write("broken.json", "{"), configure});
    // The configure sequence given here is good; only the lone brace of the board file makes the
    // run fail, and it must do so before any record is printed.
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(broken.out, "");
}

TEST(HostExplain, ValuesAndNamesOutsideTheMapAreBadInput) {
    // Each row is a full command line that must end with status 2 and an empty standard output.
    // The numbers lie just outside their ranges: 65536 and 0x10000 are one more than 16 bits hold,
    // 32 is one past the last register, and 4 does not fit the two bits of gbe_port.
    struct Row {
        std::vector<std::string> args;
        const char* said;  // a part of the one sentence on standard error
    } rows[] = {
        {{"explain", "15", "65536"}, "expected a 16-bit register value from 0 to 65535"},
        {{"explain", "15", "-1"}, "expected a 16-bit register value from 0 to 65535"},
        {{"explain", "32", "0"}, "is no register number from 0 to 31"},
        {{"explain", "egress", "0"}, "the names are macdst,"},
        // encoding: FIELD=VALUE settings
        {{"explain", "egress_ctl", "gbe_port=4"}, "tarvo: gbe_port takes 0 to 3"},
        {{"explain", "egress_ctl", "gbe_prot=1"}, "(did you mean gbe_port?); its fields are"},
        {{"explain", "egress_ctl", "gbe_port=1", "gbe_port=2"}, "gbe_port is given twice"},
        {{"explain", "mep_event_count", "n=1"}, "tarvo explain mep_event_count VALUE"},
        {{"explain", "egress_ctl", "0x10", "gbe_port=1"}, "as --from \"0x10\""},
        {{"explain", "egress_ctl", "--from", "0x10000", "gbe_port=1"}, "--from \"0x10000\""},
        {{"explain", "egress", "gbe_port=1"}, "the names are macdst,"},
        {{"explain", "egress_ctl", "gbe_port=1", "--board", "board.json"}, "not both"},
        {{"explain", "egress_ctl", "1", "2"}, "explain takes one VALUE, not 2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(hosttest::commandLine(r.args));
        const Result res = runTarvo(r.args);
        EXPECT_EQ(res.status, 2);
        EXPECT_EQ(res.out, "");
        EXPECT_NE(res.err.find(r.said), std::string::npos) << res.err;
    }
}

TEST(HostKeys, TableAndJsonListTheKeysThatTheExampleBoardUses) {
    const Result text = runTarvo({"keys"});
    const Result json = runTarvo({"keys", "--json"});
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json keys = nlohmann::json::parse(json.out);
    // Counting line ends works only while each key takes exactly one line of the table.
    EXPECT_EQ(countOf(text.out, "\n"), keys.size() + 1) << "a header line and one per key";
    for (const auto& k : keys) {
        SCOPED_TRACE(k.dump());
        // The table name must open a line and be followed by two spaces, hence the line end put in
        // front of it in the second search.
        const std::string line = k.at("table").get<std::string>() + "  ";
        EXPECT_NE(text.out.find(k.at("key").get<std::string>() + " "), std::string::npos);
        EXPECT_NE(text.out.find("\n" + line), std::string::npos);
    }
    // Every row of the example board's settings tables ends in a listed key of its table.
    std::ifstream file(kBoard);
    const nlohmann::json board = nlohmann::json::parse(file);
    for (const char* table : {"channel", "egress"}) {
        for (const auto& row : board.at(table)) {
            const std::string element = row.at("element");
            // Keys are listed without the path before them, so only the part from the last dot is
            // looked up. An element without a dot would make substr throw and fail the test.
            const std::string suffix = element.substr(element.rfind('.'));
            SCOPED_TRACE(std::string(table) + " " + suffix);
            // The table must match as well as the key, so a key listed only for the other table
            // does not count.
            EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const nlohmann::json& k) {
                return k.at("table") == table && k.at("key") == suffix;
            }));
        }
    }
    // The port: a number into two bits of register 15.
    EXPECT_NE(text.out.find("15 egress_ctl: gbe_port (bits 8-9)"), std::string::npos) << text.out;
    const auto port = std::find_if(keys.begin(), keys.end(), [](const nlohmann::json& k) {
        return k.at("key") == ".GbeStaticPortNumber";
    });
    // Must be fatal: the lines below dereference the iterator, which is not allowed at the end
    // position.
    ASSERT_NE(port, keys.end());
    EXPECT_EQ(port->at("register"), 15);
    EXPECT_EQ(port->at("sense"), "number");
    // Lowest bit 8 and width 2 are the same bits 8-9 that the text table shows.
    EXPECT_EQ(port->at("fields").at(0).at("lo"), 8);
    EXPECT_EQ(port->at("fields").at(0).at("width"), 2);
}

TEST(HostKeys, CheckPointsAtTheKeyListForAKeyThatMatchesNothing) {
    TempDir dir;
    const std::string path =
        dir.write("typo.json", changedBoard({{"/channel/0/element", ".Ingress.Settings.Bogus"}}));
    // A row whose key matches nothing is reported as a finding, status 1, and not as bad input,
    // status 2, since the board file itself can still be read.
    const Result r = runTarvo({"check", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("matches no channel key, so the row changes nothing (tarvo keys lists "
                         "the keys)"),
              std::string::npos)
        << r.out;
}

}  // namespace
