// Differences between two simulated boards, by name, and none between equal ones.
#include "host/model/BoardDiff.hxx"

#include <gtest/gtest.h>

#include "host/view/DiffView.hxx"

#include "tests/hostmods/SequenceData.hxx"

namespace {

using hostdata::sequenceOf;
using hostdata::Write;

// A row's writes must apply without error lines, or the comparison would run on a board the row
// does not describe. The check is not fatal, so the board is returned and compared even then.
host::BoardSim simOf(const std::vector<Write>& writes) {
    host::BoardSim sim;
    EXPECT_TRUE(sim.apply(sequenceOf(writes)).empty());
    return sim;
}

// The example is built twice so that two separate boards are compared by content. Two fresh boards
// also count as equal: never written on both sides is no difference.
TEST(BoardDiff, EqualBoardsHaveNoDifference) {
    EXPECT_TRUE(host::diffBoards(simOf(hostdata::configureAliceExample()),
                                 simOf(hostdata::configureAliceExample()))
                    .empty());
    EXPECT_TRUE(host::diffBoards(host::BoardSim{}, host::BoardSim{}).empty());
}

TEST(BoardDiff, EachKindOfDifferenceIsOneNamedLine) {
    const std::vector<Write> alice = hostdata::configureAliceExample();
    std::vector<Write> otherMask = alice;
    // A mask word holds the address above the low four bits and the pattern in them. Only the
    // pattern changes here, so the diff has one changed mask, not one removed and another added.
    otherMask[8].value = 0x01A6;  // pattern 6 at address 0x01A
    std::vector<Write> channelOff = alice;
    channelOff[6].value = 0x0023;  // unit 0 channel 3 released with its inhibit set

    // The report reads from a to b, so swapping the two would reverse each arrow.
    struct Row {
        const char* guards;
        std::vector<Write> a, b;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"a word register names the fields that differ",
         {{15, 0x0019}},
         {{15, 0x0219}},
         {"register 15 egress_ctl: 0x0019 -> 0x0219 (gbe_port 0 -> 2)"}},
        {"reserved bits are a difference of their own",
         {{19, 0x0001}},
         {{19, 0x8011}},
         {"register 19 egress_ctl2: 0x0001 -> 0x8011 (kesh_alice 0 -> 1, reserved bits 0x0000 -> "
          "0x8000)"}},
        {"a register that one side never wrote, even when the other wrote 0",
         {},
         {{18, 0x0000}},
         {"register 18 mep_event_count: never written -> 0x0000"}},
        {"a mask pattern by its address",
         alice,
         otherMask,
         {"unit 0 channel 3 mask address 0x01A: pattern 0x5 -> pattern 0x6"}},
        {"a channel's control word, with its fields",
         alice,
         channelOff,
         {"unit 0 channel 3: enabled (0x0022) -> inhibited (0x0023) (inhb 0 -> 1)"}},
        {"words left in a mailbox and a unit never configured",
         {{24, 0x000E}, {31, 0x3000}},
         {{24, 0x000E}},
         {"register 31 ingress_mbx: 0x3000 -> never written",
          "unit 0 mailbox, words not transferred: 0x3000 -> none"}},
        {"a unit's inhibit, after the register's fields",
         {{24, 0x000F}},
         {{24, 0x000E}},
         {"register 24 ingress_ctl: 0x000F -> 0x000E (inhibit 15 -> 14)",
          "unit 0: inhibited -> released"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.guards);
        // Whole lists are compared, so an extra line or a different order fails too. Writes shared
        // by both sides, such as register 24 in the mailbox row, must leave no line.
        EXPECT_EQ(host::diffLines(host::diffBoards(simOf(r.a), simOf(r.b))), r.lines);
    }
}

}  // namespace
