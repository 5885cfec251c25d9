// Checks of board files: one finding per problem, with the row that causes it; none when clean.
#include "host/model/Check.hxx"

#include <gtest/gtest.h>

#include <functional>

#include "tests/hostmods/SequenceData.hxx"

namespace {

using host::BoardFile;

// Tests checkBoard, which turns a board's tables into findings, and configureRecordCount, which
// tells how many records the configure sequence takes. The add helpers append rows numbered from
// 1, as findings name them, and cleanBoard uses them to build a board without findings. The table
// test changes a fresh clean board for each case and compares the one finding, or none, with the
// expected place and text. Its cases rely on the order and number of cleanBoard's rows, so a row
// added there shifts the expected row numbers.
void addSettings(std::vector<host::SettingsRow>& rows, const std::string& element,
                 const std::string& value, const std::string& format) {
    host::SettingsRow r;
    r.element = element;
    r.value = value;
    r.format = format;
    // Marks the format as one the row states itself, even when it is the plain "%s", since several
    // cases expect a finding that quotes the format.
    r.formatGiven = true;
    // The number is taken before push_back, so it already counts this row: after the clean board's
    // 3 channel rows the next one gets 4, which the cases expect as "channel row 4".
    r.index = rows.size() + 1;
    rows.push_back(r);
}

// Appends a row without looking for an earlier one of the same channel, so a case can give ".0_3"
// twice on purpose.
void addEnable(BoardFile& b, const std::string& element, bool value) {
    // The braces fill element, value and row number in that order. The number is worked out before
    // the row goes in, so a row added to the clean board's 2 enables is number 3.
    b.enables.push_back({element, value, b.enables.size() + 1});
}

// All texts land in a single mask row and share its number. The 72 texts of manyMasks are thus one
// row, though each valid text costs records of its own.
void addMasks(BoardFile& b, std::vector<std::string> masks) {
    // The vector comes in by value and is moved on, so a caller's own vector stays whole; two
    // cases below pass the same manyMasks.
    b.masks.push_back({".Ingress.Masks", std::move(masks), b.masks.size() + 1});
}

// A board on which every row means what it seems to: 3 channel rows, 4 egress rows, 2 enable
// rows, one mask row with two texts, the PROM of the reset example.
BoardFile cleanBoard() {
    // The mode is left as BoardFile starts it, which gives no finding; the mode cases set it
    // themselves.
    BoardFile b;
    // findingFile takes the place's first part from this path, so the expected places in the table
    // begin with "board.json: ".
    b.path = "board.json";
    addSettings(b.channel, ".Ingress.Settings.Enable", "TRUE", "%s");
    addSettings(b.channel, ".Ingress.Settings.MaskMode", "NAND", "%s");
    // A width of 7 leaves room for the 5 letters of FALSE. A "%3s" case in the table shows the
    // other side: only "FAL" is read, and that counts as TRUE.
    addSettings(b.channel, ".Ingress.Settings.ZeroSuppress", "FALSE", "%7s");
    // Cases change these rows by index: egress[0] is the event count, egress[1] the throttle pair
    // and egress[2] the port. Moving a row here would make them change the wrong key.
    addSettings(b.egress, ".Egress.MepEventCount", "4", "%hu");
    // This key needs two values, so the format needs two conversions and the value two words.
    // Cases take away one or the other and expect different advice for each.
    addSettings(b.egress, ".Egress.TfcThrottleEnables", "TRUE FALSE", "%s %s");
    addSettings(b.egress, ".Egress.GbeStaticPortNumber", "3", "%hu");
    addSettings(b.egress, ".Egress.MepStaticDestination", "TRUE", "%s");
    addEnable(b, ".0_3", true);
    // Text after the ingress and channel numbers is accepted, as here for ingress 2, channel 7.
    // Text before them is not: ".Enable.3_8" in the table names no channel.
    addEnable(b, ".2_7.Enable", true);
    // The fields are ingress, channel, address and pattern, the last two in hex with or without
    // 0x. The second text sits on three upper limits at once: channel 8 of 0 to 8, address 0x7FF
    // in 11 bits and pattern 0xF in 4 bits.
    addMasks(b, {"0 3 1a 5", "2 8 0x7FF F"});
    // These are 36 byte values, the length the check asks for. They are held in a type wider than
    // a byte, so cases can store 256 or -1 in one of them.
    b.prom = hostdata::resetExampleProm();
    b.hasProm = true;
    return b;
}

TEST(Check, CleanBoardHasNoFindings) {
    // Each finding is reported as a failure with its row and message, which tells more than a
    // wrong count would. A fault here also upsets the table test, whose cases start from the same
    // board.
    const std::vector<host::Finding> f = host::checkBoard(cleanBoard());
    for (const host::Finding& x : f)
        ADD_FAILURE() << x.row << ": " << x.message;
    // The fixed part is 29 records, each enabled channel adds 2 and each valid mask text adds 3.
    // With two of both that is 29 + 4 + 6 = 39.
    EXPECT_EQ(host::configureRecordCount(cleanBoard()), 29u + 2 * 2 + 3 * 2);
}

TEST(Check, EachProblemGivesOneFindingAtItsRow) {
    // One case of the table. An empty place means that no finding may appear, and the message is
    // then empty too and is not compared.
    struct Row {
        // std::function lets lambdas written in the table and those returned by the helpers below,
        // which carry their own strings, share one column.
        std::function<void(BoardFile&)> change;
        const char* where;  // empty: no finding
        const char* message;
        // Printed with a failure of the case, so it must be enough to find the case among others
        // with nearly the same message.
        const char* why;
    };
    auto channel = [](std::string e, std::string v, std::string f = "%s") {
        // Captures by copy because the change runs later, in the loop, when the helper's
        // parameters are gone; references would dangle. The row it adds is channel row 4.
        return [=](BoardFile& b) { addSettings(b.channel, e, v, f); };
    };
    auto egress = [](std::string e, std::string v, std::string f = "%s") {
        // The clean board has 4 egress rows, so a row added this way is egress row 5.
        return [=](BoardFile& b) { addSettings(b.egress, e, v, f); };
    };
    // A repeated channel is reported at the later row and names the earlier one: adding ".0_3"
    // gives enable row 3, which overrides enable row 1.
    auto enable = [](std::string e, bool v) { return [=](BoardFile& b) { addEnable(b, e, v); }; };
    // Wraps one text in a row of its own, which becomes mask row 2 after the clean board's single
    // mask row.
    auto mask = [](std::string t) { return [=](BoardFile& b) { addMasks(b, {t}); }; };
    // With the clean board's two enables and two masks: 29 + 2 x 2 + 3 x 74 = 255 records.
    const std::vector<std::string> manyMasks(72, "1 1 10 1");

    // Many expected numbers are what remains in a type's low bits. Stored by %d, 4294967299 is
    // 4294967296 + 3, so ingress 3, and -4294967289 + 4294967296 is channel 7. Stored by %hu,
    // 70000 - 65536 is 4464, and 65539 - 65536 is 3, reported as a cut number because 3 alone
    // would pass as a port. Port 5 is binary 101, whose 2 low bits give 1. Mask address 0x10001
    // keeps 0x001 in 11 bits.
    const Row rows[] = {
        {channel(".Ingress.Settings.Enabel", "TRUE"), "board.json: channel row 4",
         "key \".Enabel\" matches no channel key, so the row changes nothing (did you mean "
         ".Enable?)",
         "a typo gets the nearest key"},
        {channel(".Ingress.Settings.Bogus", "TRUE"), "board.json: channel row 4",
         "key \".Bogus\" matches no channel key, so the row changes nothing (tarvo keys lists "
         "the keys)",
         "a key near none points at the list"},
        {channel(".Ingress.Settings.enable", "TRUE"), "board.json: channel row 4",
         "key \".enable\" matches no channel key: letter case counts, so it is not \".Enable\", "
         "and the row changes nothing: write \".Enable\"",
         "wrong letter case"},
        {channel(".Ingress.Settings.EnableX", "TRUE"), "board.json: channel row 4",
         "key \".EnableX\" matches no channel key, so the row changes nothing (did you mean "
         ".Enable?)",
         "characters after a key"},
        {channel(".Egress.AliceMode", "TRUE"), "board.json: channel row 4",
         "key \".AliceMode\" is an egress key and matches no channel key, so the row changes "
         "nothing: move the row to \"egress\"",
         "an egress key in the channel table"},
        {egress(".Ingress.Settings.Enable", "TRUE"), "board.json: egress row 5",
         "key \".Enable\" is a channel key and matches no egress key, so the row changes nothing: "
         "move the row to \"channel\"",
         "a channel key in the egress table"},
        {egress(".Egress.MepEventcount", "4", "%hu"), "board.json: egress row 5",
         "key \".MepEventcount\" matches no egress key: letter case counts, so it is not "
         "\".MepEventCount\", and the row changes nothing: write \".MepEventCount\"",
         "egress key in the wrong case"},
        {channel("Enable", "TRUE"), "board.json: channel row 4",
         "element \"Enable\" has no '.', so it matches no channel key and the row changes nothing",
         "an element without a dot"},
        {channel(".Ingress.Settings.Alice", "false"), "board.json: channel row 4",
         "\".Alice\" reads \"false\" as its value from \"false\", which is not exactly \"TRUE\" or "
         "\"FALSE\" and so counts as TRUE: write \"TRUE\" or \"FALSE\"",
         "lower-case false counts as true"},
        {channel(".Ingress.Settings.SuppressHeaders", "FALSE", "%3s"), "board.json: channel row 4",
         "\".SuppressHeaders\" reads \"FAL\" as its value from \"FALSE\", which is not exactly "
         "\"TRUE\" or \"FALSE\" and so counts as TRUE: write \"TRUE\" or \"FALSE\"",
         "the format's width cuts FALSE short"},
        {egress(".Egress.AliceMode", "FALSE_ALL"), "board.json: egress row 5",
         "\".AliceMode\" reads \"FALSE_A\" as its value from \"FALSE_ALL\", which is not exactly "
         "\"TRUE\" or \"FALSE\" and so counts as TRUE: write \"TRUE\" or \"FALSE\"",
         "a long text reaches the test as its first 7 characters"},
        {[](BoardFile& b) { b.egress[1].value = "TRUE no"; }, "board.json: egress row 2",
         "\".TfcThrottleEnables\" reads \"no\" as its second value from \"TRUE no\", which is not "
         "exactly \"TRUE\" or \"FALSE\" and so counts as TRUE: write \"TRUE\" or \"FALSE\"",
         "the second of two values"},
        {[](BoardFile& b) { b.channel[1].value = "nand"; }, "board.json: channel row 2",
         "\".MaskMode\" reads \"nand\" from \"nand\", which is not \"NAND\" (letter case counts), "
         "so mask_mode is set as for any other mode: write \"NAND\" for the NAND mode",
         "NAND in the wrong case"},
        {[](BoardFile& b) { b.channel[1].value = "OR"; }, "", "",
         "another mode name means what it says"},
        {[](BoardFile& b) { b.channel[1].value = "NANDS"; }, "", "",
         "a name that only begins with NAND is just another name"},
        {[](BoardFile& b) { b.egress[0].value = "four"; }, "board.json: egress row 1",
         "the format \"%hu\" reads 0 of the 1 value that \".MepEventCount\" needs from \"four\": "
         "write a number from 0 to 65535",
         "a number the format cannot read"},
        {[](BoardFile& b) { b.egress[1].format = "%s"; }, "board.json: egress row 2",
         "the format \"%s\" reads 1 of the 2 values that \".TfcThrottleEnables\" needs from "
         "\"TRUE FALSE\": write the format \"%s %s\", or leave \"format\" out",
         "a format with one conversion for a key of two values"},
        {[](BoardFile& b) { b.egress[1].value = "TRUE"; }, "board.json: egress row 2",
         "the format \"%s %s\" reads 1 of the 2 values that \".TfcThrottleEnables\" needs from "
         "\"TRUE\": write two values, such as \"TRUE FALSE\"",
         "two values needed, one given"},
        {[](BoardFile& b) { b.channel[0].format = "%d"; }, "board.json: channel row 1",
         "the format \"%d\" reads 0 of the 1 value that \".Enable\" needs from \"TRUE\": "
         "write the format \"%s\", or leave \"format\" out",
         "a numeric format for a truth value"},
        {channel(".Ingress.Settings.Enable", "FALSE"), "board.json: channel row 4",
         "key \".Enable\" is set again: this row overrides channel row 1", "a later row overrides"},
        {egress(".Other.MepEventCount", "5", "%hu"), "board.json: egress row 5",
         "key \".MepEventCount\" is set again: this row overrides egress row 1",
         "the same key under another path"},
        {enable(".0_3", true), "board.json: enable row 3",
         "ingress 0, channel 3 is set again: this row overrides enable row 1",
         "an enable row given twice"},
        {enable(".0_3", false), "board.json: enable row 3",
         "ingress 0, channel 3 is set again: this row overrides enable row 1, though ingress 0 "
         "stays released by the earlier row",
         "disabling again leaves the unit released"},
        {enable(".4_0", true), "board.json: enable row 3",
         "element \".4_0\" names ingress 4, channel 0, outside the 4 x 9 matrix, so the row is "
         "ignored",
         "ingress one past the last"},
        {enable(".0_9", true), "board.json: enable row 3",
         "element \".0_9\" names ingress 0, channel 9, outside the 4 x 9 matrix, so the row is "
         "ignored",
         "channel one past the last"},
        {enable(".-1_2", true), "board.json: enable row 3",
         "element \".-1_2\" names ingress -1, channel 2, outside the 4 x 9 matrix, so the row is "
         "ignored",
         "a negative ingress"},
        {enable(".3_8", true), "", "", "the last channel of the matrix"},
        {enable(".4294967299_3", true), "board.json: enable row 3",
         "element \".4294967299_3\" names ingress 3, channel 3 only because 4294967299 does not "
         "fit in a C int and is stored as its low 32 bits",
         "an ingress number that wraps into the matrix as %d stores it"},
        {enable(".1_-4294967289", true), "board.json: enable row 3",
         "element \".1_-4294967289\" names ingress 1, channel 7 only because -4294967289 does "
         "not fit in a C int and is stored as its low 32 bits",
         "a negative channel number that wraps into the matrix"},
        {enable(".2147483647_3", true), "board.json: enable row 3",
         "element \".2147483647_3\" names ingress 2147483647, channel 3, outside the 4 x 9 "
         "matrix, so the row is ignored",
         "the largest int does not wrap"},
        {mask("3 4294967297 1 1"), "board.json: mask row 2",
         "mask text \"3 4294967297 1 1\" names ingress 3, channel 1 only because 4294967297 "
         "does not fit in a C int and is stored as its low 32 bits",
         "a mask channel that wraps into the matrix"},
        {enable(".Enable.3_8", true), "board.json: enable row 3",
         "element \".Enable.3_8\" names no channel (it must begin with \".I_C\", such as "
         "\".2_7\"), so the row is ignored",
         "a deeper path names no channel"},
        {enable("3_8", true), "board.json: enable row 3",
         "element \"3_8\" names no channel (it must begin with \".I_C\", such as \".2_7\"), so "
         "the row is ignored",
         "no leading dot"},
        {mask("1 2 10"), "board.json: mask row 2",
         "mask text \"1 2 10\" reads as 3 of the 4 fields (ingress, channel, address, mask), so it "
         "is ignored",
         "three fields"},
        {mask("1 9 10 1"), "board.json: mask row 2",
         "mask text \"1 9 10 1\" names ingress 1, channel 9, outside the 4 x 9 matrix, so it is "
         "ignored",
         "a mask outside the matrix"},
        {mask("0 0 800 1"), "board.json: mask row 2",
         "mask text \"0 0 800 1\": address 0x800 is wider than 11 bits, so the board gets address "
         "0x000",
         "address one past 11 bits"},
        {mask("0 0 10001 1"), "board.json: mask row 2",
         "mask text \"0 0 10001 1\": address 0x10001 is wider than 11 bits, so the board gets "
         "address 0x001",
         "an address beyond 16 bits, which the 16-bit reading alone would hide"},
        {mask("0 0 7ff 1f"), "board.json: mask row 2",
         "mask text \"0 0 7ff 1f\": pattern 0x1F is wider than 4 bits, so the board gets pattern "
         "0xF",
         "pattern one bit too wide, largest address"},
        {mask("3 1 a b c"), "", "", "text after the fourth field is ignored, as the library does"},
        {[](BoardFile& b) { b.egress[2].value = "5"; }, "board.json: egress row 3",
         "\".GbeStaticPortNumber\" reads port 5, above 3: the board takes its 2 low bits, port 1; "
         "write a port from 0 to 3",
         "port out of range"},
        {[](BoardFile& b) { b.egress[0].value = "70000"; }, "board.json: egress row 1",
         "\".MepEventCount\" reads 70000 from \"70000\", which the format \"%hu\" cuts to 16 "
         "bits: the board gets 4464; write a number from 0 to 65535",
         "an event count that %hu narrows to 16 bits"},
        {[](BoardFile& b) { b.egress[0].value = "65535"; }, "", "",
         "the largest 16-bit event count is sound"},
        {[](BoardFile& b) {
             // 466 fits in 16 bits, so only the format is at fault: one byte keeps 466 - 256 =
             // 210. The expected advice is therefore a wider format, not another number.
             b.egress[0].value = "466";
             b.egress[0].format = "%hhu";
         },
         "board.json: egress row 1",
         "\".MepEventCount\" reads 466 from \"466\", which the format \"%hhu\" cuts to 8 bits: "
         "the board gets 210; write the format \"%hu\"",
         "%hhu keeps 8 bits, not 16"},
        {[](BoardFile& b) {
             // The limit follows the width of the row's own format, so 255 passes under %hhu as
             // 65535 does under %hu in an earlier case.
             b.egress[0].value = "255";
             b.egress[0].format = "%hhu";
         },
         "", "", "the largest 8-bit count is sound"},
        {[](BoardFile& b) { b.egress[0].value = "18446744073709551615"; },
         "board.json: egress row 1",
         "\".MepEventCount\" reads 18446744073709551615 from \"18446744073709551615\", which the "
         "format \"%hu\" cuts to 16 bits: the board gets 65535; write a number from 0 to 65535",
         "a number beyond 32 bits is shown as written, not as the -1 its low bits make"},
        {[](BoardFile& b) {
             // The value repeats the "n=" of the format, since a scan must match that plain text
             // before it reaches the conversion. The message quotes the whole value but gives
             // 70000 as the number read.
             b.egress[0].value = "n=70000";
             b.egress[0].format = "n=%hu";
         },
         "board.json: egress row 1",
         "\".MepEventCount\" reads 70000 from \"n=70000\", which the format \"n=%hu\" cuts to 16 "
         "bits: the board gets 4464; write a number from 0 to 65535",
         "a format with text before its conversion"},
        {[](BoardFile& b) { b.mode = "\talice\n"; }, "board.json: mode",
         "mode \"\\x09alice\\n\" is not exactly \"ALICE\", so the board is configured without "
         "ALICE mode: write \"ALICE\" for ALICE mode",
         "a mode between a tab and a line break: shown escaped on one line"},
        {[](BoardFile& b) { b.egress[2].value = "65539"; }, "board.json: egress row 3",
         "\".GbeStaticPortNumber\" reads 65539 from \"65539\", which the format \"%hu\" cuts "
         "to 16 bits: the board gets 3; write a number from 0 to 65535",
         "a port that %hu narrows to 3 is no sound port 3"},
        {[](BoardFile& b) { b.egress[0].value = "-1"; }, "board.json: egress row 1",
         "\".MepEventCount\" reads -1 from \"-1\", which the format \"%hu\" cuts to 16 bits: "
         "the board gets 65535; write a number from 0 to 65535",
         "a negative count that %hu turns into 65535"},
        {[&](BoardFile& b) { addMasks(b, manyMasks); }, "", "",
         "exactly 255 records is still sound"},
        {[&](BoardFile& b) {
             // With the clean board's 2 masks these 72 make 74, so the count stands at exactly
             // 255, which the case before shows to be accepted.
             addMasks(b, manyMasks);
             // The 75th mask adds 3 records and brings the count to 258. No single row is to
             // blame, so the expected place is the configure sequence instead of a mask row.
             addMasks(b, {"0 0 1 1"});
         },
         "board.json: configure sequence",
         "the configure sequence would hold 258 records, more than the 255 that its one-byte "
         "count can express, so the library refuses to build it",
         "one mask too many"},
        {[](BoardFile& b) { b.prom.pop_back(); }, "board.json: prom",
         "the PROM holds 35 bytes, not 36, so the library refuses the reset sequence",
         "a PROM one byte short"},
        {[](BoardFile& b) { b.prom[7] = 256; }, "board.json: prom byte 7",
         "PROM byte 7 is 256, outside 0 to 255", "a byte one past 255"},
        {[](BoardFile& b) { b.prom[0] = -1; }, "board.json: prom byte 0",
         "PROM byte 0 is -1, outside 0 to 255", "a negative byte"},
        {[](BoardFile& b) {
             // The bytes and the flag change together. The flag is what tells a PROM that was not
             // given from one of the wrong length, such as the 35-byte case above.
             b.prom.clear();
             b.hasProm = false;
         },
         "", "", "no PROM given is not a fault of the file"},
        {[](BoardFile& b) { b.mode = "alice"; }, "board.json: mode",
         "mode \"alice\" is not exactly \"ALICE\", so the board is configured without ALICE mode: "
         "write \"ALICE\" for ALICE mode",
         "the mode in lower case"},
        {[](BoardFile& b) { b.mode = "ALICE "; }, "board.json: mode",
         "mode \"ALICE \" is not exactly \"ALICE\", so the board is configured without ALICE mode: "
         "write \"ALICE\" for ALICE mode",
         "the mode with a trailing blank"},
        {[](BoardFile& b) {
             // Spelled exactly, so the mode itself gives no finding, unlike "alice" or "ALICE "
             // above. The finding comes from the mode and the table row together.
             b.mode = "ALICE";
             // FALSE is a well-formed value here, so the clash with the mode is all there is to
             // report. It is placed at the row, the setting that has no effect.
             addSettings(b.channel, ".Ingress.Settings.Alice", "FALSE", "%s");
         },
         "board.json: channel row 4",
         "mode \"ALICE\" sets the bit of \".Alice\" whatever the table says, so the value "
         "\"FALSE\" has no effect",
         "ALICE mode overrides the table"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        // A new board for each case keeps one change from leaking into the next, which would add
        // findings and shift row numbers.
        BoardFile b = cleanBoard();
        r.change(b);
        const std::vector<host::Finding> f = host::checkBoard(b);
        // A case without a place expects silence. Whatever was found is listed, and the loop moves
        // on before the code below reads a first finding that should not exist.
        if (*r.where == '\0') {
            for (const host::Finding& x : f)
                ADD_FAILURE() << x.row << ": " << x.message;
            continue;
        }
        // Exactly one finding is required, so a change that sets off a second, related message
        // fails too. The check is fatal because the next lines read f[0]; a failure here ends the
        // whole test, and later cases do not run.
        ASSERT_EQ(f.size(), 1u) << (f.empty() ? "" : f[0].message);
        // The finding holds only the row part, such as "egress row 1", so the file part is put in
        // front to match the full place in the table.
        EXPECT_EQ(host::findingFile(b) + ": " + f[0].row, r.where);
        EXPECT_EQ(f[0].message, r.message);
    }
}

// Starts from the clean board's 39 records and adds rows of which only some count, to show that
// the count follows what takes effect and not the number of rows.
TEST(Check, RecordCountFollowsTheRowsAsTheLibraryReadsThem) {
    BoardFile b = cleanBoard();
    addEnable(b, ".0_3", false);                     // later row disables again: not counted
    addEnable(b, ".1_4", true);                      // counted
    addEnable(b, ".4_0", true);                      // outside: not counted
    addMasks(b, {"1 2 10", "1 2 10 3", "9 0 1 1"});  // only the second is valid
    // Enabled channels are 2_7 and 1_4, as 0_3 was switched off again and 4_0 lies outside. Valid
    // masks are the clean board's two and "1 2 10 3". That gives 29 + 4 + 9 = 42.
    EXPECT_EQ(host::configureRecordCount(b), 29u + 2 * 2 + 3 * 3);
    // Without a path the place needs another first part. The rows added above already cause
    // findings, so there is one to look at.
    b.path.clear();
    const std::vector<host::Finding> f = host::checkBoard(b);
    // Fatal, because f[0] is read next and must exist.
    ASSERT_FALSE(f.empty());
    const std::string where = host::findingFile(b) + ": " + f[0].row;
    // rfind with start position 0 can match only at the very beginning, so this is a test of the
    // prefix.
    EXPECT_EQ(where.rfind("board: ", 0), 0u) << where;  // no path: "board"
}

// Texts of any size and bytes reach a finding escaped and cut, so that it stays one short line.
TEST(Check, FindingsShowInputTextsOnOneShortLine) {
    // Unlike the cases of the test above, these fix neither the text nor the number of findings,
    // only the limits that each message must keep.
    struct Row {
        const char* why;
        std::function<void(BoardFile&)> change;
    } rows[] = {{"a number of a million digits",
                 [](BoardFile& b) { b.egress[0].value = std::string(1'000'000, '9'); }},
                {"a value and format of a megabyte",
                 [](BoardFile& b) {
                     // No number can be read from this value, so the finding has reason to quote
                     // value and format together, both of them huge.
                     b.egress[0].value = std::string(1'000'000, 'x');
                     // A line break takes two characters once escaped as \n, so a cut made before
                     // escaping could still let the message grow to twice its length.
                     b.egress[0].format = "%hu" + std::string(1'000'000, '\n');
                 }},
                {"a mask text of control characters",
                 [](BoardFile& b) { addMasks(b, {std::string(100'000, '\x1b')}); }},
                {"an element of a megabyte",
                 [](BoardFile& b) { addEnable(b, "." + std::string(1'000'000, '\r'), true); }}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        BoardFile b = cleanBoard();
        r.change(b);
        const std::vector<host::Finding> f = host::checkBoard(b);
        // Without this the loop below would pass on an empty list and prove nothing.
        ASSERT_FALSE(f.empty());
        for (const host::Finding& x : f) {
            // The limit covers the whole message, with its fixed wording and all quoted texts. The
            // failure output is cut as well, so that a broken limit does not print a megabyte.
            EXPECT_LT(x.message.size(), 400u) << x.message.substr(0, 400);
            const bool control = std::any_of(x.message.begin(), x.message.end(), [](char c) {
                // The cast matters where char is signed: bytes from 0x80 up would be negative,
                // compare as less than 0x20 and pass for control characters. Delete, 0x7F, lies
                // outside that range and is tested by itself.
                return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
            });
            EXPECT_FALSE(control) << x.message.substr(0, 400);
        }
    }
}

}  // namespace
