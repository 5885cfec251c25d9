// The verbs' --json documents end to end: every verb that has --json on the example files, each
// output parsed, and the combinations that would put two things on standard output.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/RunTarvo.hxx"

namespace {

using hosttest::commandLine;
using hosttest::Result;
using hosttest::runTarvo;
using hosttest::TempDir;
using nlohmann::json;

const std::string kExamples = std::string(TARVO_SOURCE_DIR) + "/examples";
// Must stay below kExamples: within one file, such constants are initialized in the order they are
// defined, and this one reads the other.
const std::string kBoard = kExamples + "/board.json";

// A board with a mistyped key in its first channel row, which is line 3, column 5.
const char* const kMistypedBoard = R"({
  "channel": [
    {"element": ".Ingress.Settings.Enabel", "value": "TRUE"}
  ],
  "prom": [2, 1]
})";

// The records of a decode document whose mailbox writes have this role.
std::vector<json> withRole(const json& doc, const std::string& role) {
    // Copies the matching records in document order, so at(0) of the result is the first such
    // write in the sequence. The null test has to come before the role is read, because at()
    // throws on a null mailbox, which records without a mailbox command have.
    std::vector<json> out;
    for (const json& r : doc.at("records")) {
        if (!r.at("mailbox").is_null() && r.at("mailbox").at("role") == role)
            out.push_back(r);
    }
    return out;
}

// The channels of a simulate document in a given state, as "unit/channel".
std::vector<std::string> channelsIn(const json& doc, const std::string& state) {
    // Builds the names from the numbers in the document and not from array positions, in the
    // document's order. Unit 2, channel 7 becomes "2/7". Callers compare whole lists, so a change
    // of order fails too.
    std::vector<std::string> out;
    for (const json& u : doc.at("units")) {
        for (const json& c : u.at("channels")) {
            if (c.at("state") == state)
                out.push_back(std::to_string(u.at("unit").get<int>()) + "/" +
                              std::to_string(c.at("channel").get<int>()));
        }
    }
    return out;
}

// Returns a reference into doc, so doc must outlive its use. An unknown name gives a null value
// that lives as long as the program; calling at() on it throws, and the test fails instead of
// reading a dangling reference.
const json& registerNamed(const json& doc, const std::string& name) {
    for (const json& r : doc.at("registers")) {
        if (r.at("name") == name)
            return r;
    }
    static const json none;
    return none;
}

// One run of tarvo: its arguments and input, the exit status it must give, and a check of the
// parsed document. The check returns void, so ASSERT macros work inside it, but they leave the
// check alone and the remaining rows still run.
struct JsonRow {
    const char* what;               // what the row guards against
    std::vector<std::string> args;  // '@' stands for the test's directory
    std::string input;              // standard input
    int status;
    std::function<void(const json&)> check;
};

