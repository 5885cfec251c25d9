// Captured reset and configure sequences turned back into the board file that gives them.
#include "host/model/BoardImport.hxx"

#include <fmt/format.h>

#include <array>
#include <optional>

#include "egress/EgressKeys.hxx"
#include "host/model/Decode.hxx"
#include "ingress/ChannelKeys.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/MailboxCodec.hxx"

namespace host {

namespace {

// Where the example boards keep their rows; the readers match only the last part of a path.
constexpr const char* kChannelPath = ".Ingress.Settings";
constexpr const char* kEgressPath = ".Egress.Settings";
constexpr const char* kMaskPath = ".Ingress.Masks";
// Any text but the false text is true, any text but the NAND mode name is the other mode.
constexpr const char* kTrueText = "TRUE";
constexpr const char* kOtherMaskMode = "OR";

// Stops the import at its first finding.
struct NotFromABoard {
    std::string sentence;
};

[[noreturn]] void notFromABoard(std::string sentence) {
    throw NotFromABoard{std::move(sentence)};
}

std::string registerText(unsigned reg, std::uint16_t value) {
    return fmt::format("register {} {} = 0x{:04X}", reg, registerName(reg), value);
}

// The value text of a key, read back from the word or register that the key sets.
SettingsRow rowOf(const tarvo::SettingsKeyDesc& k, std::uint16_t value, const char* path) {
    auto truth = [&](const tarvo::FieldDesc* f, bool inverted) {
        const bool set = f->get(value) != 0;
        return std::string(set != inverted ? kTrueText : tarvo::kFalseText);
    };
    SettingsRow row;
    row.element = std::string(path) + std::string(k.key);
    row.format = std::string(k.defaultFormat);
    row.formatGiven = true;
    switch (k.sense) {
        case tarvo::KeySense::Truth:
            row.value = truth(k.field, false);
            break;
        case tarvo::KeySense::InvertedTruth:
            row.value = truth(k.field, true);
            break;
        case tarvo::KeySense::Nand:
            row.value = k.field->get(value) ? kOtherMaskMode : std::string(tarvo::kNandText);
            break;
        case tarvo::KeySense::TwoTruths:
            row.value = truth(k.field, false) + " " + truth(k.second, false);
            break;
        case tarvo::KeySense::Number:
            row.value = fmt::format("{}", k.field ? k.field->get(value) : value);
            break;
    }
    return row;
}

// The bits of a word or register that the keys of a table set.
std::uint16_t keyBits(tarvo::KeyTable keys, tarvo::RegId reg) {
    std::uint16_t bits = 0;
    for (const tarvo::SettingsKeyDesc& k : keys) {
        if (k.reg != reg)
            continue;
        for (const tarvo::FieldDesc* f : {k.field, k.second}) {
            if (f)
                bits = static_cast<std::uint16_t>(bits | f->mask());
        }
        if (!k.field)
            bits = 0xFFFF;
    }
    return bits;
}

std::vector<Record> recordsOf(const std::vector<std::uint8_t>& bytes, const char* name) {
    Framing f = splitRecords(bytes);
    if (!f.errors.empty())
        notFromABoard(fmt::format("the {} sequence is broken: {}", name, f.errors.front()));
    return std::move(f.records);
}

void importReset(const std::vector<std::uint8_t>& bytes, BoardFile& board) {
    const std::vector<Record> records = recordsOf(bytes, "reset");
    if (records.size() != tarvo::kEgressRegisters)
        notFromABoard(
            fmt::format("the reset sequence has {} records, not one for each of the "
                        "{} registers",
                        records.size(), tarvo::kEgressRegisters));
    std::array<std::uint16_t, tarvo::kEgressRegisters> regs{};
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
        if (records[r].reg != r)
            notFromABoard(
                fmt::format("reset record {} writes register {}, where a reset writes "
                            "register {}",
                            r + 1, records[r].reg, r));
        regs[r] = records[r].value;
    }
    auto byteOf = [&regs](unsigned imageByte) {
        const std::uint16_t v = regs[imageByte / 2];
        return static_cast<int>(imageByte % 2 ? v >> 8 : v & 0xFF);
    };

