// The pixel-mask reader: mask texts, the three records per text, and the four lists.
#include <IntegerVar.hxx>

#include "tests/ingress/IngressFixture.hxx"

namespace {

using ingress_test::join;
using ingress_test::maskRow;
using ingress_test::rec;
using ingress_test::tableWithFirst;
using ingress_test::textList;
using test::any;
using test::dpe;
using test::row;
using test::table;

// The records of one mask: command, data and end word, all for register 31.
std::string mask(unsigned cmd, unsigned data) {
    return join({rec(31, cmd), rec(31, data), rec(31, 0x8000)});
}

class PixelMasks : public ingress_test::IngressTest {
  protected:
    // Reads tab (taken) into a new list; the hex of each of its elements, "|"-separated.
    std::string read(DynVar* tab) {
        std::unique_ptr<DynVar> owned(tab);
        DynVar maskddv;
        ext->buildPixelMaskSequences(*owned, &maskddv);
        std::string out;
        for (PVSSulong i = 1; i <= maskddv.getArrayLength(); ++i) {
            const Variable* list = maskddv[i];
            EXPECT_EQ(list->isA(), DYNCHAR_VAR) << "list " << i;
            out += (i > 1 ? "|" : "") + test::hexOf(list);
        }
        return out;
    }

    // The expected four lists.
    static std::string lists(const std::string& l0, const std::string& l1, const std::string& l2,
                             const std::string& l3) {
        return l0 + "|" + l1 + "|" + l2 + "|" + l3;
    }
};

TEST_F(PixelMasks, EachValidTextGivesThreeRecordsInTheListOfItsIngress) {
    const std::string none = lists("", "", "", "");
    struct Row {
        const char* text;
        std::string expected;
    } rows[] = {
        {"0 3 1a 5", lists(mask(0x3001, 0x01A5), "", "", "")},
        {"2 8 7ff f", lists("", "", mask(0x8001, 0x7FFF), "")},      // largest channel and fields
        {"1 2 0x10 0x3", lists("", mask(0x2001, 0x0103), "", "")},   // 0x prefix
        {"1 2 0X1A 0XB", lists("", mask(0x2001, 0x01AB), "", "")},   // upper case
        {"0 0 800 1f", lists(mask(0x0001, 0x000F), "", "", "")},     // cut to 11 and 4 bits
        {"3 1 1ffff 0", lists("", "", "", mask(0x1001, 0x7FF0))},    // %hx keeps 16 bits first
        {"3 1 a b c", lists("", "", "", mask(0x1001, 0x00AB))},      // trailing text ignored
        {"  1\t2  10 1 ", lists("", mask(0x2001, 0x0101), "", "")},  // any white space
        {"4 0 10 1", none},                                          // ingress one past the last
        {"1 9 10 1", none},                                          // channel one past the last
        {"-1 0 10 1", none},  // negative compares as unsigned
        {"1 -1 10 1", none},  // same for the channel
        {"1 2 10", none},     // three fields
        {"1 2 g 1", none},    // address not hexadecimal
        {"1,2,10,1", none},   // not separated by white space
        {"", none},           // empty text
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(read(table({maskRow({r.text})})), r.expected);
    }
}

TEST_F(PixelMasks, RowsAndListsInTableOrder) {
    const std::string none = lists("", "", "", "");
    const std::string first = mask(0x1001, 0x0011);  // text "0 1 1 1"
    struct Row {
        const char* what;
        DynVar* tab;
        std::string expected;
    } rows[] = {
        {"no rows at all: four empty lists", new DynVar(NOTYPE_VAR), none},
        {"row 1 is never read", tableWithFirst(maskRow({"0 1 1 1"}), {}), none},
        {"texts of a row and of later rows in order, per ingress",
         table({maskRow({"0 1 1 1", "1 0 2 2"}), maskRow({"0 2 3 3"})}),
         lists(join({first, mask(0x2001, 0x0033)}), mask(0x0001, 0x0022), "", "")},
        {"a bad text does not stop the row", table({maskRow({"9 9 9 9", "0 1 1 1"})}),
         lists(first, "", "", "")},
        {"an empty list adds nothing and the walk goes on",
         table({maskRow({}), maskRow({"0 1 1 1"})}), lists(first, "", "", "")},
        {"a row without element 2 ends the walk",
         table({maskRow({"0 1 1 1"}), row({dpe(".M")}), maskRow({"1 0 2 2"})}),
         lists(first, "", "", "")},
        {"an empty row ends the walk", table({row({}), maskRow({"0 1 1 1"})}), none},
        {"element 1 not an identifier: row passed over",
         table({row({any(new IntegerVar(5)), any(textList({"1 0 2 2"}))}), maskRow({"0 1 1 1"})}),
         lists(first, "", "", "")},
        {"element 2 not a list: row passed over",
         table({row({dpe(".M"), any(new TextVar("1 0 2 2"))}), maskRow({"0 1 1 1"})}),
         lists(first, "", "", "")},
        {"items that are not texts are passed over, wrapped texts read",
         table(
             {row({dpe(".M"), any(test::row({new IntegerVar(1), any(new TextVar("0 1 1 1"))}))})}),
         lists(first, "", "", "")},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(read(r.tab), r.expected);
    }
}

}  // namespace
