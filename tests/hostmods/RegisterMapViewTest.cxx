// The register-map document: every register, word, field, key and command of the description.
#include "host/view/RegisterMapView.hxx"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/model/KeyList.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/MailboxCodec.hxx"

namespace {

// The text of the document from the heading of `word` to the next heading.
std::string sectionOf(const std::string& doc, const std::string& heading) {
    const std::size_t at = doc.find(heading);
    if (at == std::string::npos)
        return {};
    const std::size_t end = doc.find("\n#", at + heading.size());
    return doc.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(RegisterMapView, MarkdownHasEveryRegisterFieldKeyAndCommand) {
    const std::string doc = host::registerMapMarkdown();
    for (const tarvo::RegisterDesc& r : tarvo::kRegisters) {
        SCOPED_TRACE(std::string(r.name));
        const std::string first = std::to_string(r.first);
        EXPECT_NE(doc.find("\n| " + first), std::string::npos);
        EXPECT_NE(doc.find("| `" + std::string(r.name) + "` |"), std::string::npos);
    }
    for (const tarvo::WordDesc& w : tarvo::kWords) {
        SCOPED_TRACE(std::string(w.name));
        const std::string section = sectionOf(doc, "### `" + std::string(w.name) + "`");
        ASSERT_FALSE(section.empty());
        for (const tarvo::FieldDesc& f : w.fields) {
            EXPECT_NE(section.find("| `" + std::string(f.name) + "` | " + std::string(f.meaning)),
                      std::string::npos)
                << f.name;
        }
        // The diagram's box line: from bit 15 down, one box per field holding its number, one
        // "-" box per run of reserved bits, each three characters a bit wide.
        std::vector<std::pair<std::string, unsigned>> want;  // label, bits
        unsigned top = 16;
        for (std::size_t i = w.fields.size(); i-- > 0;) {
            const tarvo::FieldDesc& f = w.fields[i];
            if (f.lo + f.width < top)
                want.emplace_back("-", top - f.lo - f.width);
            want.emplace_back(std::to_string(i + 1), f.width);
            top = f.lo;
        }
        if (top > 0)
            want.emplace_back("-", top);
        const std::regex boxLine("\n(\\|[^\n]*\\|)\n");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(section, m, boxLine)) << section;
        std::vector<std::pair<std::string, unsigned>> got;
        const std::string line = m[1];
        for (std::size_t at = 0; at + 1 < line.size();) {
            const std::size_t next = line.find('|', at + 1);
            const std::string box = line.substr(at + 1, next - at - 1);
            const std::size_t first = box.find_first_not_of(' ');
            const std::size_t last = box.find_last_not_of(' ');
            got.emplace_back(first == std::string::npos ? "" : box.substr(first, last - first + 1),
                             static_cast<unsigned>((box.size() + 1) / 3));
            at = next;
        }
        EXPECT_EQ(got, want) << line;
    }
    for (const host::KeyInfo& k : host::settingsKeys()) {
        EXPECT_NE(doc.find("| " + std::string(host::tableName(k.table)) + " | `" +
                           std::string(k.desc->key) + "` |"),
                  std::string::npos)
            << k.desc->key;
    }
    for (const tarvo::mailbox::CommandDesc& c : tarvo::mailbox::kCommands) {
        EXPECT_NE(doc.find("| " + std::to_string(c.type) + " | " + std::string(c.name) + " |"),
                  std::string::npos)
            << c.name;
    }
}

TEST(RegisterMapView, ResetColumnNamesThePromBytesAndTheKeysOfARegister) {
    const std::string doc = host::registerMapMarkdown();
    struct Row {
        const char* start;  // the start of the register's row
        const char* reset;  // its reset column
    } rows[] = {
        // six PROM bytes over three registers
        {"| 0-2 | `macdst` |", " PROM bytes 8-13 (`macdst`) |"},
        // one PROM byte into a register of 16 bits
        {"| 23 | `l1_id` |", " PROM byte 5 (`logicalId`) |"},
        // a PROM byte and keys into one word
        {"| 15 | `egress_ctl` |",
         " PROM byte 35 (`throttle`); egress keys `.MepStaticDestination`"},
        // a key alone
        {"| 18 | `mep_event_count` |", " egress key `.MepEventCount` |"},
        // nothing fills it
        {"| 24 | `ingress_ctl` |", " 0 |"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.start);
        const std::size_t at = doc.find(r.start);
        ASSERT_NE(at, std::string::npos);
        const std::string line = doc.substr(at, doc.find('\n', at) - at);
        EXPECT_NE(line.find(r.reset), std::string::npos) << line;
    }
}

TEST(RegisterMapView, HtmlDiagramsSpanSixteenBitsAndNeedNoNetwork) {
    const std::string page = host::registerMapHtml();
    // One inline script, for the field editors; nothing loaded from elsewhere.
    EXPECT_EQ(page.find("<script"), page.rfind("<script"));
    EXPECT_NE(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find(" src="), std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos);
    EXPECT_EQ(page.find("http"), std::string::npos) << "nothing is fetched";
    EXPECT_NE(page.find("prefers-color-scheme: dark"), std::string::npos);
    const std::regex diagram(
        "<table class=\"bits\">\n<tr>(?:<th>\\d+</th>){16}</tr>\n<tr>(.*)</tr>");
    const std::regex cell("colspan=\"(\\d+)\"");
    std::size_t diagrams = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), diagram);
         it != std::sregex_iterator(); ++it) {
        ++diagrams;
        const std::string row = (*it)[1];
        unsigned bits = 0;
        for (auto c = std::sregex_iterator(row.begin(), row.end(), cell);
             c != std::sregex_iterator(); ++c)
            bits += static_cast<unsigned>(std::stoul((*c)[1]));
        EXPECT_EQ(bits, 16u) << row;
    }
    EXPECT_EQ(diagrams, std::size(tarvo::kWords));
}

