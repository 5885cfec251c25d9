// The board model: sequences applied in order, the mailbox protocol, the rendered state.
#include "host/model/BoardSim.hxx"

#include <gtest/gtest.h>

#include <sstream>

#include "host/input/Hex.hxx"
#include "host/view/SimulateView.hxx"
#include "tests/hostmods/SequenceData.hxx"

namespace {

using hostdata::sequenceOf;
using hostdata::Write;

// The cells of the channel grid as render() prints them: one row of nine per unit, then the
// unit's state; the grid ends at the next blank line.
std::vector<std::vector<std::string>> gridOf(const std::string& text) {
    // The search anchors on the whole title line. If the title is absent, find returns npos and
    // substr throws std::out_of_range, so the test fails instead of comparing an empty grid.
    std::vector<std::vector<std::string>> grid;
    std::istringstream in(text.substr(text.find("\ningress channels\n")));
    std::string line;
    // Without this read the loop would meet the empty line first and stop before any row.
    std::getline(in, line);  // the blank line before the title
    while (std::getline(in, line) && !line.empty()) {
        // The title and any other line that does not begin with the unit prefix are passed over;
        // rfind with position 0 matches only at the start of the line.
        if (line.rfind("  unit ", 0) != 0)
            continue;
        std::istringstream words(line);
        std::vector<std::string> cells;
        std::string w;
        words >> w >> w;  // "unit" and its number
        // Splitting on blanks keeps a cell such as "EAL" in one piece and puts the unit's state
        // last, so a row has one entry more than the unit has channels.
        while (words >> w)
            cells.push_back(w);
        grid.push_back(cells);
    }
    return grid;
}

// A grid of the given cell everywhere, with one cell and the unit states changed.
std::vector<std::vector<std::string>> gridWith(const std::string& all, unsigned unit, unsigned ch,
                                               const std::string& cell,
                                               const std::vector<std::string>& states) {
    // The layout must match what gridOf returns. The states need one entry per unit, and unit and
    // ch must be in range, as nothing checks the indexes.
    std::vector<std::vector<std::string>> grid(tarvo::kIngressUnits);
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        grid[u].assign(tarvo::kChannelsPerUnit, all);
        grid[u].push_back(states[u]);
    }
    // The state sits after the last channel, so a valid ch replaces a channel cell and cannot
    // overwrite the state.
    grid[unit][ch] = cell;
    return grid;
}

// Bit 0 of a channel's control word is its inhibit: 0x0001 prints as "x" and 0x0000 as "E". The
// whole board is walked because "exactly one" also requires that the other channels were
// configured and inhibited, not just left alone.
TEST(BoardSim, ConfigureExampleEnablesExactlyOneChannel) {
    host::BoardSim sim;
    EXPECT_TRUE(sim.apply(sequenceOf(hostdata::configureExample())).empty());
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c) {
            SCOPED_TRACE(testing::Message() << "unit " << u << " channel " << c);
            const host::BoardSim::Channel& ch = sim.channel(u, c);
            EXPECT_TRUE(ch.configured);
            EXPECT_EQ(ch.ctl, (u == 0 && c == 3) ? 0x0000 : 0x0001);
            EXPECT_TRUE(ch.masks.empty());
        }
        // A unit's inhibit is separate from those of its channels: unit 0 is released although
        // eight of its channels stay inhibited.
        EXPECT_EQ(sim.unitInhibited(u), u != 0);
        EXPECT_TRUE(sim.mailbox(u).words.empty());  // all delivered
    }
    const std::string text = host::simulateText(sim);
    EXPECT_EQ(gridOf(text),
              gridWith("x", 0, 3, "E", {"released", "inhibited", "inhibited", "inhibited"}));
    EXPECT_NE(text.find("\npixel masks\n  none\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nmailboxes\n  nothing waiting for a transfer\n"), std::string::npos);
    EXPECT_NE(text.find("\n  macdst            never written\n"), std::string::npos) << text;
}

