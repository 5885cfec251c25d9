// The board page and its SVG parts, drawn from a small simulated board.
#include "host/view/BoardPage.hxx"

#include <gtest/gtest.h>

#include <regex>

#include "host/model/BoardView.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"
#include "tests/hostmods/SequenceData.hxx"

namespace {

using hostdata::sequenceOf;
using hostdata::Write;

std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The ALICE configure example (unit 0 channel 3 enabled with one mask, every other channel
// inhibited) after a write of register 15 with a reserved bit set.
struct SmallBoard {
    host::BoardSim sim;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> sequences;
    host::BoardView view;

    SmallBoard() {
        const auto egress = sequenceOf({{15, 0x0A19}});
        const auto configure = sequenceOf(hostdata::configureAliceExample());
        EXPECT_TRUE(sim.apply(egress).empty());
        EXPECT_TRUE(sim.apply(configure).empty());
        sequences.emplace_back("configure", configure);
        view = host::boardView(sim, "small <board> & co", sequences, {});
    }
};

TEST(BoardPage, GridShowsEachChannelsStateMarksAndMasks) {
    const SmallBoard b;
    const std::string svg = host::channelGridSvg(b.view);
    EXPECT_EQ(countOf(svg, "class=\"cell "), 36u);
    EXPECT_EQ(countOf(svg, "class=\"cell enabled\""), 1u);
    EXPECT_EQ(countOf(svg, "class=\"cell inhibited\""), 35u);
    EXPECT_EQ(countOf(svg, "class=\"cell never\""), 0u);
    // Every channel holds 0x0022 or 0x0023: mode and emulator_mode are the only marks set.
    EXPECT_EQ(countOf(svg, "class=\"mark on\""), 36u * 2);
    EXPECT_EQ(countOf(svg, "class=\"mark\""), 36u * (b.view.marks.size() - 2));
    // The one mask is a badge on unit 0 channel 3 with its address and pattern.
    EXPECT_EQ(countOf(svg, "class=\"badge\""), 1u);
    EXPECT_NE(svg.find("unit 0 channel 3 pixel masks: address 0x01A pattern 0x5"),
              std::string::npos);

    const std::string fresh = host::channelGridSvg(host::boardView(host::BoardSim{}, "", {}, {}));
    EXPECT_EQ(countOf(fresh, "class=\"cell never\""), 36u);
    EXPECT_EQ(countOf(fresh, "class=\"mark"), 0u);
}

TEST(BoardPage, MarksAreTheChannelWordsFieldsButTheInhibit) {
    const SmallBoard b;
    const tarvo::WordDesc& word = tarvo::wordOf<channel_ctl_t>();
    ASSERT_EQ(b.view.marks.size() + 1, word.fields.size());
    EXPECT_EQ(b.view.inhibitField, tarvo::fieldOf<channel_ctl_t::inhb>().name);
    const std::string page = host::boardPage(b.view);
    for (const host::FieldBox& m : b.view.marks) {
        SCOPED_TRACE(m.name);
        EXPECT_NE(page.find("<b>" + m.name + "</b>: " + host::htmlEscape(m.meaning)),
                  std::string::npos);
    }
}

TEST(BoardPage, RegisterDiagramHasSixteenBoxesFieldsAndReservedBits) {
    const SmallBoard b;
    const auto it = std::find_if(b.view.registers.begin(), b.view.registers.end(),
                                 [](const host::RegisterDiagram& r) { return r.number == 15; });
    ASSERT_NE(it, b.view.registers.end());
    const std::string svg = host::registerDiagramSvg(*it);
    // 0x0A19: bits 0, 3, 4, 9 and the reserved bit 11 set; bits 11 to 15 reserved.
    EXPECT_EQ(countOf(svg, "class=\"bit "), 16u);
    EXPECT_EQ(countOf(svg, "class=\"bit set\""), 4u);
    EXPECT_EQ(countOf(svg, "class=\"bit res set\""), 1u);
    EXPECT_EQ(countOf(svg, "class=\"bit res clear\""), 4u);
    EXPECT_EQ(countOf(svg, "class=\"field\""), tarvo::wordOf<egress_ctl_t>().fields.size());
    for (const tarvo::FieldDesc& f : tarvo::wordOf<egress_ctl_t>().fields) {
        SCOPED_TRACE(std::string(f.name));
        EXPECT_EQ(countOf(svg, ">" + std::string(f.name) + "</text>"), 1u);
    }
    EXPECT_NE(svg.find("bits 8-9 gbe_port = 2"), std::string::npos);
}

TEST(BoardPage, OneDiagramPerWrittenRegister) {
    const SmallBoard b;
    const std::string page = host::boardPage(b.view);
    // Register 15 from the first sequence; 24, 31 and 20 from the configure sequence, and 19
    // through the command word's alice_on.
    std::vector<unsigned> shown;
    const std::regex figure("<figure class=\"diagram\" data-register=\"(\\d+)\"");
    for (auto m = std::sregex_iterator(page.begin(), page.end(), figure);
         m != std::sregex_iterator(); ++m) {
        shown.push_back(static_cast<unsigned>(std::stoul((*m)[1])));
    }
    EXPECT_EQ(shown, (std::vector<unsigned>{15, 19, 20, 24, 31}));
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r)
        EXPECT_EQ(b.sim.written(r), std::count(shown.begin(), shown.end(), r) == 1) << r;
}

TEST(BoardPage, PageIsSelfContainedAndEscapesWhatItShows) {
    const SmallBoard b;
    const std::string page = host::boardPage(b.view);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("@media (prefers-color-scheme: dark)"), std::string::npos);
    // Nothing is fetched: the only URL is the SVG namespace, which is a name, not a request.
    const std::regex url("(https?:)?//[A-Za-z0-9.-]+");
    std::size_t urls = 0;
    for (auto m = std::sregex_iterator(page.begin(), page.end(), url); m != std::sregex_iterator();
         ++m) {
        EXPECT_EQ(m->str(), "http://www.w3.org") << "a URL in the page";
        ++urls;
    }
    EXPECT_EQ(urls, countOf(page, "xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_EQ(countOf(page, "<link"), 0u);
    EXPECT_EQ(countOf(page, " src="), 0u);
    EXPECT_EQ(countOf(page, "small <board>"), 0u);
    EXPECT_NE(page.find("small &lt;board&gt; &amp; co"), std::string::npos);
    EXPECT_EQ(countOf(page, "<script>"), 1u);
    EXPECT_EQ(countOf(page, "<section class=\"sequence\">"), 1u);
}

TEST(BoardPage, EscapeCoversEveryMarkupCharacter) {
    struct Row {
        const char* text;
        const char* escaped;
    };
    const Row rows[] = {
        {"a<b>&\"c'd", "a&lt;b&gt;&amp;&quot;c&#39;d"},  // each character between plain ones
        {"plain", "plain"},                              // nothing to replace
        {"", ""},                                        // nothing at all
        {"<<", "&lt;&lt;"},                              // entities next to each other, no text
        {"&x&", "&amp;x&amp;"},                          // an entity first and last
        {"\xc3\xa9 \xff", "\xc3\xa9 \xff"},              // other bytes as they are
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(host::htmlEscape(r.text), r.escaped);
        std::string appended = "kept";
        host::appendHtmlEscaped(appended, r.text);
        EXPECT_EQ(appended, std::string("kept") + r.escaped);
    }
}

}  // namespace
