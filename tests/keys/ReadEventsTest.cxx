// What the table readers tell an observer: each event with its row, key, field and values, in
// table order; and an observed read gives what the library's unobserved read gives.
#include <gtest/gtest.h>
#include <BitVar.hxx>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "egress/Egress.hxx"
#include "ingress/Ingress.hxx"
#include "tables/ReadObserver.hxx"
#include "tests/TestSupport.hxx"

namespace {

using tarvo::RowFate;

// With no default label a compiler can warn about an enumerator that has no case here; at run time
// such a value gives an empty text.
const char* fateName(RowFate f) {
    switch (f) {
        case RowFate::Take:
            return "Take";
        case RowFate::NotAList:
            return "NotAList";
        case RowFate::NoIdentifier:
            return "NoIdentifier";
        case RowFate::NotAccepted:
            return "NotAccepted";
        case RowFate::ValueNotText:
            return "ValueNotText";
        case RowFate::FormatNotList:
            return "FormatNotList";
        case RowFate::FormatNotText:
            return "FormatNotText";
        case RowFate::ValueNotBit:
            return "ValueNotBit";
        case RowFate::ValueNotList:
            return "ValueNotList";
        case RowFate::Missing:
            return "Missing";
        case RowFate::Empty:
            return "Empty";
        case RowFate::NoValue:
            return "NoValue";
        case RowFate::NoFormat:
            return "NoFormat";
    }
    return "";
}

const char* maskFateName(tarvo::MaskFate f) {
    switch (f) {
        case tarvo::MaskFate::Taken:
            return "taken";
        case tarvo::MaskFate::NotText:
            return "not-text";
        case tarvo::MaskFate::TooFewFields:
            return "too-few";
        case tarvo::MaskFate::OutsideMatrix:
            return "outside";
    }
    return "";
}

// Every event as one line: what, the row's position and element text, then the event's values.
class Recorder : public tarvo::ReadObserver {
  public:
    // Kept in the order of the calls, so comparing the whole list also checks the order of events
    // and that none is missing or extra.
    std::vector<std::string> lines;

    void rowPassed(const tarvo::RowRef& r, RowFate why) override {
        add(r, "passed", fateName(why));
    }
    void noKey(const tarvo::RowRef& r) override { add(r, "no-key", std::string(r.suffix)); }
    void keyMatched(const tarvo::RowRef& r, const tarvo::SettingsKeyDesc& k) override {
        add(r, "key", std::string(k.key));
    }
    // Both text slots and the number are printed whatever the key's sense: a number gives "[] []
    // 4464", one truth value "[FALSE] [] 0". The pair before them is values converted over values
    // needed.
    void keyRead(const tarvo::RowRef& r, const tarvo::KeyRead& k) override {
        add(r, "read",
            fmt::format("{} {}/{} [{}] [{}] {}", k.key->key, k.assigned, k.needed, k.texts[0],
                        k.texts[1], k.number));
    }
    // A cut by the format's conversion can come without a field, which prints as "-". A cut by the
    // field: '5' is binary 101, and the two bits of gbe_port keep 01, so 5 -> 1.
    void valueCut(const tarvo::RowRef& r, const tarvo::ValueCut& c) override {
        add(r, "cut",
            fmt::format("{} {} conv {} '{}' {} -> {} ({} bits)",
                        c.by == tarvo::ValueCut::By::Field ? "field" : "conversion",
                        c.field ? c.field->name : "-", c.conversion, c.written, c.read, c.kept,
                        c.bits));
    }
    // The mask is in register position but the value is the field's own, not shifted: "gbe_port
    // 0x0300 = 1" stands for 0x0100 in register 15.
    void bitsSet(const tarvo::RowRef& r, const tarvo::BitsSet& b) override {
        add(r, "bits",
            fmt::format("{} {} 0x{:04X} = {}",
                        b.reg == tarvo::RegId::none
                            ? std::string("word")
                            : "reg " + std::to_string(tarvo::firstRegister(b.reg)),
                        b.field ? b.field->name : "-", b.bits, b.value));
    }
    // The trace is used without a null check, so each enable event must carry one. Nonzero
    // keptBits on the first conversion marks the ingress number as cut.
    void enableRead(const tarvo::RowRef& r, const tarvo::EnableRead& e) override {
        add(r, "enable-read",
            fmt::format("{} {} {} {}{}", e.assigned, static_cast<std::int32_t>(e.ing),
                        static_cast<std::int32_t>(e.ch), e.inMatrix ? "in" : "out",
                        e.trace->assigned[0].keptBits ? " ing-cut" : ""));
    }
    void enableSet(const tarvo::RowRef& r, unsigned ing, unsigned ch, bool on) override {
        add(r, "enable-set", fmt::format("{} {} {}", ing, ch, on));
    }
    void maskRead(const tarvo::RowRef& r, const tarvo::MaskRead& m) override {
        add(r, "mask",
            fmt::format("item {} '{}' {} {}", m.item, m.text, maskFateName(m.fate), m.assigned));
    }