TEST(BoardSim, MasksLandOnTheChannelTheyName) {
    // The inserted words follow the mailbox format: 0x8001 is channel 8 with command type 1 (pixel
    // masks), 0x7FFF is address 0x7FF with pattern 0xF, and 0x8000 ends the list. They must come
    // before the block's transfer, or they would stay waiting in the mailbox.
    std::vector<Write> alice = hostdata::configureAliceExample();
    // "2 8 7ff f" in block 2, after its control words and before its transfer (record 25 on).
    alice.insert(alice.begin() + 24, {{31, 0x8001}, {31, 0x7FFF}, {31, 0x8000}});
    host::BoardSim sim;
    EXPECT_TRUE(sim.apply(sequenceOf(alice)).empty());
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c) {
            SCOPED_TRACE(testing::Message() << "unit " << u << " channel " << c);
            // The map starts empty for each channel, so a mask that lands on a wrong channel fails
            // there as well as being missed on the right one.
            std::map<std::uint16_t, std::uint8_t> expected;
            if (u == 0 && c == 3)
                expected = {{0x01A, 0x5}};
            if (u == 2 && c == 8)
                expected = {{0x7FF, 0xF}};
            EXPECT_EQ(sim.channel(u, c).masks, expected);
        }
    }
    // The control word and the masks arrive by different commands for the same channel, and
    // neither may disturb the other. 0x0022 has bit 0 clear, so the channel is enabled; the grid
    // adds "AL" for the two set bits.
    EXPECT_EQ(sim.channel(0, 3).ctl, 0x0022);
    // The sequence writes the command to register 20; the effect is seen in register 19, where bit
    // 4 is set.
    EXPECT_EQ(sim.reg(19), 0x0010);  // alice_on set kesh_alice

    const std::string text = host::simulateText(sim);
    EXPECT_EQ(gridOf(text),
              gridWith("xAL", 0, 3, "EAL", {"released", "inhibited", "inhibited", "inhibited"}));
    EXPECT_NE(text.find("\npixel masks\n  unit 0 channel 3: 0x01A=0x5\n"
                        "  unit 2 channel 8: 0x7FF=0xF\n"),
              std::string::npos)
        << text;
}

