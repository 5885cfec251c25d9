// The mailbox codec, the one reader of records and the configure steps: the words of each
// command, the roles and events records are read as, and configure records read back as a plan.
#include "seq/MailboxCodec.hxx"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "seq/ConfigurePlan.hxx"
#include "seq/SequenceReader.hxx"

namespace {

using tarvo::mailbox::Parser;
using tarvo::mailbox::Role;

// Checks the mailbox path from both ends: commands are encoded to words and parsed back, register
// writes become events, and a configure plan is written as records and recognised again. The
// tables compare mostly against text made by words, roleName, EventLog and recordsText, so a
// failure shows the whole sequence. recordsOf builds the records for the reader tests and the plan
// tests alike. Parser and SequenceReader carry state from one word or record to the next, so input
// order matters and a row needs its own instance.
std::string words(const std::vector<std::uint16_t>& w) {
    std::string out;
    for (std::uint16_t v : w) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", v);
        out += buf;
    }
    return out;
}

// Brings the encoders' arrays, two words for a channel control and three for one pixel mask, to
// one type that a table row can hold.
template <std::size_t N>
std::vector<std::uint16_t> vec(const std::array<std::uint16_t, N>& a) {
    return {a.begin(), a.end()};
}

TEST(MailboxCodec, CommandsEncodeToTheirWords) {
    namespace mb = tarvo::mailbox;
    struct Row {
        const char* what;
        std::vector<std::uint16_t> got;
        const char* expected;
    };
    const Row rows[] = {
        {"broadcast control word", vec(mb::channelControl(mb::kAllChannels, 0x0023)), "F000 0023"},
        {"one channel, inhibit clear", vec(mb::channelControl(3, 0x0000)), "3000 0000"},
        {"mask 0 3 1a 5", vec(mb::pixelMask(3, 0x1A, 0x5)), "3001 01A5 8000"},
        {"largest address and pattern", vec(mb::pixelMask(8, 0x7FF, 0xF)), "8001 7FFF 8000"},
        // wider values keep their low bits only: 0x800 none of them, 0x1F four
        {"address and pattern cut", vec(mb::pixelMask(0, 0x800, 0x1F)), "0001 000F 8000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(words(r.got), r.expected);
    }
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// Role gains one.
const char* roleName(Role r) {
    switch (r) {
        case Role::ChannelControlCommand:
            return "ctl-cmd";
        case Role::ChannelWord:
            return "ctl-word";
        case Role::PixelMaskCommand:
            return "mask-cmd";
        case Role::MaskData:
            return "mask";
        case Role::MaskEnd:
            return "end";
        case Role::UnknownCommand:
            return "unknown";
        case Role::AfterUnknown:
            return "after-unknown";
    }
    return "?";
}

// Feeds each row word by word into one parser, because a word's role depends on what came before:
// 0x1001 is a control word after 0xF000 but a mask command at the start of a delivery.
TEST(MailboxCodec, ParserReadsWordsAsCommands) {
    struct Row {
        const char* what;
        std::vector<std::uint16_t> words;
        const char* roles;
        // A channel control closes by itself after its one word, while a mask command stays open
        // until a word with the top bit set. After an unknown command nothing counts as open.
        bool inCommand;  // the last word leaves a command open
    };
    const Row rows[] = {
        {"a control word that looks like a command is read as the word",
         {0xF000, 0x1001, 0x3000, 0x0000},
         "ctl-cmd ctl-word ctl-cmd ctl-word",
         false},
        {"several masks before the end; a command follows",
         {0x3001, 0x01A5, 0x0103, 0x8000, 0x2000},
         "mask-cmd mask mask end ctl-cmd",
         true},
        {"a terminator with address bits still ends the masks",
         {0x1001, 0x8010, 0x1001},
         "mask-cmd end mask-cmd",
         true},
        {"a mask command without masks", {0x0001, 0x8000}, "mask-cmd end", false},
        {"an unknown type hides everything after it",
         {0x0002, 0xF000, 0x0001},
         "unknown after-unknown after-unknown",
         false},
        {"a delivery that ends inside a channel control command", {0x4000}, "ctl-cmd", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Parser p;
        std::string roles;
        for (std::uint16_t w : r.words) {
            if (!roles.empty())
                roles += ' ';
            roles += roleName(p.next(w).role);
        }
        EXPECT_EQ(roles, r.roles);
        EXPECT_EQ(p.inCommand(), r.inCommand);
    }
}

TEST(MailboxCodec, ParsedWordsCarryTheirFields) {
    Parser p;
    // The top four bits are the channel and the low ten the type: 0x3C01 splits into 3, the
    // reserved bits 0x0C00 and type 1.
    const auto cmd = p.next(0x3C01);  // pixel mask, channel 3, reserved bits 10 and 11 set
    EXPECT_EQ(cmd.role, Role::PixelMaskCommand);
    EXPECT_EQ(cmd.channel, 3u);
    EXPECT_EQ(cmd.reserved, 0x0C00);
    // With bit 15 clear this is a mask: 0x7FF5 shifted right by four gives address 0x7FF, and the
    // low four bits give pattern 5. The channel comes from the command, as the mask word has no
    // room for it.
    const auto mask = p.next(0x7FF5);
    EXPECT_EQ(mask.role, Role::MaskData);
    EXPECT_EQ(mask.channel, 3u);
    EXPECT_EQ(mask.address, 0x7FFu);
    EXPECT_EQ(mask.pattern, 0x5u);
    // The mask has not closed the command, and the command word is kept whole, with its reserved
    // bits.
    EXPECT_EQ(p.openCommand(), 0x3C01);
    const auto ctl = Parser().next(0xF3FF);  // type 1023: unknown, every channel
    EXPECT_EQ(ctl.role, Role::UnknownCommand);
    EXPECT_EQ(ctl.type, 1023u);
    EXPECT_EQ(ctl.channel, 15u);
    // A unit has the channels 0 to 8, so 9 is the first number that addresses nothing, while 15
    // addresses them all.
    EXPECT_FALSE(tarvo::mailbox::addresses(9));
    EXPECT_TRUE(tarvo::mailbox::addresses(15));
}

// The kind follows the parser's state and not the value: 0x0001 is a channel control word after
// 0x3000 and has no kind after the unknown 0x0002. One parser runs through all the words, so the
// calls cannot be reordered.
TEST(MailboxCodec, ParsedWordsCarryTheirType) {
    Parser p;
    EXPECT_EQ(p.next(0x3000).kind, tarvo::WordId::cmd_t);
    EXPECT_EQ(p.next(0x0001).kind, tarvo::WordId::channel_ctl_t);
    EXPECT_EQ(p.next(0x3001).kind, tarvo::WordId::cmd_t);
    EXPECT_EQ(p.next(0x01A5).kind, tarvo::WordId::bits_t);
    EXPECT_EQ(p.next(0x8000).kind, tarvo::WordId::bits_t);
    const auto unknown = p.next(0x0002);
    EXPECT_EQ(unknown.kind, tarvo::WordId::cmd_t);
    EXPECT_EQ(unknown.command, nullptr);
    EXPECT_EQ(p.next(0x0001).kind, tarvo::WordId::none);  // after an unknown command
}

using tarvo::Record;
namespace reader = tarvo::reader;

// Numbers count from 1 and offsets step by four bytes after a start of two, so the third write
// gets number 3 and offset 10. Both are taken from the size of out before the record is added.
std::vector<Record> recordsOf(const std::vector<std::pair<unsigned, std::uint16_t>>& writes) {
    std::vector<Record> out;
    for (const auto& [reg, value] : writes) {
        Record r;
        r.number = static_cast<unsigned>(out.size() + 1);
        r.offset = 2 + 4 * out.size();
        r.reg = reg;
        r.value = value;
        out.push_back(r);
    }
    return out;
}

// The reader's events as one line each.
class EventLog : public reader::Handler {
  public:
    void control(const reader::ControlWrite& w) override {
        std::string line = "ctl u" + std::to_string(w.target) + (w.broadcast ? " all" : "");
        // The names come out in the order of this array, so the expected lines list a write's
        // edges in this order too: 0x0130 after 0x0100 gives wrrst before rdrst.
        const std::pair<reader::Edge, const char*> edges[] = {
            {reader::Edge::WriteReset, "wrrst"},
            {reader::Edge::ReadReset, "rdrst"},
            {reader::Edge::ResetsEnd, "resets-end"},
            {reader::Edge::Transfer, "xfer"},
            {reader::Edge::TransferEnd, "xfer-end"}};
        for (const auto& [edge, name] : edges) {
            if (w.has(edge))
                line += std::string(" ") + name;
        }
        if (w.selectOnly())
            line += " select";
        lines.push_back(line);
    }
    // units is a bit for each unit that gets the word, printed in hex: unit 1 alone shows as 2, a
    // broadcast to four units as F.
    void mailboxWord(const reader::MailboxWrite& w) override {
        char units[8];
        std::snprintf(units, sizeof units, "%X", w.units);
        lines.push_back("mbx u" + std::to_string(w.target) + " units " + units + " " +
                        roleName(w.word.role));
    }
    // Gathers the roles of the delivered words until deliveryEnd puts them on one line.
    void delivered(const reader::DeliveredWord& d) override {
        delivery += std::string(" ") + roleName(d.word.role);
    }
    // Closes the line for one unit. A broadcast transfer calls this once for each unit, so
    // delivery must be empty again afterwards, or unit 1's line would repeat the words of unit 0.
    // The line is written even when no word was delivered.
    void deliveryEnd(const reader::DeliveryEnd& d) override {
        lines.push_back("deliver u" + std::to_string(d.unit) + ":" + delivery +
                        (d.end != Parser::State::Command ? " (open)" : ""));
        delivery.clear();
    }
    std::string delivery;
    std::vector<std::string> lines;
};

// The control word of register 24 holds the unit in bits 8 and 9, and acts on bits that change. In
// the row with the held bit, 0x0020 followed by 0x0060 raises only the transfer bit, and a second
// 0x0060 raises nothing and counts as a plain select.
TEST(SequenceReader, EachWriteGivesItsEdgesWordsAndDeliveries) {
    struct Row {
        const char* guards;
        std::vector<std::pair<unsigned, std::uint16_t>> writes;
        std::vector<std::string> events;
    };
    const Row rows[] = {
        {"a unit's block: select, resets and their end, a command, transfer and its end",
         {{24, 0x0100},
          {24, 0x0130},
          {24, 0x0100},
          {31, 0xF000},
          {31, 0x0001},
          {24, 0x0140},
          {24, 0x0100}},
         {"ctl u1 select", "ctl u1 wrrst rdrst", "ctl u1 resets-end", "mbx u1 units 2 ctl-cmd",
          "mbx u1 units 2 ctl-word", "ctl u1 xfer", "deliver u1: ctl-cmd ctl-word",
          "ctl u1 xfer-end"}},
        {"a broadcast word waits in every mailbox; a broadcast transfer delivers to each unit",
         {{24, 0x0080}, {31, 0x3000}, {31, 0x0000}, {24, 0x00C0}},
         {"ctl u0 all select", "mbx u0 units F ctl-cmd", "mbx u0 units F ctl-word",
          "ctl u0 all xfer", "deliver u0: ctl-cmd ctl-word", "deliver u1: ctl-cmd ctl-word",
          "deliver u2: ctl-cmd ctl-word", "deliver u3: ctl-cmd ctl-word"}},
        {"a transfer inside a command delivers it open; the next word opens a new command, as "
         "the unit reads it",
         {{24, 0x0000}, {31, 0x3001}, {24, 0x0040}, {31, 0x0001}},
         {"ctl u0 select", "mbx u0 units 1 mask-cmd", "ctl u0 xfer", "deliver u0: mask-cmd (open)",
          "mbx u0 units 1 mask-cmd"}},
        {"a write reset drops the waiting words and the command they opened",
         {{24, 0x0000}, {31, 0xF000}, {24, 0x0010}, {31, 0x0001}, {24, 0x0050}},
         {"ctl u0 select", "mbx u0 units 1 ctl-cmd", "ctl u0 wrrst", "mbx u0 units 1 mask-cmd",
          "ctl u0 xfer", "deliver u0: mask-cmd (open)"}},
        {"a read reset alone changes nothing; a bit held high acts once",
         {{31, 0xF000}, {24, 0x0020}, {24, 0x0060}, {24, 0x0060}},
         {"mbx u0 units 1 ctl-cmd", "ctl u0 rdrst", "ctl u0 xfer", "deliver u0: ctl-cmd (open)",
          "ctl u0 select"}},
        {"other registers give no event of the ingress side", {{15, 0x00C0}, {20, 0x0200}}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.guards);
        // Waiting words and the last control value live in the reader. A new one for each row
        // starts with unit 0 selected, which the row that writes register 31 first relies on.
        reader::SequenceReader rd;
        EventLog log;
        for (const Record& rec : recordsOf(r.writes))
            rd.read(rec, log);
        EXPECT_EQ(log.lines, r.events);
    }
}

TEST(SequenceReader, WordsThatNoTransferDeliveredWait) {
    reader::SequenceReader rd;
    EventLog log;
    for (const Record& rec : recordsOf({{24, 0x0200}, {31, 0x3000}, {31, 0x0000}, {24, 0x0100}}))
        rd.read(rec, log);
    // Writing 0x0100 selects unit 1 without a transfer, so the words stay in the mailbox of unit
    // 2, where they were written.
    ASSERT_EQ(rd.waiting(2), (std::vector<std::uint16_t>{0x3000, 0x0000}));
    EXPECT_TRUE(rd.waiting(1).empty());
    // A reader that drops the waiting words labels them all the same.
    reader::SequenceReader dropping(reader::SequenceReader::Waiting::Drop);
    EventLog labels;
    for (const Record& rec : recordsOf({{24, 0x0200}, {31, 0x3000}, {31, 0x0000}, {24, 0x0240}}))
        dropping.read(rec, labels);
    EXPECT_TRUE(dropping.waiting(2).empty());
    // No roles follow the last line, as the words were not kept for delivery. It is not marked
    // open either: the parser state is still followed, and 0x0000 completed the command that
    // 0x3000 opened.
    EXPECT_EQ(labels.lines,
              (std::vector<std::string>{"ctl u2 select", "mbx u2 units 4 ctl-cmd",
                                        "mbx u2 units 4 ctl-word", "ctl u2 xfer", "deliver u2:"}));
}

namespace configure = tarvo::configure;

// Keeps just the register and value of each emitted step, so recognise has to find the steps again
// from the records alone.
std::vector<Record> configureRecordsOf(const configure::Plan& plan) {
    std::vector<std::pair<unsigned, std::uint16_t>> writes;
    configure::emitRecords(plan, [&](configure::Step, const configure::Place&, std::uint16_t reg,
                                     std::uint16_t value) { writes.emplace_back(reg, value); });
    return recordsOf(writes);
}

// Registers print in decimal and values in hex, as in 24=000E.
std::string recordsText(const std::vector<Record>& records) {
    std::string out;
    for (const Record& r : records) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s%u=%04X", out.empty() ? "" : " ", r.reg, r.value);
        out += buf;
    }
    return out;
}

// The example of a configure sequence: channel 3 of unit 0 enabled, no masks, no ALICE mode.
configure::Plan examplePlan() {
    configure::Plan p;
    // One bit for each unit, set while the unit is inhibited: 0xE is 1110, so only unit 0 is
    // released.
    p.inhibit = 0xE;
    p.chenb[0][3] = true;
    return p;
}

TEST(ConfigurePlan, TheStepsMakeTheRecordsOfTheExample) {
    const std::vector<Record> records = configureRecordsOf(examplePlan());
    ASSERT_EQ(records.size(), tarvo::configureRecords(1, 0));
    // Unit 0's whole block and the select of unit 1. The inhibit bits go along in the low digit of
    // each control write: 0x003E is the resets 0x0030 with 0xE, and 0x004E the transfer with 0xE.
    EXPECT_EQ(recordsText({records.begin(), records.begin() + 10}),
              "24=000E 24=003E 24=000E 31=F000 31=0001 31=3000 31=0000 24=004E 24=000E 24=010E");
    EXPECT_EQ(recordsText({records.end() - 1, records.end()}), "20=0000");
}

TEST(ConfigurePlan, RecordsReadBackAsThePlanThatMadeThem) {
    struct Row {
        const char* what;
        configure::Plan plan;
        unsigned enabled;
        unsigned masks;
    };
    configure::Plan all;
    for (auto& unit : all.chenb) {
        for (bool& on : unit)
            on = true;
    }
    all.channelWord = 0x01BF;
    all.egressCommand = 0x0200;
    // Gives masks to units 3, 2, 1 and 0 on channels 8, 7, 6 and 5, so the plan lists them against
    // the order of the units. The extra one for unit 0 below brings the count to 5 and has address
    // and pattern zero.
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u)
        all.masks.push_back({3 - u, tarvo::mailbox::pixelMask(8 - u, 0x7FF, 0xF)});
    all.masks.push_back({0, tarvo::mailbox::pixelMask(0, 0, 0)});
    configure::Plan released;  // a unit released without an enabled channel
    // 0x6 is 0110, which releases units 0 and 3. Only unit 3 gets a channel, so unit 0 is the one
    // released without any.
    released.inhibit = 0x6;
    released.chenb[3][8] = true;
    std::vector<Row> rows = {
        {"nothing enabled, every unit inhibited", configure::Plan{}, 0, 0},
        {"the example", examplePlan(), 1, 0},
        {"every channel, masks of every unit, the control word's every field", all, 36, 5},
        {"a released unit without a channel", released, 1, 0},
    };
    rows[0].plan.inhibit = 0xF;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<Record> records = configureRecordsOf(r.plan);
        // The length depends on the enabled channels and the masks alone, so the inhibit bits must
        // not change it.
        EXPECT_EQ(records.size(), tarvo::configureRecords(r.enabled, r.masks));
        const configure::Recognised read = configure::recognise(records);
        EXPECT_FALSE(read.fault.has_value());
        EXPECT_EQ(read.plan.inhibit, r.plan.inhibit);
        EXPECT_EQ(read.plan.egressCommand, r.plan.egressCommand);
        // Comparing the records that both plans make covers the channels, the control word and the
        // masks at once, and does not require the recognised plan to list its masks in the order
        // of the original.
        EXPECT_EQ(recordsText(configureRecordsOf(read.plan)), recordsText(records));
    }
}