TEST(HostJson, EveryVerbWithJsonPrintsOneDocumentWithTheValuesThatMatter) {
    TempDir dir;
    dir.write("mistyped.json", kMistypedBoard);
    // The header counts 2 records and one follows, which makes the sequence broken although its
    // single record, for register 15, is well formed.
    dir.write("broken.hex", "02 00 0F 00 E3 01");
    // 300 records for register 5 under a count of 44 (300 mod 256): a long document stays whole.
    std::string many = "2C 00";
    for (int i = 0; i < 300; ++i)
        many += " 05 00 01 00";
    const std::vector<JsonRow> rows = {
        {"a record by register number, name and fields by name",
         {"decode", "01", "00", "0F", "00", "E3", "01", "--json"},
         "",
         0,
         [](const json& d) {
             // Compared as a whole object, so a key added to or dropped from the header fails
             // here. The 6 bytes are 2 of header and 4 of record.
             EXPECT_EQ(d.at("header"),
                       json({{"count", 1}, {"records", 1}, {"bytes", 6}, {"resetDump", false}}));
             const json& r = d.at("records").at(0);
             EXPECT_EQ(r.at("register"), 15);
             EXPECT_EQ(r.at("name"), "egress_ctl");
             // The low byte comes first in a record: E3 01 is 0x01E3.
             EXPECT_EQ(r.at("value"), 0x01E3);
             EXPECT_EQ(r.at("fields").at("gbe_port"), 1);
             EXPECT_EQ(r.at("fields").at("tfc_throttle_0"), 0);
             EXPECT_TRUE(r.at("mailbox").is_null());
             EXPECT_EQ(d.at("errors"), json::array());
         }},
        {"a broken sequence: its faults in the document and exit 1",
         {"decode", "02", "00", "0F", "01", "E3", "01", "00", "--json"},
         "",
         1,
         [](const json& d) {
             EXPECT_EQ(d.at("records").size(), 1u);
             // The input counts 2 records but holds one whole record, has 01 where 0 belongs, and
             // ends with one byte left over. Fatal, because the next line reads the first fault.
             // Its offset counts bytes from 0, while records are numbered from 1.
             ASSERT_EQ(d.at("errors").size(), 3u);
             EXPECT_EQ(d.at("errors").at(0), "offset 3: byte 1 of record 1 is 0x01, not 0");
         }},
        {"a sequence without a record: empty records, the fault in errors",
         {"decode", "00", "--json"},
         "",
         1,
         [](const json& d) {
             // The key must be there with an empty array, so that a reader of the document can
             // loop over the records without testing for it first.
             EXPECT_EQ(d.at("records"), json::array());
             EXPECT_EQ(d.at("errors").size(), 1u);
         }},
        {"a sequence read from standard input, longer than its count byte holds",
         {"decode", "--json"},
         many,
         1,
         [](const json& d) {
             // The count is reported as the byte in the sequence says, while records lists what
             // was read. The last record starts at 2 + 299 * 4 = 1198, behind the header and 299
             // records of 4 bytes.
             EXPECT_EQ(d.at("header").at("count"), 44);
             EXPECT_EQ(d.at("records").size(), 300u);
             EXPECT_EQ(d.at("records").at(299).at("offset"), 2 + 299 * 4);
             EXPECT_EQ(d.at("errors").size(), 1u);
         }},
        {"start: the hex line alone without --decode",
         {"start", "0", "--json"},
         "",
         0,
         [](const json& d) {
             // Equality with the whole document shows that records are absent without --decode.
             // Bits 6 and 7 set on a value of 0 give 0x00C0, printed low byte first as C0 00.
             EXPECT_EQ(d, json({{"hex", "01 00 0F 00 C0 00"}}));
         }},
        {"start --decode: the hex line, then the record that sets bits 6 and 7",
         {"start", "0x0123", "--decode", "--json"},
         "",
         0,
         [](const json& d) {
             // 0x0123 with bits 6 and 7 set is 0x01E3. The fields below are those two bits.
             EXPECT_EQ(d.at("hex"), "01 00 0F 00 E3 01");
             const json& f = d.at("records").at(0).at("fields");
             EXPECT_EQ(f.at("tfc_decoder_reset_b"), 1);
             EXPECT_EQ(f.at("gbe_poll_enable"), 1);
         }},
        {"stop --decode: the same bits cleared",
         {"stop", "0x06D9", "--decode", "--json"},
         "",
         0,
         [](const json& d) {
             const json& r = d.at("records").at(0);
             // 0x06D9 with bits 6 and 7 cleared is 0x0619. The port must come through unchanged,
             // since stop may touch no other bits.
             EXPECT_EQ(r.at("value"), 0x0619);
             EXPECT_EQ(r.at("fields").at("gbe_poll_enable"), 0);
             EXPECT_EQ(r.at("fields").at("gbe_port"), 2);
         }},
        {"reset --decode: a reset dump with the whole addresses",
         {"reset", kBoard, "--decode", "--json"},
         "",
         0,
         [](const json& d) {
             EXPECT_TRUE(d.at("header").at("resetDump"));
             ASSERT_EQ(d.at("records").size(), 32u);
             // A record carries 16 bits and the address has 48, so one record alone can't supply
             // this text. The decoder has to gather the address from several records and show it
             // at the first.
             EXPECT_EQ(d.at("records").at(0).at("decoded"), "macdst 00:11:22:33:44:55");
             EXPECT_EQ(d.at("records").at(15).at("fields").at("gbe_port"), 2);
         }},
        {"configure --decode: mailbox commands parsed, with the units they reach",
         {"configure", kBoard, "--decode", "--json"},
         "",
         0,
         [](const json& d) {
             const std::vector<json> masks = withRole(d, "pixel mask");
             ASSERT_EQ(masks.size(), 3u);
             // This is the same mask that the simulate row finds at unit 0, channel 3, where
             // address 0x1A appears as 26. A change to the example board's masks has to be
             // followed in both places.
             const json& m = masks.at(0).at("mailbox");
             EXPECT_EQ(m.at("units"), json::array({0}));
             EXPECT_EQ(m.at("channel"), 3);
             EXPECT_EQ(m.at("command"), "pixel mask");
             EXPECT_EQ(m.at("fields").at("address"), 0x1A);
             EXPECT_EQ(m.at("fields").at("pattern"), 5);
             const std::vector<json> words = withRole(d, "channel control word");
             ASSERT_FALSE(words.empty());
             // The first control word goes to all channels at once with inhb set; the words for
             // single channels come after it.
             EXPECT_TRUE(words.at(0).at("mailbox").at("allChannels"));
             EXPECT_EQ(words.at(0).at("mailbox").at("fields").at("inhb"), 1);
         }},
        {"check of a clean board: no findings, exit 0",
         {"check", kBoard, "--json"},
         "",
         0,
         [](const json& d) {
             EXPECT_EQ(d.at("file"), kBoard);
             EXPECT_EQ(d.at("findings"), json::array());
         }},
        {"check of a mistyped key: the finding's line, column and element, exit 1",
         {"check", "@/mistyped.json", "--json"},
         "",
         1,
         [](const json& d) {
             ASSERT_EQ(d.at("findings").size(), 2u);
             const json& f = d.at("findings").at(0);
             EXPECT_EQ(f.at("line"), 3);
             EXPECT_EQ(f.at("column"), 5);
             EXPECT_EQ(f.at("element"), ".Ingress.Settings.Enabel");
             EXPECT_EQ(f.at("row"), "channel row 1");
             EXPECT_NE(f.at("message").get<std::string>().find("\".Enabel\""), std::string::npos);
             // The PROM is no row of a table: no element.
             EXPECT_TRUE(d.at("findings").at(1).at("element").is_null());
             EXPECT_EQ(d.at("findings").at(1).at("line"), 5);
         }},
        {"simulate: the grid's enabled channels, unit states, registers and mailboxes",
         {"simulate", kBoard, "--json"},
         "",
         0,
         [](const json& d) {
             // The whole list is compared, so a channel enabled by mistake fails as well as a
             // missing one. The page test further down expects the same five channels by number.
             EXPECT_EQ(channelsIn(d, "enabled"),
                       (std::vector<std::string>{"0/0", "0/3", "1/4", "2/7", "2/8"}));
             // After a complete configure sequence no channel may be left without a state.
             EXPECT_EQ(channelsIn(d, "never"), std::vector<std::string>{});
             EXPECT_EQ(d.at("units").at(3).at("state"), "inhibited");
             EXPECT_EQ(d.at("units").at(0).at("channels").at(3).at("masks"),
                       json::parse(R"([{"address": 26, "pattern": 5}])"));
             const json& ctl = registerNamed(d, "egress_ctl");
             EXPECT_EQ(ctl.at("fields").at("gbe_port"), 2);
             EXPECT_EQ(registerNamed(d, "macdst").at("value"), "00:11:22:33:44:55");
             EXPECT_EQ(d.at("mailboxes").size(), 4u);
             EXPECT_EQ(d.at("errors"), json::array());
         }},
        {"simulate of a broken sequence file: its error, exit 1",
         {"simulate", "--sequence", "@/broken.hex", "--json"},
         "",
         1,
         [](const json& d) {
             ASSERT_FALSE(d.at("errors").empty());
             // The file does hold a record for this register, yet it must count as not written: a
             // broken sequence is not applied in part. All 36 channels, 4 units of 9, therefore
             // stay in the state "never".
             EXPECT_FALSE(registerNamed(d, "egress_ctl").at("written"));
             EXPECT_EQ(channelsIn(d, "never").size(), 36u);
         }},
        {"status: the value as value JSON",
         {"status", "Tarvo01.Ingress.Temperature", "--datapoints", kExamples + "/datapoints.json",
          "--json"},
         "",
         0,
         [](const json& d) { EXPECT_EQ(d, 41.75); }},
        {"explain: the value field by field",
         {"explain", "egress_ctl", "0x06D9", "--json"},
         "",
         0,
         [](const json& d) {
             EXPECT_EQ(d.at("register"), 15);
             EXPECT_EQ(d.at("value"), 0x06D9);
         }},
        {"keys: every settings key",
         {"keys", "--json"},
         "",
         0,
         [](const json& d) {
             ASSERT_TRUE(d.is_array());
             EXPECT_FALSE(d.empty());
         }},
    };
    for (const JsonRow& row : rows) {
        const std::vector<std::string> args = hosttest::at(row.args, dir.path());
        SCOPED_TRACE(std::string(row.what) + ": " + commandLine(args));
        // Rows that read nothing pass an empty string as standard input. The status is checked
        // without stopping, so that a wrong status still shows what the document held.
        const Result r = runTarvo(args, row.input);
        EXPECT_EQ(r.status, row.status) << r.err;
        json doc;
        // parse throws on text before or after the document, so this also proves that standard
        // output holds a single document. The variable is declared outside because the macro runs
        // its statement in a block of its own. A failure here ends the test, rows that follow
        // included.
        ASSERT_NO_THROW(doc = json::parse(r.out)) << r.out;
        row.check(doc);
    }
}