// In register 24, 0x0010 is the write reset, 0x0020 the read reset, 0x0040 the transfer and 0x0080
// the broadcast, with the target unit from bit 8 up. So 0x004E transfers unit 0 and 0x014E unit 1,
// while the low 0xE keeps units 1 to 3 inhibited.
TEST(BoardSim, OnlyATransferDeliversTheMailbox) {
    // Unit 0 selected and its mailbox reset, then the words that release channel 3.
    const std::vector<Write> fill = {
        {24, 0x000E}, {24, 0x003E}, {24, 0x000E}, {31, 0x3000}, {31, 0x0000}};
    struct Row {
        std::vector<Write> after;
        bool delivered;
        // In the last row the first transfer empties the mailbox, then 0x5000 and its control word
        // arrive. The repeated 0x004E does not raise the transfer bit again, so these two words
        // are still waiting at the end.
        std::size_t waiting;  // words of unit 0 not yet delivered
        const char* why;
    } rows[] = {
        {{}, false, 2, "no transfer at all"},
        {{{24, 0x004E}, {24, 0x000E}}, true, 0, "a transfer delivers"},
        {{{24, 0x014E}, {24, 0x010E}}, false, 2, "a transfer for another unit"},
        {{{24, 0x001E}, {24, 0x005E}}, false, 0, "the write reset empties the mailbox first"},
        {{{24, 0x002E}, {24, 0x000E}}, false, 2, "a read reset alone delivers nothing"},
        {{{24, 0x008E}, {24, 0x00CE}}, true, 0, "a broadcast transfer reaches unit 0 too"},
        {{{24, 0x004E}, {31, 0x5000}, {31, 0x0000}, {24, 0x004E}},
         true,
         2,
         "xfer still set: the second write delivers nothing, channel 5 stays untouched"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        std::vector<Write> seq = fill;
        seq.insert(seq.end(), r.after.begin(), r.after.end());
        // Each row needs a fresh board, since registers, channels and mailboxes persist from one
        // apply to the next.
        host::BoardSim sim;
        EXPECT_TRUE(sim.apply(sequenceOf(seq)).empty());
        EXPECT_EQ(sim.channel(0, 3).configured, r.delivered);
        const host::BoardSim::Mailbox& m = sim.mailbox(0);
        EXPECT_EQ(m.words.size(), r.waiting);
        // The other channels must stay unconfigured in each row, which also shows that the waiting
        // words for channel 5 had no effect.
        for (unsigned c = 0; c < tarvo::kChannelsPerUnit; ++c) {
            if (c == 3)
                continue;
            EXPECT_FALSE(sim.channel(0, c).configured) << c;
        }
    }

    // Words left waiting show in the state and are delivered by a later sequence's transfer.
    host::BoardSim sim;
    sim.apply(sequenceOf(fill));
    EXPECT_NE(host::simulateText(sim).find(
                  "\nmailboxes\n  unit 0: 2 words not transferred: 0x3000 0x0000\n"),
              std::string::npos);
    // Waiting words leave no trace in the grid: channel 3 still prints "-", the mark of a channel
    // that no control word has reached.
    EXPECT_EQ(gridOf(host::simulateText(sim)),
              gridWith("-", 0, 3, "-", {"released", "inhibited", "inhibited", "inhibited"}));
    // The last value of register 24 was 0x000E, so 0x004E raises the transfer bit even though it
    // comes in a separate sequence.
    EXPECT_TRUE(sim.apply(sequenceOf({{24, 0x004E}, {24, 0x000E}})).empty());
    EXPECT_TRUE(sim.channel(0, 3).configured);
    EXPECT_EQ(sim.channel(0, 3).ctl, 0x0000);
}

// One step of a mailbox test on unit 0: a word written to the mailbox, or action bits of the
// ingress control word raised in one write and released in the next.
struct Step {
    // True makes two writes to the control register, false one write to the mailbox.
    bool control;
    std::uint16_t value;  // the mailbox word, or the action bits
};

std::vector<Write> writesOf(const std::vector<Step>& steps) {
    // Writing 0 also clears the inhibit bits, so the units are released throughout these rows.
    std::vector<Write> out{{tarvo::kRegIngressCtl, 0}};  // unit 0 selected, nothing raised
    for (const Step& s : steps) {
        if (!s.control) {
            out.push_back({tarvo::kRegIngressMbx, s.value});
            continue;
        }
        out.push_back({tarvo::kRegIngressCtl, s.value});
        // An action acts when its bit goes from 0 to 1. Without this release a second transfer
        // step would find the bit still set and deliver nothing, so { transfer, transfer } could
        // not test two transfers.
        out.push_back({tarvo::kRegIngressCtl, 0});
    }
    return out;
}

// A channel's control word in decimal, or "-" when none has reached it.
std::string stateOf(const host::BoardSim::Channel& c) {
    // The dash keeps an unconfigured channel apart from one that received the control word 0,
    // which gives "0".
    return c.configured ? std::to_string(c.ctl) : "-";
}

TEST(BoardSim, ATransferDeliversEachWordWrittenSinceTheLastWriteResetOnce) {
    constexpr std::uint16_t wrrst = ingress_ctl_t::cfg_mbx_wrrst::mask;
    constexpr std::uint16_t rdrst = ingress_ctl_t::cfg_mbx_rdrst::mask;
    constexpr std::uint16_t xfer = ingress_ctl_t::cfg_xfer::mask;
    // Each of these steps raises one bit; the rows that need two actions in the same write combine
    // the masks themselves.
    const Step reset{true, wrrst}, readReset{true, rdrst}, transfer{true, xfer};
    const Step cmd3{false, 0x3000}, cmd4{false, 0x4000};  // channel control of channel 3 or 4
    // As control words, the different values show which word reached which channel. Read as
    // commands, 0x0005 and 0x0007 have unknown types, so a word taken in the wrong role gives an
    // error line instead of passing unnoticed.
    const Step five{false, 0x0005}, six{false, 0x0006}, seven{false, 0x0007};
    // In the row that splits a command from its word, the first transfer delivers 0x3000 alone and
    // reports the missing control word. 0x0005 then arrives in a new delivery and is read as a
    // command of type 5. Had the read reset brought 0x3000 back, channel 3 would end up as "5"
    // instead of "-".
    struct Row {
        std::vector<Step> steps;
        std::string ch3, ch4;             // unit 0's channels 3 and 4 afterwards
        std::size_t waiting;              // words of unit 0 not delivered
        std::vector<std::string> errors;  // each after "unit 0: "
        const char* why;
    } rows[] = {
        {{transfer}, "-", "-", 0, {}, "a transfer of an empty mailbox delivers nothing"},
        {{cmd3, five, transfer}, "5", "-", 0, {}, "write, transfer"},
        {{cmd3, five, transfer, cmd4, six}, "5", "-", 2, {}, "words after a transfer wait"},
        {{cmd3, five, transfer, cmd4, six, transfer},
         "5",
         "6",
         0,
         {},
         "write again, transfer again: the new words"},
        {{cmd3, five, reset, transfer}, "-", "-", 0, {}, "a write reset drops the waiting words"},
        {{cmd3, five, reset, cmd4, six, transfer},
         "-",
         "6",
         0,
         {},
         "only what was written since the reset is delivered"},
        {{cmd3, five, Step{true, wrrst | xfer}},
         "-",
         "-",
         0,
         {},
         "reset and transfer in one write: the reset acts first"},
        {{cmd3, five, readReset}, "-", "-", 2, {}, "a read reset keeps the waiting words"},
        {{cmd3, five, readReset, transfer},
         "5",
         "-",
         0,
         {},
         "read reset, transfer: the waiting words are delivered"},
        {{cmd3, transfer, five, readReset, transfer},
         "-",
         "-",
         0,
         {"the channel control command 0x3000 ends the delivery without its control word",
          "mailbox command 0x0005 has the unknown type 5; the rest of the delivery is dropped"},
         "after a read reset the words already delivered are not read again with the new ones"},
        {{seven, transfer, readReset, transfer, Step{true, rdrst | xfer}},
         "-",
         "-",
         0,
         {"mailbox command 0x0007 has the unknown type 7; the rest of the delivery is dropped"},
         "a word is delivered, and its error reported, once"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        host::BoardSim sim;
        std::vector<std::string> errors;
        for (const std::string& e : sim.apply(sequenceOf(writesOf(r.steps)))) {
            // The record number and offset before the unit depend on how many writes the steps
            // expand to, so they are cut off; 8 is the length of "unit 0: ". A message without
            // that text is kept whole and shows up in the mismatch.
            const std::size_t at = e.find("unit 0: ");
            errors.push_back(at == std::string::npos ? e : e.substr(at + 8));
        }
        // Comparing the full list also proves that an error is reported once: the last row makes
        // three transfers, but 0x0007 may give only one line.
        EXPECT_EQ(errors, r.errors);
        EXPECT_EQ(stateOf(sim.channel(0, 3)), r.ch3);
        EXPECT_EQ(stateOf(sim.channel(0, 4)), r.ch4);
        EXPECT_EQ(sim.mailbox(0).words.size(), r.waiting);
    }
}

// The three sequences run on one board in this order, and the final state must hold traces of
// each: addresses from the reset, channels from the configuration, and register 15 from the start.
TEST(BoardSim, ResetConfigureStartBuildTheWholeBoard) {
    host::BoardSim sim;
    std::vector<std::uint8_t> reset, start;
    std::string error;
    // Fatal checks, because bytes that did not parse would make each later expectation
    // meaningless.
    ASSERT_TRUE(host::parseHex(hostdata::kResetExampleHex, reset, error));
    // The bytes are a little-endian count of 1, then register 15, a padding byte of 0 and the
    // little-endian value 0x02D9. That is 0x0219 with 0x00C0 added, so bits 6 and 7 are set and
    // port 2 in bits 8 and 9 is kept.
    ASSERT_TRUE(host::parseHex("01 00 0F 00 D9 02", start, error));  // start from 0x0219
    EXPECT_TRUE(sim.apply(reset).empty());
    EXPECT_TRUE(sim.apply(sequenceOf(hostdata::configureExample())).empty());
    EXPECT_TRUE(sim.apply(start).empty());

    EXPECT_EQ(sim.reg(15), 0x02D9);
    const std::string text = host::simulateText(sim);
    // Each entry includes the line breaks on both sides, so it must match a complete line: "l1_id
    // 7" would not be satisfied by 70.
    const char* lines[] = {
        "\n  macdst            00:11:22:33:44:55\n",
        "\n  macsrc            00:66:77:88:99:aa\n",
        "\n  ipdst             10.1.2.3\n",
        "\n  ipsrc             10.1.2.4\n",
        "\n  ip_protocol       242\n",
        "\n  ip_ttl            64\n",
        ("\n  egress_ctl        0x02D9  mep_static_destination tfc_throttle_1 "
         "tfc_throttle_0_polarity tfc_decoder_reset_b gbe_poll_enable gbe_port=2\n"),
        "\n  gbe port          2 (no static port mode)\n",
        "\n  mep_event_count   4\n",
        "\n  egress_ctl2       0x0001  fast_fe_enable\n",
        "\n  tfc_latency       16\n",
        "\n  l1_id             7\n",
        "\n  mep_max_fragment  9000 (0x2328)\n",
        "\n  mep_hwm           288\n",
        "\n  ingress_ctl       0x030E  inhibit=0xE (units 1 2 3) cfg_target=3\n",
    };
    for (const char* l : lines)
        EXPECT_NE(text.find(l), std::string::npos) << l << text;
    // The reset's word 0 for register 31 went into unit 0's mailbox, then the configure
    // sequence's write reset emptied it.
    EXPECT_NE(text.find("nothing waiting for a transfer"), std::string::npos);
    EXPECT_EQ(gridOf(text),
              gridWith("x", 0, 3, "E", {"released", "inhibited", "inhibited", "inhibited"}));
}

TEST(BoardSim, MalformedSequencesGiveErrorLinesAndNeverCrash) {
    std::vector<std::uint8_t> badPadding = sequenceOf({{24, 0x0000}});
    // Byte 3 follows the two count bytes and the register number of record 1, so it is that
    // record's padding, which must be 0.
    badPadding[3] = 0x01;
    // A broken byte format rejects the whole sequence, while an error in a record's content costs
    // only that part. Record n starts at offset 2 + 4 * (n - 1), so record 5 is at 18. Mailbox
    // errors carry the record of the transfer, not of the faulty word, because words are
    // interpreted only on delivery. An unknown command type drops what follows it, but a channel
    // that does not exist loses just its own command and word.
    struct Row {
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> errors;
        bool channel3;  // unit 0 channel 3 configured afterwards
        const char* why;
    } rows[] = {
        {{0x02, 0x00, 0x18, 0x00, 0x10},
         {"offset 2: record 1 is truncated: 3 of its 4 bytes",
          "offset 0: the header counts 2 records but 0 follow",
          "the sequence is not applied, as its byte format is broken"},
         false,
         "a truncated sequence is not applied"},
        {badPadding,
         {"offset 3: byte 1 of record 1 is 0x01, not 0",
          "the sequence is not applied, as its byte format is broken"},
         false,
         "record padding"},
        {sequenceOf({{40, 0x0001}, {31, 0x3000}, {31, 0x0000}, {24, 0x0040}}),
         {"record 1 (offset 2): register 40 is not in the register map; the record is skipped"},
         true,
         "a register beyond the map is skipped, the rest applied"},
        {sequenceOf({{31, 0x3000}, {24, 0x0040}}),
         {"record 2 (offset 6): unit 0: the channel control command 0x3000 ends the delivery "
          "without its control word"},
         false,
         "a command without its word"},
        {sequenceOf({{31, 0xC000}, {31, 0x0000}, {31, 0x3000}, {31, 0x0000}, {24, 0x0040}}),
         {"record 5 (offset 18): unit 0: channel control command for channel 12, which does not "
          "exist; it is ignored"},
         true,
         "a channel that does not exist; the next command still counts"},
        {sequenceOf({{31, 0x0007}, {31, 0x3000}, {31, 0x0000}, {24, 0x0040}}),
         {"record 4 (offset 14): unit 0: mailbox command 0x0007 has the unknown type 7; the rest "
          "of the delivery is dropped"},
         false,
         "an unknown command type"},
        {sequenceOf({{31, 0x3001}, {31, 0x0015}, {24, 0x0040}}),
         {"record 3 (offset 10): unit 0: the pixel mask command 0x3001 ends the delivery without "
          "its terminator word"},
         false,
         "masks without their terminator"},
        {sequenceOf({{20, 0x0300}}),
         {"record 1 (offset 2): cmd sets both alice_on and alice_off; neither is applied"},
         false,
         "contradicting command bits"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        host::BoardSim sim;
        // The exact lines are compared in order, so an error that sets off unexpected further ones
        // fails the row.
        EXPECT_EQ(sim.apply(r.bytes), r.errors);
        EXPECT_EQ(sim.channel(0, 3).configured, r.channel3);
        // The state must still be printable after an error, including on a board where nothing was
        // applied.
        EXPECT_FALSE(host::simulateText(sim).empty());
    }

    // A mask read before the missing terminator stays set.
    host::BoardSim sim;
    // 0x0015 is address 0x001 with pattern 0x5. Masks take effect as they are read, so the error
    // at the end of the delivery does not undo them.
    sim.apply(sequenceOf({{31, 0x3001}, {31, 0x0015}, {24, 0x0040}}));
    EXPECT_EQ(sim.channel(0, 3).masks, (std::map<std::uint16_t, std::uint8_t>{{0x001, 0x5}}));
    // Register 19 was not written here, directly or through a command, and reads as 0.
    EXPECT_EQ(sim.reg(19), 0x0000);
}

// Register 20 has separate on and off bits: 0x0200 and 0x0100 act on bit 4 of register 19, 0x0002
// and 0x0001 on bit 0. Starting from 0x0011, the command 0x0001 clears bit 0 and leaves 0x0010, so
// a command must change single bits and not rewrite the register.
TEST(BoardSim, CommandBitsSwitchAliceAndFastFeEnable) {
    struct Row {
        std::vector<Write> writes;
        std::uint16_t reg19;
        const char* why;
    } rows[] = {
        {{{20, 0x0200}}, 0x0010, "alice_on"},
        {{{20, 0x0200}, {20, 0x0100}}, 0x0000, "alice_off after alice_on"},
        {{{20, 0x0002}}, 0x0001, "fast_fe_enable_on"},
        {{{19, 0x0011}, {20, 0x0001}}, 0x0010, "fast_fe_enable_off clears only its bit"},
        {{{19, 0x0010}, {20, 0x0000}}, 0x0010, "a zero command changes nothing"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        host::BoardSim sim;
        EXPECT_TRUE(sim.apply(sequenceOf(r.writes)).empty());
        EXPECT_EQ(sim.reg(19), r.reg19);
    }
}

}  // namespace