// The page reads on a phone and is one web of links: registers, words, fields, keys and PROM
// bytes point at each other, and every link lands on something.
TEST(RegisterMapView, HtmlLinksLandAndThePageFitsAPhone) {
    const std::string page = host::registerMapHtml();
    EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
              std::string::npos);
    EXPECT_NE(page.find("<nav aria-label=\"contents\">"), std::string::npos);
    std::set<std::string> ids;
    const std::regex id("id=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator();
         ++it)
        EXPECT_TRUE(ids.insert((*it)[1]).second) << "id given twice: " << (*it)[1];
    const std::regex href("href=\"#([^\"]+)\"");
    std::size_t links = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), href);
         it != std::sregex_iterator(); ++it, ++links)
        EXPECT_EQ(ids.count((*it)[1]), 1u) << "a link to nothing: #" << (*it)[1];
    EXPECT_GT(links, 50u);
    // One link of each kind: a register to its word, a word to its register, a field to the
    // key that sets it, a key to its field, a register to the PROM bytes it is loaded from.
    for (const char* part :
         {"<a href=\"#egress_ctl_t\"><code>egress_ctl_t</code></a>",
          "<a href=\"#register-egress_ctl\"><code>egress_ctl</code></a>",
          "<a href=\"#key-channel-Enable\"><code>.Enable</code></a>",
          "<a href=\"#field-channel_ctl_t-inhb\"><code>inhb</code></a>", "<a href=\"#prom-"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(page.find(part), std::string::npos);
    }
    // A name longer than its bits stands upright instead of breaking inside the word.
    EXPECT_EQ(page.find("overflow-wrap: anywhere"), std::string::npos);
    EXPECT_NE(page.find("<td class=\"field upright\" colspan=\"1\""), std::string::npos);
    // Every table is inside a box that scrolls sideways on a narrow screen.
    std::size_t tables = 0, boxed = 0;
    for (std::size_t at = page.find("<table"); at != std::string::npos;
         at = page.find("<table", at + 1)) {
        ++tables;
        boxed += page.compare(at - 21, 21, "<div class=\"scroll\">\n") == 0;
    }
    EXPECT_EQ(boxed, tables);
}

}  // namespace
