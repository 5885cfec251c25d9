// Every settings key that the library reads is a key that check knows, and check knows no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "egress/Egress.hxx"
#include "egress/EgressKeys.hxx"
#include "host/model/Check.hxx"
#include "host/model/KeyList.hxx"
#include "ingress/ChannelKeys.hxx"
#include "ingress/Ingress.hxx"
#include "tests/TestSupport.hxx"

namespace {

using host::SettingsTableKind;
using tarvo::KeySense;
using tarvo::SettingsKeyDesc;

// One keyed reader of the library, its key table and the table of a board file it reads.
struct Reader {
    const char* name;
    SettingsTableKind kind;
    tarvo::KeyTable keys;
    // The registers (egress) or the channel word (channel, as register 0) after reading tab
    // into a zeroed target.
    void (*read)(const DynVar& tab, std::uint16_t (&regs)[tarvo::kEgressRegisters]);
};

void readChannel(const DynVar& tab, std::uint16_t (&regs)[tarvo::kEgressRegisters]) {
    channel_ctl_t ctl{};
    tarvo::defaultChannelSettingsToReg(tab, ctl, false);
    std::memset(regs, 0, sizeof regs);
    regs[0] = ctl.us;
}

void readEgress(const DynVar& tab, std::uint16_t (&regs)[tarvo::kEgressRegisters]) {
    l1map_t l1;
    std::memset(&l1, 0, sizeof l1);
    tarvo::defaultEgressSettingsToReg(tab, l1);
    std::memcpy(regs, &l1, sizeof regs);
}

const Reader kReaders[] = {
    {"channel", SettingsTableKind::Channel, tarvo::kChannelKeys, readChannel},
    {"egress", SettingsTableKind::Egress, tarvo::kEgressKeys, readEgress},
};

// A value text that sets every field of the key to its largest value from zero, and the word
// that results.
struct Setting {
    std::string value;
    std::uint16_t word;
};

Setting settingFor(const SettingsKeyDesc& k) {
    switch (k.sense) {
        case KeySense::Truth:
            return {"TRUE", k.field->mask()};
        case KeySense::InvertedTruth:
            return {"FALSE", k.field->mask()};
        case KeySense::Nand:
            return {"OR", k.field->mask()};
        case KeySense::TwoTruths:
            return {"TRUE TRUE", static_cast<std::uint16_t>(k.field->mask() | k.second->mask())};
        case KeySense::Number:
            if (!k.field)
                return {"4660", 0x1234};
            return {std::to_string(k.field->max()), k.field->mask()};
    }
    return {};
}

host::BoardFile boardWith(SettingsTableKind kind, const std::string& element,
                          const std::string& value, std::string_view format) {
    host::BoardFile b;
    b.path = "board.json";
    host::SettingsRow r;
    r.element = element;
    r.value = value;
    r.format = std::string(format);
    r.formatGiven = true;
    r.index = 1;
    (kind == SettingsTableKind::Channel ? b.channel : b.egress).push_back(r);
    return b;
}

TEST(KeyCoverage, EveryKeyTheLibraryReadsIsAKeyCheckKnows) {
    for (const Reader& reader : kReaders) {
        for (const SettingsKeyDesc& k : reader.keys) {
            SCOPED_TRACE(std::string(reader.name) + " " + std::string(k.key));
            const std::string element = ".Board.Settings" + std::string(k.key);
            const Setting s = settingFor(k);
            // The library reads the key with its default format and changes exactly its field.
            std::unique_ptr<DynVar> tab(
                test::table({test::settingsRow(element, s.value, std::string(k.defaultFormat))}));
            std::uint16_t regs[tarvo::kEgressRegisters];
            reader.read(*tab, regs);
            const unsigned reg = k.reg == tarvo::RegId::none ? 0 : tarvo::firstRegister(k.reg);
            for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r)
                EXPECT_EQ(regs[r], r == reg ? s.word : 0u) << "register " << r;
            // check reads the same row without a finding.
            const auto findings =
                host::checkBoard(boardWith(reader.kind, element, s.value, k.defaultFormat));
            for (const host::Finding& f : findings)
                ADD_FAILURE() << f.where << ": " << f.message;
            EXPECT_NE(tarvo::findKey(host::checkedKeys(reader.kind), k.key), nullptr);
        }
    }
}

