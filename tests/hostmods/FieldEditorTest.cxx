// The field editors of the pages: their boxes carry each word's layout as the description has it,
// and what they show before any script runs is what explain makes of the same fields.
#include "host/view/FieldEditor.hxx"

#include <gtest/gtest.h>

#include <regex>

#include "host/input/Hex.hxx"
#include "host/model/BoardView.hxx"
#include "host/model/Encode.hxx"
#include "host/view/BoardPage.hxx"
#include "host/view/RegisterMapView.hxx"
#include "host/view/WordJson.hxx"
#include "tests/hostmods/SequenceData.hxx"

namespace {

// Compares the field editors in generated HTML with the word description and with encodeValue.
// formsOf picks the forms out of a page by regex; expectAgrees turns a form's boxes back into
// FIELD=VALUE settings, encodes them on top of its reserved bits and wants the same register,
// value, record and sequence. The tests feed it the register map page and the page of a simulated
// board. A form whose markup no longer fits the regex drops out of the list unnoticed, so both
// tests check the number of forms before they index it.
struct Box {
    std::string name;
    unsigned lo, width, value;
};

struct Form {
    unsigned reg;
    unsigned reserved;
    std::vector<Box> boxes;
    std::string value, record, sequence;
};

std::vector<Form> formsOf(const std::string& page) {
    // The body is matched lazily, with [^] taking line breaks as well, so a match ends at the
    // first closing form tag instead of running into the next editor. Extra attributes may follow
    // data-header, but those before it must keep this order.
    const std::regex form(
        "<form class=\"field-editor\" data-register=\"(\\d+)\" data-reserved=\"(\\d+)\" "
        "data-header=\"01 00\"[^>]*>\\n([^]*?)</form>");
    const std::regex box(
        "<input name=\"(\\w+)\" data-lo=\"(\\d+)\" data-width=\"(\\d+)\" value=\"(\\d+)\"");
    const std::regex shown(
        "<output class=\"value\">([^<]*)</output> record <output class=\"record\">([^<]*)</output> "
        "sequence <output class=\"sequence\">([^<]*)</output>");
    std::vector<Form> out;
    for (auto m = std::sregex_iterator(page.begin(), page.end(), form); m != std::sregex_iterator();
         ++m) {
        Form f{static_cast<unsigned>(std::stoul((*m)[1])),
               static_cast<unsigned>(std::stoul((*m)[2])),
               {},
               {},
               {},
               {}};
        // A named copy, because the regex iterator and the match results below point into the
        // string and it must outlive them.
        const std::string body = (*m)[3];
        for (auto b = std::sregex_iterator(body.begin(), body.end(), box);
             b != std::sregex_iterator(); ++b) {
            f.boxes.push_back({(*b)[1], static_cast<unsigned>(std::stoul((*b)[2])),
                               static_cast<unsigned>(std::stoul((*b)[3])),
                               static_cast<unsigned>(std::stoul((*b)[4]))});
        }
        std::smatch s;
        if (std::regex_search(body, s, shown)) {
            f.value = s[1];
            f.record = s[2];
            f.sequence = s[3];
        }
        out.push_back(std::move(f));
    }
    return out;
}

// The form agrees with the description of `word` and shows what explain makes of its boxes.
void expectAgrees(const Form& f, const std::string& word) {
    const tarvo::WordDesc* w = tarvo::findWord(word);
    ASSERT_TRUE(w);
    // Guards the indexing of w->fields below. ASSERT returns from this function only, so the
    // calling test goes on with its next form.
    ASSERT_EQ(f.boxes.size(), w->fields.size());
    std::vector<std::string> settings;
    for (std::size_t i = 0; i < f.boxes.size(); ++i) {
        const tarvo::FieldDesc& d = w->fields[i];
        EXPECT_EQ(f.boxes[i].name, d.name);
        EXPECT_EQ(f.boxes[i].lo, d.lo) << d.name;
        EXPECT_EQ(f.boxes[i].width, d.width) << d.name;
        settings.push_back(f.boxes[i].name + "=" + std::to_string(f.boxes[i].value));
    }
    // The reserved bits go in as the starting value, since no box carries them. For 0x0A19 in
    // register 15 they are 0x0800, and the boxes supply the other 0x0219, with gbe_port 2 as
    // 0x0200.
    const auto r = host::encodeValue(word, settings, static_cast<std::uint16_t>(f.reserved));
    ASSERT_TRUE(r);
    const auto* e = std::get_if<host::Encoded>(&*r);
    ASSERT_TRUE(e);
    EXPECT_EQ(f.reg, e->reg);
    EXPECT_EQ(f.sequence, host::toHex(e->sequence));
    // The record is the sequence without its header: "01 00 " is six characters, so "01 00 0F 00
    // 19 0A" leaves "0F 00 19 0A".
    EXPECT_EQ(f.record, f.sequence.substr(6));
    EXPECT_EQ(f.value, host::hexWord(e->explanation.value) + " (" +
                           std::to_string(e->explanation.value) + ")");
}

TEST(FieldEditor, MapPageHasOneEditorPerWordThatARecordWrites) {
    const std::vector<Form> forms = formsOf(host::registerMapHtml());
    std::vector<std::string> edited;
    for (const tarvo::WordDesc& w : tarvo::kWords) {
        if (w.place != tarvo::WordPlace::Prom)
            edited.emplace_back(w.name);
    }
    ASSERT_EQ(forms.size(), edited.size());
    // Forms and words are paired by position, so the page must list its editors in the order of
    // kWords.
    for (std::size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(edited[i]);
        expectAgrees(forms[i], edited[i]);
    }
}

// Register 15 with reserved bit 11 set: the editor keeps it, and shows the board's value.
TEST(FieldEditor, BoardPageEditsEachWordRegisterFromItsValue) {
    host::BoardSim sim;
    EXPECT_TRUE(sim.apply(hostdata::sequenceOf({{15, 0x0A19}, {24, 0x0301}})).empty());
    const std::vector<Form> forms = formsOf(host::boardPage(host::boardView(sim, "b", {}, {})));
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0].reserved, 0x0800u);
    EXPECT_EQ(forms[0].sequence, "01 00 0F 00 19 0A");
    expectAgrees(forms[0], "egress_ctl_t");
    EXPECT_EQ(forms[1].sequence, "01 00 18 00 01 03");
    expectAgrees(forms[1], "ingress_ctl_t");
}

}  // namespace