// The decoded records of --json are the rows of the text form: the same records, each row
// ending in the record's "decoded" text.
TEST(HostJson, DecodedRecordsAreTheRowsOfTheTextForm) {
    // Both runs use the same board and differ in --json alone, so row i of the text can be held
    // against record i of the document.
    const Result text = runTarvo({"configure", kBoard, "--decode", "-q"});
    const Result doc = runTarvo({"configure", kBoard, "--decode", "--json", "-q"});
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(doc.status, 0) << doc.err;
    std::istringstream in(text.out);
    std::string hex, header, titles;
    // Three lines come before the rows: the hex line, the header and the column titles. They must
    // be taken off here, or the rows and records below would be out of step.
    std::getline(in, hex);
    std::getline(in, header);
    std::getline(in, titles);
    const json d = json::parse(doc.out);
    EXPECT_EQ(d.at("hex"), hex);
    std::size_t i = 0;
    for (std::string line; std::getline(in, line); ++i) {
        // Stops at a text row that has no record, before at(i) would throw.
        ASSERT_LT(i, d.at("records").size()) << line;
        const json& r = d.at("records").at(i);
        SCOPED_TRACE(line);
        const std::string decoded = r.at("decoded");
        // Compares the end of the row, so the columns before it may change their width. A row
        // shorter than the decoded text would wrap the unsigned difference, and substr would
        // throw.
        EXPECT_EQ(line.substr(line.size() - decoded.size()), decoded);
        // The spaces on both sides make the name match as a column of its own and not as part of a
        // longer name.
        EXPECT_NE(line.find("  " + r.at("name").get<std::string>() + " "), std::string::npos);
    }
    // The loop alone would accept text with too few rows. Here i is the number of rows read, which
    // must equal the number of records.
    EXPECT_EQ(i, d.at("records").size());
}

