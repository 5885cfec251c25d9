// Captured reset and configure sequences turned back into the board file that gives them.
#include "host/model/BoardImport.hxx"

#include <fmt/format.h>

#include <array>
#include <optional>

#include "egress/EgressKeys.hxx"
#include "host/model/Decode.hxx"
#include "ingress/ChannelKeys.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/ConfigurePlan.hxx"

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

namespace configure = tarvo::configure;

// What the first fault of the configure records says, with the step it stopped at.
[[noreturn]] void notAConfigure(const configure::Fault& f, const std::vector<Record>& records) {
    using Kind = configure::Fault::Kind;
    const configure::StepDesc& step = configure::stepOf(f.step);
    const unsigned reg = tarvo::firstRegister(step.reg);
    std::string what = step.name;
    if (f.step == configure::Step::Select)
        what += " " + std::to_string(f.unit);
    switch (f.kind) {
        case Kind::Ends:
            notFromABoard(fmt::format("the configure sequence ends where {} (register {}) follows",
                                      what, reg));
        case Kind::WrongRegister: {
            const Record& r = records[f.record];
            notFromABoard(fmt::format("configure record {}: {}, where {} (register {}) follows",
                                      r.number, registerText(r.reg, r.value), what, reg));
        }
        case Kind::WrongValue: {
            // Where a step's value has a rule of its own, the finding says the rule.
            if (f.step == configure::Step::BroadcastWord)
                what += ", with its inhibit set";
            if (f.step == configure::Step::MaskWord)
                what = "one mask word without the terminator";
            const Record& r = records[f.record];
            notFromABoard(fmt::format("configure record {}: {}, where {} is 0x{:04X}", r.number,
                                      registerText(r.reg, r.value), what, f.want));
        }
        case Kind::ChannelOrder:
            notFromABoard(
                fmt::format("configure record {}: channel {} of unit {} comes "
                            "after channel {}, where a configure sequence "
                            "releases channels in ascending order once each",
                            records[f.record].number, f.channel, f.unit, f.last));
        case Kind::AfterEnd:
            notFromABoard(
                fmt::format("configure record {} follows {}, which ends a configure sequence",
                            records[f.record].number, what));
    }
    notFromABoard("the configure sequence cannot be read");
}

// The bits of the channel control word that no channel key sets.
void checkChannelBits(std::uint16_t word, const Record& r) {
    const std::uint16_t keyed = keyBits(tarvo::kChannelKeys, tarvo::RegId::none);
    const auto stray = static_cast<std::uint16_t>(word & ~keyed);
    if (stray)
        notFromABoard(
            fmt::format("configure record {}: the channel control word 0x{:04X} sets bits "
                        "0x{:04X} that no channel setting sets",
                        r.number, word, stray));
}

void checkEgressCommand(std::uint16_t value, const Record& r) {
    egress_cmd_t alice{};
    alice.set<egress_cmd_t::alice_on>(1);
    if (value != 0 && value != alice.us)
        notFromABoard(
            fmt::format("configure record {}: {}, where {}, 0 or alice_on alone is "
                        "0x{:04X}",
                        r.number, registerText(r.reg, r.value),
                        configure::stepOf(configure::Step::EgressCommand).name, alice.us));
}

// A unit with an enabled channel is released; a released unit without one comes from a channel
// that was enabled and then disabled again.
void checkInhibits(const configure::Plan& plan, unsigned released) {
    const unsigned inhibited = plan.inhibit & released;
    if (inhibited)
        notFromABoard(
            fmt::format("configure: the units' inhibit bits are 0x{:X}, where the "
                        "enabled channels give 0x{:X}",
                        plan.inhibit, plan.inhibit & ~released));
}

void checkAliceFields(std::uint16_t word, bool alice) {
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

// The index of the first record of `step` in a configure sequence of the plan, as far as the
// plan was read; the records' count when there is none.
std::size_t firstRecordOf(const configure::Plan& plan, configure::Step step) {
    std::size_t at = 0;
    std::optional<std::size_t> found;
    configure::emitRecords(
        plan, [&](configure::Step s, const configure::Place&, std::uint16_t, std::uint16_t) {
            if (s == step && !found)
                found = at;
            ++at;
        });
    return found.value_or(at);
}

void importConfigure(const std::vector<Record>& records, BoardFile& board) {
    const configure::Recognised read = configure::recognise(records);
    const configure::Plan& plan = read.plan;
    const std::uint16_t broadcast =
        configure::stepValue(plan, configure::Step::BroadcastWord, configure::Place{});
    // The findings come in record order: the channel control word's stray bits where its first
    // record stands, the egress command word before what follows it.
    const std::size_t wordAt = firstRecordOf(plan, configure::Step::BroadcastWord);
    const std::size_t faultAt = read.fault ? read.fault->record : records.size();
    if (wordAt < records.size() && wordAt < faultAt)
        checkChannelBits(broadcast, records[wordAt]);
    if (read.fault && read.fault->kind == configure::Fault::Kind::AfterEnd)
        checkEgressCommand(plan.egressCommand, records[read.fault->record - 1]);
    if (read.fault)
        notAConfigure(*read.fault, records);
    checkEgressCommand(plan.egressCommand, records.back());

    unsigned released = 0;
    for (unsigned unit = 0; unit < tarvo::kIngressUnits; ++unit) {
        for (unsigned ch = 0; ch < tarvo::kChannelsPerUnit; ++ch) {
            if (!plan.chenb[unit][ch])
                continue;
            board.enables.push_back({fmt::format(".{}_{}", unit, ch), true, 0});
            released |= 1u << unit;
        }
    }
    checkInhibits(plan, released);
    // A unit released without an enabled channel: one of its channels enabled, then disabled.
    for (unsigned unit = 0; unit < tarvo::kIngressUnits; ++unit) {
        const unsigned bit = 1u << unit;
        if ((plan.inhibit & bit) || (released & bit))
            continue;
        board.enables.push_back({fmt::format(".{}_0", unit), true, 0});
        board.enables.push_back({fmt::format(".{}_0", unit), false, 0});
    }
    const bool alice = plan.egressCommand != 0;
    board.mode = alice ? std::string(tarvo::kAliceModeText) : std::string();
    checkAliceFields(plan.channelWord, alice);
    for (const tarvo::SettingsKeyDesc& k : tarvo::kChannelKeys)
        board.channel.push_back(rowOf(k, plan.channelWord, kChannelPath));
    std::vector<std::string> masks;
    for (const configure::Mask& m : plan.masks)
        masks.push_back(
            fmt::format("{} {} {:x} {:x}", m.unit, m.channel(), m.address(), m.pattern()));
    if (!masks.empty())
        board.masks.push_back({kMaskPath, std::move(masks), 0});
}

}  // namespace

Imported importBoard(const std::vector<std::uint8_t>& reset,
                     const std::vector<std::uint8_t>& configure) {
    Imported out;
    try {
        importReset(reset, out.board);
        const std::vector<Record> records = recordsOf(configure, "configure");
        importConfigure(records, out.board);
    } catch (const NotFromABoard& e) {
        out.findings.push_back(e.sentence);
    }
    return out;
}

}  // namespace host
