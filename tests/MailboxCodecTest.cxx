// The mailbox codec: the words of each command, and the roles the parser reads words in.
#include "seq/MailboxCodec.hxx"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using tarvo::mailbox::Parser;
using tarvo::mailbox::Role;

std::string words(const std::vector<std::uint16_t>& w) {
    std::string out;
    for (std::uint16_t v : w) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", v);
        out += buf;
    }
    return out;
}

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

TEST(MailboxCodec, ParserReadsWordsAsCommands) {
    struct Row {
        const char* what;
        std::vector<std::uint16_t> words;
        const char* roles;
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
    const auto cmd = p.next(0x3C01);  // pixel mask, channel 3, reserved bits 10 and 11 set
    EXPECT_EQ(cmd.role, Role::PixelMaskCommand);
    EXPECT_EQ(cmd.channel, 3u);
    EXPECT_EQ(cmd.reserved, 0x0C00);
    const auto mask = p.next(0x7FF5);
    EXPECT_EQ(mask.role, Role::MaskData);
    EXPECT_EQ(mask.channel, 3u);
    EXPECT_EQ(mask.address, 0x7FFu);
    EXPECT_EQ(mask.pattern, 0x5u);
    EXPECT_EQ(p.openCommand(), 0x3C01);
    const auto ctl = Parser().next(0xF3FF);  // type 1023: unknown, every channel
    EXPECT_EQ(ctl.role, Role::UnknownCommand);
    EXPECT_EQ(ctl.type, 1023u);
    EXPECT_EQ(ctl.channel, 15u);
    EXPECT_FALSE(tarvo::mailbox::addresses(9));
    EXPECT_TRUE(tarvo::mailbox::addresses(15));
}

}  // namespace