TEST(ConfigurePlan, RecordsOutOfTheStepsGiveTheFirstFault) {
    using Kind = configure::Fault::Kind;
    using configure::Step;
    const std::vector<Record> good = configureRecordsOf(examplePlan());
    // Copies the good records and changes one of them, so that everything before it still fits and
    // the fault must be found exactly there.
    auto with = [&](std::size_t at, unsigned reg, std::uint16_t value) {
        std::vector<Record> r = good;
        r[at].reg = reg;
        r[at].value = value;
        return r;
    };
    std::vector<Record> longer = good;
    longer.push_back(good.back());
    std::vector<Record> descending = configureRecordsOf([] {
        configure::Plan p = examplePlan();
        p.chenb[0][5] = true;
        return p;
    }());
    // Records 5 and 7 are the commands 0x3000 and 0x5000. Their control words are equal, so
    // swapping the commands alone puts the channels out of order, and the fault shows at record 7,
    // where 3 follows 5.
    std::swap(descending[5], descending[7]);  // channel 5 before channel 3
    std::vector<Record> terminated = configureRecordsOf([] {
        configure::Plan p = examplePlan();
        p.masks.push_back({0, tarvo::mailbox::pixelMask(3, 0x1A, 5)});
        return p;
    }());
    // The mask command is record 7, so record 8 is the mask 0x01A5, which becomes 0x81A5 here.
    terminated[8].value |= 0x8000;  // the mask word with the terminator set
    struct Row {
        const char* what;
        std::vector<Record> records;
        Kind kind;
        Step step;
        // An index from 0, unlike Record's own number. For missing records it is the index just
        // past the end. The field want below is the expected value for WrongValue and 0 for the
        // other kinds.
        std::size_t record;
        std::uint16_t want;
    };
    const Row rows[] = {
        {"the last record missing",
         {good.begin(), good.end() - 1},
         Kind::Ends,
         Step::EgressCommand,
         good.size() - 1,
         0},
        {"the resets written to the mailbox", with(1, 31, 0x003E), Kind::WrongRegister,
         Step::Resets, 1, 0},
        {"the broadcast word without its inhibit", with(4, 31, 0x0000), Kind::WrongValue,
         Step::BroadcastWord, 4, 0x0001},
        {"unit 1 selected with another inhibit", with(9, 24, 0x010F), Kind::WrongValue,
         Step::Select, 9, 0x010E},
        {"channels in descending order", descending, Kind::ChannelOrder, Step::ChannelCommand, 7,
         0},
        {"a mask word with the terminator", terminated, Kind::WrongValue, Step::MaskWord, 8,
         0x01A5},
        {"a record after the egress command word", longer, Kind::AfterEnd, Step::EgressCommand,
         good.size(), 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const configure::Recognised read = configure::recognise(r.records);
        // Must stop the row's checks here, since the lines below read through the optional.
        ASSERT_TRUE(read.fault.has_value());
        EXPECT_EQ(read.fault->kind, r.kind);
        EXPECT_EQ(read.fault->step, r.step);
        EXPECT_EQ(read.fault->record, r.record);
        EXPECT_EQ(read.fault->want, r.want);
    }
}

}  // namespace