TEST(KeyCoverage, CheckKnowsNoOtherKey) {
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        const tarvo::KeyTable known = host::checkedKeys(reader.kind);
        EXPECT_EQ(known.size(), reader.keys.size());
        for (const SettingsKeyDesc& k : known) {
            SCOPED_TRACE(std::string(k.key));
            const SettingsKeyDesc* lib = tarvo::findKey(reader.keys, k.key);
            ASSERT_NE(lib, nullptr);
            EXPECT_EQ(lib->sense, k.sense);
            EXPECT_EQ(lib->field, k.field);
            EXPECT_EQ(lib->reg, k.reg);
            // A key that differs in letter case, or has more after it, is no key of the library
            // and check says so.
            std::string otherCase(k.key);
            otherCase[1] = static_cast<char>(otherCase[1] ^ 0x20);
            for (const std::string& near : {std::string(k.key) + "s", otherCase}) {
                SCOPED_TRACE(near);
                EXPECT_EQ(tarvo::findKey(reader.keys, near), nullptr);
                const Setting s = settingFor(k);
                std::unique_ptr<DynVar> tab(test::table(
                    {test::settingsRow(".Board" + near, s.value, std::string(k.defaultFormat))}));
                std::uint16_t regs[tarvo::kEgressRegisters];
                reader.read(*tab, regs);
                for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r)
                    EXPECT_EQ(regs[r], 0u) << "register " << r;
                EXPECT_FALSE(host::checkBoard(
                                 boardWith(reader.kind, ".Board" + near, s.value, k.defaultFormat))
                                 .empty());
            }
        }
    }
}

// The list that tarvo keys and the register map print says where each key's value lands: the
// register (or the channel word) and the bits of its fields are those the library changes.
TEST(KeyCoverage, TheKeyListNamesTheBitsTheLibrarySets) {
    const std::vector<host::KeyInfo> list = host::settingsKeys();
    std::size_t listed = 0;
    for (const Reader& reader : kReaders) {
        for (const SettingsKeyDesc& k : reader.keys) {
            SCOPED_TRACE(std::string(reader.name) + " " + std::string(k.key));
            const auto info = std::find_if(list.begin(), list.end(), [&](const host::KeyInfo& i) {
                return i.table == reader.kind && i.desc->key == k.key;
            });
            ASSERT_NE(info, list.end());
            ++listed;
            EXPECT_EQ(host::tableName(info->table), reader.name);
            std::unique_ptr<DynVar> tab(
                test::table({test::settingsRow(".Board" + std::string(k.key), settingFor(k).value,
                                               std::string(k.defaultFormat))}));
            std::uint16_t regs[tarvo::kEgressRegisters];
            reader.read(*tab, regs);
            const unsigned reg = info->reg < 0 ? 0 : static_cast<unsigned>(info->reg);
            if (info->reg < 0) {
                EXPECT_EQ(info->place, tarvo::wordOf<channel_ctl_t>().name);
            } else {
                EXPECT_EQ(info->place, tarvo::findRegister(reg)->name);
            }
            std::uint16_t bits = 0;
            for (const host::KeyField& f : info->fields) {
                EXPECT_EQ(tarvo::findField(*tarvo::findWord(f.word), f.name)->mask(),
                          static_cast<std::uint16_t>(((1u << f.width) - 1u) << f.lo));
                bits = static_cast<std::uint16_t>(bits | ((1u << f.width) - 1u) << f.lo);
            }
            // A key without fields replaces its register: any bit may change.
            if (!info->fields.empty()) {
                EXPECT_EQ(regs[reg], bits);
            }
            for (unsigned r = 0; r < tarvo::kEgressRegisters; ++r) {
                if (r != reg) {
                    EXPECT_EQ(regs[r], 0u) << "register " << r;
                }
            }
            EXPECT_NE(regs[reg], 0u);
        }
    }
    EXPECT_EQ(listed, list.size()) << "the list holds a key that no reader has";
}

}  // namespace