    // The bits each register can hold: those its PROM bytes and its keys set.
    std::array<std::uint16_t, tarvo::kEgressRegisters> settable{};
    board.prom.assign(tarvo::kPromBytes, 0);
    board.hasProm = true;
    const tarvo::FieldDesc& polarity0 = tarvo::fieldOf<egress_ctl_t::tfc_throttle_0_polarity>();
    const tarvo::FieldDesc& polarity1 = tarvo::fieldOf<egress_ctl_t::tfc_throttle_1_polarity>();
    for (const tarvo::PromFieldDesc& p : tarvo::kPromFields) {
        if (p.copiedTo == tarvo::RegId::none)
            continue;
        const tarvo::RegisterDesc& d = tarvo::registerOf(p.copiedTo);
        if (d.kind == tarvo::RegisterKind::Word) {
            // The throttle polarities: two bits of the PROM byte into two fields of the word.
            const std::uint16_t v = regs[d.first];
            board.prom[p.offset] =
                (polarity0.get(v) ? prom_throttle_t::tfc_throttle_0_polarity : 0) |
                (polarity1.get(v) ? prom_throttle_t::tfc_throttle_1_polarity : 0);
            settable[d.first] |= polarity0.mask() | polarity1.mask();
            continue;
        }
        if (p.bytes == 2 * d.count) {
            for (unsigned k = 0; k < p.bytes; ++k)
                board.prom[p.offset + k] = byteOf(2 * d.first + k);
            for (unsigned r = d.first; r < d.first + d.count; ++r)
                settable[r] = 0xFFFF;
            continue;
        }
        board.prom[p.offset] = byteOf(2 * d.first);
        settable[d.first] = 0xFF;
    }
    for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
        const tarvo::RegisterDesc& d = *tarvo::findRegister(r);
        if (d.first == r)
            settable[r] |=
                keyBits(tarvo::kEgressKeys, static_cast<tarvo::RegId>(&d - tarvo::kRegisters));
        const std::uint16_t stray = static_cast<std::uint16_t>(regs[r] & ~settable[r]);
        if (stray)
            notFromABoard(
                fmt::format("reset: {} sets bits 0x{:04X} that neither a setting nor "
                            "the PROM sets",
                            registerText(r, regs[r]), stray));
    }
    for (const tarvo::SettingsKeyDesc& k : tarvo::kEgressKeys)
        board.egress.push_back(rowOf(k, regs[tarvo::registerOf(k.reg).first], kEgressPath));
}

// The configure records read in the order in which the configure sequence writes them.
class ConfigureReader {
  public:
    explicit ConfigureReader(const std::vector<Record>& records) : records_(records) {}

    void read(BoardFile& board) {
        std::optional<unsigned> inhibits;
        std::optional<std::uint16_t> channelWord;
        std::vector<std::string> masks;
        for (unsigned unit = 0; unit < tarvo::kIngressUnits; ++unit) {
            const Record& select =
                next(tarvo::kRegIngressCtl, "the selection of unit " + std::to_string(unit));
            const std::uint16_t base = select.value;
            ingress_ctl_t expected{};
            expected.set<ingress_ctl_t::inhibit>(ingress_ctl_t::inhibit::get(base));
            expected.set<ingress_ctl_t::cfg_target>(unit);
            if (base != expected.us || (inhibits && *inhibits != ingress_ctl_t::inhibit::get(base)))
                mismatch(select, inhibits ? withInhibit(unit, *inhibits) : expected.us,
                         "the selection of unit " + std::to_string(unit));
            inhibits = ingress_ctl_t::inhibit::get(base);
            expect(tarvo::kRegIngressCtl,
                   ingress_ctl_t::cfg_mbx_rdrst::set(ingress_ctl_t::cfg_mbx_wrrst::set(base, 1), 1),
                   "the mailbox resets");
            expect(tarvo::kRegIngressCtl, base, "the end of the mailbox resets");
            const auto all = tarvo::mailbox::channelControl(tarvo::mailbox::kAllChannels, 0);
            expect(tarvo::kRegIngressMbx, all[0], "the control command for all channels");
            const Record& broadcast =
                next(tarvo::kRegIngressMbx, "the control word for all channels");
            const tarvo::FieldDesc& inhb = tarvo::fieldOf<channel_ctl_t::inhb>();
            if (!inhb.get(broadcast.value) ||
                (channelWord && inhb.set(*channelWord, 1) != broadcast.value))
                mismatch(broadcast, inhb.set(channelWord.value_or(broadcast.value), 1),
                         "the control word for all channels, with its inhibit set");
            checkChannelBits(broadcast);
            channelWord = inhb.set(broadcast.value, 0);

            int last = -1;
            while (peekCommand(tarvo::mailbox::kChannelControl)) {
                const Record& cmd = records_[at_++];
                const auto ch = static_cast<int>(cmd_t::channel::get(cmd.value));
                if (ch <= last)
                    notFromABoard(
                        fmt::format("configure record {}: channel {} of unit {} comes "
                                    "after channel {}, where a configure sequence "
                                    "releases channels in ascending order once each",
                                    cmd.number, ch, unit, last));
                last = ch;
                expect(tarvo::kRegIngressMbx, *channelWord,
                       "the control word of an enabled channel");
                board.enables.push_back({fmt::format(".{}_{}", unit, ch), true, 0});
                released_ |= 1u << unit;
            }
            while (peekCommand(tarvo::mailbox::kPixelMask)) {
                const Record& cmd = records_[at_++];
                const unsigned ch = cmd_t::channel::get(cmd.value);
                const Record& data = next(tarvo::kRegIngressMbx, "the mask word of a pixel mask");
                const auto words = tarvo::mailbox::pixelMask(ch, bits_t::address::get(data.value),
                                                             bits_t::pattern::get(data.value));
                if (data.value != words[1])
                    mismatch(data, words[1], "one mask word without the terminator");
                expect(tarvo::kRegIngressMbx, words[2], "the end of the pixel mask");
                masks.push_back(fmt::format("{} {} {:x} {:x}", unit, ch,
                                            bits_t::address::get(data.value),
                                            bits_t::pattern::get(data.value)));
            }
            expect(tarvo::kRegIngressCtl, ingress_ctl_t::cfg_xfer::set(base, 1),
                   "the mailbox transfer");
            expect(tarvo::kRegIngressCtl, base, "the end of the mailbox transfer");
        }
        const Record& cmd = next(tarvo::kRegCmd, "the egress command word");
        egress_cmd_t alice{};
        alice.set<egress_cmd_t::alice_on>(1);
        if (cmd.value != 0 && cmd.value != alice.us)
            mismatch(cmd, alice.us, "the egress command word, 0 or alice_on alone");
        if (at_ != records_.size())
            notFromABoard(
                fmt::format("configure record {} follows the egress command word, "
                            "which ends a configure sequence",
                            records_[at_].number));
        board.mode = cmd.value ? std::string(tarvo::kAliceModeText) : std::string();
        checkInhibits(*inhibits);
        checkAliceFields(*channelWord, cmd.value != 0);
        for (const tarvo::SettingsKeyDesc& k : tarvo::kChannelKeys)
            board.channel.push_back(rowOf(k, *channelWord, kChannelPath));
        if (!masks.empty())
            board.masks.push_back({kMaskPath, std::move(masks), 0});
    }

