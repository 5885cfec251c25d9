// The enable reader: element texts that name a channel, the matrix and the inhibit bits.
#include <IntegerVar.hxx>

#include "tests/ingress/IngressFixture.hxx"

namespace {

using ingress_test::enableRow;
using ingress_test::tableWithFirst;
using test::any;
using test::dpe;
using test::row;
using test::table;

class ChannelEnables : public ingress_test::IngressTest {
  protected:
    // Reads tab (taken) into a cleared matrix and an inhibit of 0xF; the enabled cells as
    // "ingress_channel" texts in order, then "H=" and the inhibit field.
    std::string read(DynVar* tab) {
        std::unique_ptr<DynVar> owned(tab);
        bool chenb[4][9] = {};
        ingress_ctl_t ingctl{};
        ingctl.set<ingress_ctl_t::inhibit>(0xF);
        ext->setChannelEnableArray(*owned, chenb, ingctl);
        std::string out;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 9; ++j) {
                if (chenb[i][j])
                    out += std::to_string(i) + "_" + std::to_string(j) + " ";
            }
        }
        char h[16];
        std::snprintf(h, sizeof h, "H=%X", ingctl.get<ingress_ctl_t::inhibit>());
        // Only the inhibit field may change.
        EXPECT_EQ(ingctl.us & ~0xFu, 0u);
        return out + h;
    }
};

TEST_F(ChannelEnables, ElementTextNamesTheChannel) {
    struct Row {
        const char* element;
        const char* expected;
    } rows[] = {
        {".1_4", "1_4 H=D"},     // cell set, only bit 1 of the inhibit cleared
        {".0_0", "0_0 H=E"},     // lowest cell
        {".3_8", "3_8 H=7"},     // highest cell
        {".3_8.x", "3_8 H=7"},   // text after the channel is ignored
        {".4_0", "H=F"},         // ingress one past the last
        {".0_9", "H=F"},         // channel one past the last
        {".-1_2", "H=F"},        // negative compares as unsigned: out of range
        {".2_-1", "H=F"},        // same for the channel
        {"3_8", "H=F"},          // no leading '.'
        {".Enable.3_8", "H=F"},  // a deeper path names no channel
        {".1", "H=F"},           // one number only
        {".1_", "H=F"},          // second number missing
        {". 1_ 4", "1_4 H=D"},   // white space before a number is skipped, as C does
        {".+2_+3", "2_3 H=B"},   // so is a sign
        {".1 _4", "H=F"},        // but not before the '_'
        {".01_08", "1_8 H=D"},   // leading zeros are decimal
        {".1_4x", "1_4 H=D"},    // any text after the second number
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.element);
        EXPECT_EQ(read(table({enableRow(r.element, true)})), r.expected);
    }
}

TEST_F(ChannelEnables, RowsApplyInOrderAndInhibitIsOnlyCleared) {
    struct Row {
        const char* what;
        DynVar* tab;
        const char* expected;
    } rows[] = {
        {"row 1 only", tableWithFirst(enableRow(".0_0", true), {}), "H=F"},
        {"no rows at all", new DynVar(NOTYPE_VAR), "H=F"},
        {"disabled channel alone", table({enableRow(".1_4", false)}), "H=F"},
        {"later row decides the cell, inhibit stays cleared",
         table({enableRow(".1_4", true), enableRow(".1_4", false)}), "H=D"},
        {"disabled then enabled", table({enableRow(".1_4", false), enableRow(".1_4", true)}),
         "1_4 H=D"},
        {"several units",
         table({enableRow(".0_1", true), enableRow(".2_5", true), enableRow(".2_6", true)}),
         "0_1 2_5 2_6 H=A"},
        {"row 1 is never read", tableWithFirst(enableRow(".0_0", true), {enableRow(".3_0", true)}),
         "3_0 H=7"},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(read(r.tab), r.expected);
    }
}

TEST_F(ChannelEnables, RowsWithoutAFlagEndOrArePassedOver) {
    struct Row {
        const char* what;
        DynVar* tab;
        const char* expected;
    } rows[] = {
        {"no element 2, names no channel: passed over",
         table({row({dpe(".Enable")}), enableRow(".2_2", true)}), "2_2 H=B"},
        {"no element 2, channel outside the matrix: passed over",
         table({row({dpe(".9_9")}), enableRow(".2_2", true)}), "2_2 H=B"},
        {"no element 2, names a channel: ends the walk",
         table({enableRow(".0_1", true), row({dpe(".1_1")}), enableRow(".2_2", true)}), "0_1 H=E"},
        {"empty row ends the walk", table({row({}), enableRow(".2_2", true)}), "H=F"},
        {"flag not a bit: passed over",
         table({row({dpe(".1_1"), any(new IntegerVar(1))}), enableRow(".2_2", true)}), "2_2 H=B"},
        {"flag held directly: taken", table({row({dpe(".1_1"), new BitVar(true)})}), "1_1 H=D"},
        {"element 1 not an identifier: passed over",
         table({row({any(new TextVar(".1_1")), any(new BitVar(true))}), enableRow(".2_2", true)}),
         "2_2 H=B"},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(read(r.tab), r.expected);
    }
}

}  // namespace
