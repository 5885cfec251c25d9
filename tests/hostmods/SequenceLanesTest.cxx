// The lanes of a sequence: its records grouped into steps per ingress unit.
#include "host/model/SequenceLanes.hxx"

#include <gtest/gtest.h>

#include "tests/hostmods/SequenceData.hxx"

namespace {

using hostdata::sequenceOf;
using hostdata::Write;

// Checks how host::sequenceLanes groups the records of a register-write sequence into steps per
// ingress unit. The input is a list of writes, which sequenceOf turns into bytes,
// host::splitRecords into records and sequenceLanes into lanes. lanesText then prints one line per
// lane, with the step names from kindName, so that a whole grouping compares as text. The last
// test works on record indexes instead, to check that no record is left out or claimed twice.
const char* kindName(host::StepKind kind) {
    switch (kind) {
        case host::StepKind::Select:
            return "select";
        case host::StepKind::Reset:
            return "reset";
        case host::StepKind::ResetsEnd:
            return "reset-end";
        case host::StepKind::Broadcast:
            return "all";
        case host::StepKind::Channel:
            return "ch";
        case host::StepKind::Masks:
            return "masks";
        case host::StepKind::Transfer:
            return "xfer";
        case host::StepKind::TransferEnd:
            return "xfer-end";
        case host::StepKind::Other:
            return "other";
    }
    return "?";
}

// A lane as one line: its unit ("e" for the egress lane), then each step as kind, channel where
// it has one, and its record count when more than one: "0: select reset reset-end all/2 ch3/2".
std::vector<std::string> lanesText(const std::vector<Write>& writes) {
    // The bytes are a header of two and four more per write, so the 34 writes of the ALICE example
    // make 138 bytes.
    const host::Framing f = host::splitRecords(sequenceOf(writes));
    std::vector<std::string> out;
    for (const host::Lane& lane : host::sequenceLanes(f.records)) {
        std::string line = lane.unit < 0 ? "e:" : std::to_string(lane.unit) + ":";
        for (const host::LaneStep& s : lane.steps) {
            line += std::string(" ") + kindName(s.kind);
            if (s.kind == host::StepKind::Channel || s.kind == host::StepKind::Masks)
                line += std::to_string(s.channel);
            // A single record prints no count, so a command cut short is visible: ch5 is a command
            // word without its control word, ch5/2 would be the complete pair.
            if (s.records > 1)
                line += "/" + std::to_string(s.records);
        }
        out.push_back(line);
    }
    return out;
}

TEST(SequenceLanes, ConfigureSequenceGivesOneLanePerUnitAndTheEgressCommandLast) {
    // The end of the resets and the end of the transfer are steps of their own.
    const std::string idle = ": select reset reset-end all/2 xfer xfer-end";
    // Only unit 0 has a channel enabled, and its lane takes 1+1+1+2+2+3+1+1 = 12 records; the
    // three idle units take 7 each and the egress lane 1, together 34.
    EXPECT_EQ(
        lanesText(hostdata::configureAliceExample()),
        (std::vector<std::string>{"0: select reset reset-end all/2 ch3/2 masks3/3 xfer xfer-end",
                                  "1" + idle, "2" + idle, "3" + idle, "e: other"}));
}

TEST(SequenceLanes, StepsFollowTheUnitAndTheCommandOfEachWord) {
    struct Row {
        const char* guards;
        std::vector<Write> writes;
        std::vector<std::string> lanes;
    };
    // The expected texts follow from the words: 0x0200 in register 24 selects unit 2, and a
    // command in register 31 has its channel in the top four bits, so 0x2001 opens the masks of
    // channel 2. Lanes come in unit order, not in order of first use: the first row writes to unit
    // 2 first, yet unit 1 is listed first.
    const Row rows[] = {
        {"mailbox words belong to the unit that cfg_target selects at that point",
         {{24, 0x0200}, {31, 0x1000}, {31, 0x0004}, {24, 0x0100}, {31, 0xF000}, {31, 0x0001}},
         {"1: select all/2", "2: select ch1/2"}},
        {"a mask command runs to its terminator, however many words that takes",
         {{24, 0x0000}, {31, 0x2001}, {31, 0x0105}, {31, 0x0206}, {31, 0x8000}, {31, 0x5000}},
         {"0: select masks2/4 ch5"}},
        {"a command that ends the sequence unfinished keeps the words it has",
         {{24, 0x0300}, {31, 0x0001}, {31, 0x0105}},
         {"3: select masks0/2"}},
        {"after an unknown command type the unit reads nothing more: every word is other",
         {{24, 0x0000}, {31, 0x0002}, {31, 0x7000}, {31, 0x0001}},
         {"0: select other other other"}},
        {"a command for a channel that does not exist is other, and so is its control word",
         {{24, 0x0000}, {31, 0xA000}, {31, 0x0001}, {31, 0x7000}, {31, 0x0001}},
         {"0: select other other ch7/2"}},
        {"a write reset inside a command starts the unit's reading afresh",
         {{24, 0x0000}, {31, 0x3000}, {24, 0x0010}, {31, 0x0001}, {31, 0x8000}},
         {"0: select ch3 reset masks0/2"}},
        {"a reset raised together with the transfer counts as a reset; lowering both ends the "
         "resets, lowering the transfer alone ends the transfer",
         {{24, 0x0070}, {24, 0x0000}, {24, 0x0040}, {24, 0x0000}},
         {"0: reset reset-end xfer xfer-end"}},
        {"registers outside the ingress path go to the egress lane in their order",
         {{15, 0x00C0}, {20, 0x0200}},
         {"e: other other"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.guards);
        EXPECT_EQ(lanesText(r.writes), r.lanes);
    }
}

TEST(SequenceLanes, StepsCoverEveryRecordOnceInOrder) {
    const std::vector<Write> writes = hostdata::configureAliceExample();
    const host::Framing f = host::splitRecords(sequenceOf(writes));
    constexpr int kNoStep = -2;  // the egress lane's unit is -1
    std::vector<int> owner(writes.size(), kNoStep);
    for (const host::Lane& lane : host::sequenceLanes(f.records)) {
        for (const host::LaneStep& s : lane.steps) {
            // firstRecord counts from 0 over the whole sequence, not within the lane, so it
            // indexes owner directly; the messages add 1 because they number records from 1.
            for (unsigned i = s.firstRecord; i < s.firstRecord + s.records; ++i) {
                // Ends the test before the write to owner below could go past its end.
                ASSERT_LT(i, owner.size());
                EXPECT_EQ(owner[i], kNoStep) << "record " << i + 1 << " is in two steps";
                owner[i] = lane.unit;
            }
        }
    }
    for (std::size_t i = 0; i < owner.size(); ++i)
        EXPECT_NE(owner[i], kNoStep) << "record " << i + 1 << " is in no step";
}

}  // namespace
