// The commands of the ingress mailbox: words built from commands and commands read from words.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "seq/Geometry.hxx"
#include "seq/tarvo.hxx"

namespace tarvo::mailbox {

// A mailbox command: the type in its command word and the words that follow that word.
struct CommandDesc {
    unsigned type;
    std::string_view name;
    WordId data;  // the type of the words after the command word
    std::string_view follows;
    std::string_view meaning;
};

// Every command that a unit's mailbox reads; a command of any other type stops the unit reading.
inline constexpr CommandDesc kCommands[] = {
    {kChannelControl, "channel control", WordId::channel_ctl_t, "one control word",
     "sets the control word of the channel"},
    {kPixelMask, "pixel mask", WordId::bits_t,
     "one mask word per pixel, then a word with only the terminator set",
     "sets the mask pattern of pixel addresses of the channel"},
};

// Whether a command's channel names a channel of the unit, or all of them.
constexpr bool isChannel(unsigned channel) {
    return channel < kChannelsPerUnit;
}
constexpr bool addresses(unsigned channel) {
    return channel == kAllChannels || isChannel(channel);
}

// The command word of a command of `type` for `channel`; reserved bits 0.
constexpr std::uint16_t commandWord(unsigned type, unsigned channel) {
    cmd_t cmd{};
    cmd.set<cmd_t::type>(type);
    cmd.set<cmd_t::channel>(channel);
    return cmd.us;
}

// A channel control command: its command word, then the channel control word.
constexpr std::array<std::uint16_t, 2> channelControl(unsigned channel, std::uint16_t ctl) {
    return {commandWord(kChannelControl, channel), ctl};
}

// The word that ends the masks of a pixel-mask command.
constexpr std::uint16_t maskEnd() {
    bits_t end{};
    end.set<bits_t::terminator>(1);
    return end.us;
}

// A pixel-mask command of one mask: command word, data word, end word. The data word keeps the
// low bits that its fields hold: 11 of the address, 4 of the pattern.
constexpr std::array<std::uint16_t, 3> pixelMask(unsigned channel, unsigned address,
                                                 unsigned pattern) {
    bits_t data{};
    data.set<bits_t::pattern>(pattern);
    data.set<bits_t::address>(address);
    return {commandWord(kPixelMask, channel), data.us, maskEnd()};
}

// What one word of a unit's mailbox is, read in the order the unit reads them.
enum class Role {
    ChannelControlCommand,  // opens a channel control command; its control word follows
    ChannelWord,            // the control word of the open channel control command
    PixelMaskCommand,       // opens a pixel-mask command; mask words up to an end word follow
    MaskData,               // one mask of the open pixel-mask command
    MaskEnd,                // a word with the terminator bit: ends the pixel-mask command
    UnknownCommand,         // a command of another type; what follows cannot be read
    AfterUnknown,           // any word after an unknown command
};

struct Word {
    Role role;
    std::uint16_t word;
    unsigned type = 0;           // commands: the command type
    unsigned channel = 0;        // the channel of the command that the word belongs to
    std::uint16_t reserved = 0;  // commands: the reserved bits that are set
    unsigned address = 0;        // mask words: the address and pattern fields
    unsigned pattern = 0;
    WordId kind = WordId::none;  // the word's type: a command word or its command's data word;
                                 // none after an unknown command
    const CommandDesc* command = nullptr;  // the known command the word opens or belongs to
};

// The description of the command of `type`; null for a type that no unit reads.
constexpr const CommandDesc* commandOf(unsigned type) {
    for (const CommandDesc& c : kCommands) {
        if (c.type == type)
            return &c;
    }
    return nullptr;
}

// Reads a unit's mailbox word by word. A default parser waits for a command.
class Parser {
  public:
    enum class State { Command, ControlWord, MaskWords, Unknown };

    Word next(std::uint16_t w) {
        switch (state_) {
            case State::Command:
                return command(w);
            case State::ControlWord: {
                state_ = State::Command;
                const CommandDesc* c = commandOf(kChannelControl);
                return {Role::ChannelWord, w, kChannelControl, channel_, 0, 0, 0, c->data, c};
            }
            case State::MaskWords:
                return maskWord(w);
            case State::Unknown:
                return {Role::AfterUnknown, w};
        }
        return {Role::AfterUnknown, w};
    }

    State state() const { return state_; }
    // Inside a command that its next words must complete.
    bool inCommand() const { return state_ == State::ControlWord || state_ == State::MaskWords; }
    // The word that opened the last command.
    std::uint16_t openCommand() const { return command_; }

  private:
    Word command(std::uint16_t w) {
        command_ = w;
        channel_ = cmd_t::channel::get(w);
        const unsigned type = cmd_t::type::get(w);
        const auto reserved = static_cast<std::uint16_t>(w & ~wordBits());
        Role role = Role::UnknownCommand;
        state_ = State::Unknown;
        if (type == kChannelControl) {
            role = Role::ChannelControlCommand;
            state_ = State::ControlWord;
        } else if (type == kPixelMask) {
            role = Role::PixelMaskCommand;
            state_ = State::MaskWords;
        }
        const CommandDesc* c = role == Role::UnknownCommand ? nullptr : commandOf(type);
        return {role, w, type, channel_, reserved, 0, 0, WordId::cmd_t, c};
    }

    Word maskWord(std::uint16_t w) {
        const bool end = bits_t::terminator::get(w) != 0;
        if (end)
            state_ = State::Command;
        const CommandDesc* c = commandOf(kPixelMask);
        return {end ? Role::MaskEnd : Role::MaskData,
                w,
                kPixelMask,
                channel_,
                0,
                bits_t::address::get(w),
                bits_t::pattern::get(w),
                c->data,
                c};
    }

    static constexpr std::uint16_t wordBits() { return cmd_t::type::mask | cmd_t::channel::mask; }

    State state_ = State::Command;
    std::uint16_t command_ = 0;
    unsigned channel_ = 0;
};

}  // namespace tarvo::mailbox