// Warnings stay on standard error with --json; --strict and -q act as without it.
TEST(HostJson, WarningsStayOnStandardErrorAndStrictAndQuietStillWork) {
    TempDir dir;
    const std::string board = dir.write("mistyped.json", kMistypedBoard);
    // The mistyped board is still configured with status 0, since without --strict its faults are
    // warnings. The position 3:5 is the one that check reports for the same row.
    const Result warned = runTarvo({"configure", board, "--json", "--decode"});
    EXPECT_EQ(warned.status, 0) << warned.err;
    EXPECT_NE(warned.err.find("tarvo: warning: " + board + ":3:5: channel row 1: "),
              std::string::npos)
        << warned.err;
    // accept is true for exactly one valid document, so a warning that strayed into standard
    // output would fail here.
    EXPECT_TRUE(json::accept(warned.out)) << warned.out;

    // The same board with --strict: the warnings now stop the run, and no part of a document may
    // be printed.
    const Result strict = runTarvo({"configure", board, "--json", "--strict"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out, "");

    const Result quiet = runTarvo({"reset", kBoard, "--json", "-q"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_TRUE(json::accept(quiet.out)) << quiet.out;
}

// --json owns standard output: a FILE of --out or --html is written as well, and - for either
// is refused before anything is written.
TEST(HostJson, FilesAreWrittenBesideTheDocumentAndDashIsRefused) {
    TempDir dir;
    const Result withOut = runTarvo({"start", "0x0123", "--json", "--out", dir.path() + "/s.bin"});
    ASSERT_EQ(withOut.status, 0) << withOut.err;
    // The file holds raw bytes and the document holds hex text, so the file is turned into hex
    // before the two are compared.
    EXPECT_EQ(json::parse(withOut.out).at("hex"), hosttest::hexOf(dir.read("s.bin")));

    const Result withPage =
        runTarvo({"simulate", kBoard, "--json", "--html", dir.path() + "/board.html"});
    ASSERT_EQ(withPage.status, 0) << withPage.err;
    EXPECT_NE(dir.read("board.html").find("<html"), std::string::npos);
    EXPECT_EQ(channelsIn(json::parse(withPage.out), "enabled").size(), 5u);

    struct Refused {
        std::vector<std::string> args;
        std::string message;
    };
    // Both verbs that take --out must give the same words, and --html has a message of its own
    // because the remedy differs: a file name instead of leaving out --json.
    const std::vector<Refused> refused = {
        {{"start", "0", "--json", "--out", "-"},
         "tarvo: --out - writes the raw bytes to standard output; give it without --json.\n"},
        {{"configure", kBoard, "--decode", "--json", "--out", "-"},
         "tarvo: --out - writes the raw bytes to standard output; give it without --json.\n"},
        {{"simulate", kBoard, "--json", "--html", "-"},
         "tarvo: --json writes its document to standard output; give --html a FILE, not -.\n"},
    };
    for (const Refused& row : refused) {
        SCOPED_TRACE(commandLine(row.args));
        const Result r = runTarvo(row.args);
        // Status 2 stands for options that can't be combined, apart from the 1 for findings in the
        // input. With standard output empty as well, a script can't take a refused call for a
        // result.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(hosttest::messages(r), row.message);
    }
}

}  // namespace