  private:
    // An event that belongs to no row has index 0 and an empty element, hence "bits 0 : word ..."
    // for the Alice step.
    void add(const tarvo::RowRef& r, const char* what, const std::string& rest) {
        lines.push_back(fmt::format("{} {} {}: {}", what, r.index, r.element, rest));
    }
};

// The list is declared as TEXT_VAR, yet the mask test also appends a BitVar to get an item that
// isn't text.
Variable* textList(std::vector<Variable*> items) {
    auto* list = new DynVar(TEXT_VAR);
    for (Variable* v : items)
        list->append(v);
    return test::any(list);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

TEST(ReadEvents, ChannelReaderTellsEachRowAndTheAliceStep) {
    // Events count these rows from 2, so the last one given here is row 8.
    std::unique_ptr<DynVar> tab(test::table({
        test::settingsRow(".A.Enable", "FALSE"),
        test::row({test::any(new TextVar("not a row"))}),  // row 3: its element 1 is no id
        test::settingsRow(".A.Enabel", "TRUE"),
        test::settingsRow(".A.Alice", "FALSE"),
        test::row({test::dpe(".A.ZeroSuppress"), test::any(new BitVar(true)),
                   textList({new TextVar("%s")})}),
        test::row({test::dpe(".A.MaskMode"), test::any(new TextVar("NAND"))}),  // ends the walk
        test::settingsRow(".A.SuppressHeaders", "TRUE"),
    }));
    Recorder rec;
    channel_ctl_t observed{};
    tarvo::defaultChannelSettingsToReg(*tab, observed, true, &rec);
    // A second read from an equally zeroed word, with the same flag but no observer, must give the
    // same word.
    channel_ctl_t plain{};
    tarvo::defaultChannelSettingsToReg(*tab, plain, true);
    EXPECT_EQ(observed.us, plain.us);
    // Row 2 sets inhb to 1 because .Enable is inverted. Row 7 has no format cell and stops the
    // walk, so row 8 leaves no event. The Alice step, asked for by the true argument, runs after
    // the rows: it sets mode to 1 although row 5 had set it to 0. The bits add up to 0x0001 +
    // 0x0002 + 0x0020 = 0x0023.
    EXPECT_EQ(joined(rec.lines),
              "key 2 .A.Enable: .Enable\n"
              "read 2 .A.Enable: .Enable 1/1 [FALSE] [] 0\n"
              "bits 2 .A.Enable: word inhb 0x0001 = 1\n"
              "passed 3 : NoIdentifier\n"
              "no-key 4 .A.Enabel: .Enabel\n"
              "key 5 .A.Alice: .Alice\n"
              "read 5 .A.Alice: .Alice 1/1 [FALSE] [] 0\n"
              "bits 5 .A.Alice: word mode 0x0002 = 0\n"
              "passed 6 .A.ZeroSuppress: ValueNotText\n"
              "passed 7 .A.MaskMode: NoFormat\n"
              "bits 0 : word mode 0x0002 = 1\n"
              "bits 0 : word emulator_mode 0x0020 = 1\n");
}

TEST(ReadEvents, EgressReaderTellsNumbersCutByTheFormatOrTheField) {
    std::unique_ptr<DynVar> tab(test::table({
        test::settingsRow(".E.MepEventCount", "70000", "%hu"),
        test::settingsRow(".E.GbeStaticPortNumber", "5", "%hu"),
        test::settingsRow(".E.TfcThrottleEnables", "TRUE no", "%s %s"),
        test::settingsRow(".E.AliceMode", "TRUE", "%d"),
    }));
    Recorder rec;
    l1map_t observed;
    // Zeroed byte by byte, as memcmp below compares any padding too.
    std::memset(&observed, 0, sizeof observed);
    tarvo::defaultEgressSettingsToReg(*tab, observed, &rec);
    l1map_t plain;
    std::memset(&plain, 0, sizeof plain);
    tarvo::defaultEgressSettingsToReg(*tab, plain);
    EXPECT_EQ(std::memcmp(&observed, &plain, sizeof plain), 0);
    // 70000 through %hu keeps 16 bits, 70000 - 65536 = 4464, and the key has no field, so it
    // replaces the whole register. In row 4 "no" still sets its bit: a text other than FALSE
    // doesn't count as false here. In row 5 %d converts nothing from TRUE, so no bits event
    // follows.
    EXPECT_EQ(joined(rec.lines),
              "key 2 .E.MepEventCount: .MepEventCount\n"
              "read 2 .E.MepEventCount: .MepEventCount 1/1 [] [] 4464\n"
              "cut 2 .E.MepEventCount: conversion - conv 0 '70000' 70000 -> 4464 (16 bits)\n"
              "bits 2 .E.MepEventCount: reg 18 - 0xFFFF = 4464\n"
              "key 3 .E.GbeStaticPortNumber: .GbeStaticPortNumber\n"
              "read 3 .E.GbeStaticPortNumber: .GbeStaticPortNumber 1/1 [] [] 5\n"
              "cut 3 .E.GbeStaticPortNumber: field gbe_port conv 0 '5' 5 -> 1 (2 bits)\n"
              "bits 3 .E.GbeStaticPortNumber: reg 15 gbe_port 0x0300 = 1\n"
              "key 4 .E.TfcThrottleEnables: .TfcThrottleEnables\n"
              "read 4 .E.TfcThrottleEnables: .TfcThrottleEnables 2/2 [TRUE] [no] 0\n"
              "bits 4 .E.TfcThrottleEnables: reg 15 tfc_throttle_0 0x0004 = 1\n"
              "bits 4 .E.TfcThrottleEnables: reg 15 tfc_throttle_1 0x0008 = 1\n"
              "key 5 .E.AliceMode: .AliceMode\n"
              "read 5 .E.AliceMode: .AliceMode 0/1 [] [] 0\n");
}

TEST(ReadEvents, EnableReaderTellsTheChannelEachElementNames) {
    std::unique_ptr<DynVar> tab(test::table({
        test::row({test::dpe(".4294967299_3"), test::any(new BitVar(true))}),
        test::row({test::dpe(".Enable.3_8"), test::any(new BitVar(true))}),
        test::row({test::dpe(".0_9"), test::any(new BitVar(true))}),
        test::row({test::dpe(".1_1"), test::any(new TextVar("TRUE"))}),
        test::row({test::dpe(".3_3"), test::any(new BitVar(false))}),
    }));
    Recorder rec;
    bool chenb[tarvo::kIngressUnits][tarvo::kChannelsPerUnit] = {};
    ingress_ctl_t ingctl{};
    // Starts with all inhibit bits set so that a cleared one shows.
    ingctl.set<ingress_ctl_t::inhibit>(ingress_ctl_t::inhibit::max);
    tarvo::setChannelEnableArray(*tab, chenb, ingctl, &rec);
    // Row 2 turns channel 3 3 on and row 6 turns it off again: the later row decides.
    EXPECT_TRUE(chenb[3][3] == false);
    // 0xF without bit 3, which row 2 cleared by enabling a channel of unit 3. Row 6 turns that
    // channel off but doesn't set the bit again.
    EXPECT_EQ(ingctl.get<ingress_ctl_t::inhibit>(), 0x7u);
    // 4294967299 is 2^32 + 3, so the 32 bits kept give 3, which lies in the matrix and is used. In
    // .Enable.3_8 no number is converted and both print as 0, while .0_9 converts two but channel
    // 9 is outside. Row 5 names a good channel, yet its value isn't a bit, so no enable-set
    // follows.
    EXPECT_EQ(joined(rec.lines),
              "enable-read 2 .4294967299_3: 2 3 3 in ing-cut\n"
              "enable-set 2 .4294967299_3: 3 3 true\n"
              "bits 2 .4294967299_3: reg 24 inhibit 0x0008 = 7\n"
              "enable-read 3 .Enable.3_8: 0 0 0 out\n"
              "passed 3 .Enable.3_8: NotAccepted\n"
              "enable-read 4 .0_9: 2 0 9 out\n"
              "passed 4 .0_9: NotAccepted\n"
              "enable-read 5 .1_1: 2 1 1 in\n"
              "passed 5 .1_1: ValueNotBit\n"
              "enable-read 6 .3_3: 2 3 3 in\n"
              "enable-set 6 .3_3: 3 3 false\n");
}

TEST(ReadEvents, MaskReaderTellsEachTextAndTheBitsItsFieldsCut) {
    std::unique_ptr<DynVar> tab(test::table({
        test::row(
            {test::dpe(".Masks"), textList({new TextVar("0 0 10001 1f"), new TextVar("1 2 10"),
                                            new TextVar("4 0 1 1"), new BitVar(true)})}),
        test::row({test::dpe(".Masks"), test::any(new TextVar("0 0 1 1"))}),
    }));
    Recorder rec;
    std::vector<tarvo::PixelMaskCommand> masks;
    tarvo::collectPixelMasks(*tab, masks, &rec);
    // Of the four list items one becomes a command; a refused item adds nothing and doesn't stop
    // the ones after it.
    ASSERT_EQ(masks.size(), 1u);
    // Address and pattern are read as hexadecimal: 10001 is 65537, whose low 11 bits are 1, and 1f
    // is 31, whose low 4 bits are 15. A mask with cut values is still taken. Row 3 is passed as a
    // whole because its value isn't a list.
    EXPECT_EQ(joined(rec.lines),
              "mask 2 .Masks: item 1 '0 0 10001 1f' taken 4\n"
              "cut 2 .Masks: field address conv 2 '10001' 65537 -> 1 (11 bits)\n"
              "cut 2 .Masks: field pattern conv 3 '1f' 31 -> 15 (4 bits)\n"
              "mask 2 .Masks: item 2 '1 2 10' too-few 3\n"
              "mask 2 .Masks: item 3 '4 0 1 1' outside 4\n"
              "mask 2 .Masks: item 4 '' not-text 0\n"
              "passed 3 .Masks: ValueNotList\n");
}

}  // namespace