  private:
    static std::uint16_t withInhibit(unsigned unit, unsigned inhibits) {
        ingress_ctl_t w{};
        w.set<ingress_ctl_t::inhibit>(inhibits);
        w.set<ingress_ctl_t::cfg_target>(unit);
        return w.us;
    }

    const Record& next(unsigned reg, const std::string& what) {
        if (at_ == records_.size())
            notFromABoard(
                fmt::format("the configure sequence ends where {} (register {}) "
                            "follows",
                            what, reg));
        const Record& r = records_[at_++];
        if (r.reg != reg)
            notFromABoard(fmt::format("configure record {}: {}, where {} (register {}) follows",
                                      r.number, registerText(r.reg, r.value), what, reg));
        return r;
    }

    void expect(unsigned reg, std::uint16_t value, const std::string& what) {
        const Record& r = next(reg, what);
        if (r.value != value)
            mismatch(r, value, what);
    }

    [[noreturn]] static void mismatch(const Record& r, std::uint16_t want,
                                      const std::string& what) {
        notFromABoard(fmt::format("configure record {}: {}, where {} is 0x{:04X}", r.number,
                                  registerText(r.reg, r.value), what, want));
    }

    // Whether the next record opens a mailbox command of that type for one channel.
    bool peekCommand(unsigned type) const {
        if (at_ >= records_.size() || records_[at_].reg != tarvo::kRegIngressMbx)
            return false;
        const std::uint16_t w = records_[at_].value;
        const unsigned ch = cmd_t::channel::get(w);
        return tarvo::mailbox::isChannel(ch) && w == tarvo::mailbox::commandWord(type, ch);
    }

    void checkInhibits(unsigned inhibits) const {
        const unsigned want = ingress_ctl_t::inhibit::max & ~released_;
        if (inhibits != want)
            notFromABoard(
                fmt::format("configure: the units' inhibit bits are 0x{:X}, where the "
                            "enabled channels give 0x{:X}",
                            inhibits, want));
    }

    // The bits of the control word that no channel key sets; found at the first unit's word.
    static void checkChannelBits(const Record& r) {
        const std::uint16_t keyed = keyBits(tarvo::kChannelKeys, tarvo::RegId::none);
        const auto stray = static_cast<std::uint16_t>(r.value & ~keyed);
        if (stray)
            notFromABoard(
                fmt::format("configure record {}: the channel control word 0x{:04X} sets bits "
                            "0x{:04X} that no channel setting sets",
                            r.number, r.value, stray));
    }

    static void checkAliceFields(std::uint16_t word, bool alice) {
        if (!alice)
            return;
        for (const tarvo::FieldDesc* f : tarvo::kAliceModeFields) {
            if (!f->get(word))
                notFromABoard(
                    fmt::format("configure: in ALICE mode the channel control word "
                                "0x{:04X} has {} clear, which ALICE mode sets",
                                word, f->name));
        }
    }

    const std::vector<Record>& records_;
    std::size_t at_ = 0;
    unsigned released_ = 0;  // bit i: unit i has an enabled channel
};

}  // namespace

Imported importBoard(const std::vector<std::uint8_t>& reset,
                     const std::vector<std::uint8_t>& configure) {
    Imported out;
    try {
        importReset(reset, out.board);
        const std::vector<Record> records = recordsOf(configure, "configure");
        ConfigureReader(records).read(out.board);
    } catch (const NotFromABoard& e) {
        out.findings.push_back(e.sentence);
    }
    return out;
}

}  // namespace host
