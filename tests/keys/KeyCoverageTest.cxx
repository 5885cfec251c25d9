// check's findings and the key list against what the library's readers do with generated rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "egress/Egress.hxx"
#include "egress/EgressKeys.hxx"
#include "host/model/Check.hxx"
#include "host/model/KeyList.hxx"
#include "ingress/ChannelKeys.hxx"
#include "ingress/Ingress.hxx"
#include "tables/ReadObserver.hxx"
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

// What a reader did with one row, as its events tell.
class RowOutcome : public tarvo::ReadObserver {
  public:
    const SettingsKeyDesc* matched = nullptr;
    int assigned = 0;
    int needed = 0;
    std::vector<std::string> texts;
    bool cut = false;

    void keyMatched(const tarvo::RowRef&, const SettingsKeyDesc& k) override { matched = &k; }
    void keyRead(const tarvo::RowRef&, const tarvo::KeyRead& r) override {
        assigned = r.assigned;
        needed = r.needed;
        for (int i = 0; i < r.assigned && i < 2 && r.key->destination != tarvo::KeyDestination::U16;
             ++i)
            texts.emplace_back(r.texts[i]);
    }
    void valueCut(const tarvo::RowRef&, const tarvo::ValueCut&) override { cut = true; }
};

void readObserved(const Reader& reader, const DynVar& tab, tarvo::ReadObserver& observer) {
    if (reader.kind == SettingsTableKind::Channel) {
        channel_ctl_t ctl{};
        tarvo::defaultChannelSettingsToReg(tab, ctl, false, &observer);
        return;
    }
    l1map_t l1;
    std::memset(&l1, 0, sizeof l1);
    tarvo::defaultEgressSettingsToReg(tab, l1, &observer);
}

// Value texts for a key: what it means to read and what it is easy to get wrong.
std::vector<std::string> valuesFor(const SettingsKeyDesc& k) {
    switch (k.sense) {
        case KeySense::Truth:
        case KeySense::InvertedTruth:
            return {"TRUE", "FALSE", "false", "1", "FALSE_ALL"};
        case KeySense::Nand:
            return {"NAND", "OR", "nand", "NANDS"};
        case KeySense::TwoTruths:
            return {"TRUE FALSE", "FALSE TRUE", "TRUE", "TRUE no"};
        case KeySense::Number: {
            std::vector<std::string> v = {"3", "65535", "70000", "-1", "x"};
            if (k.field)
                v.push_back(std::to_string(k.field->max() + 1));
            return v;
        }
    }
    return {};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether a row means what it seems to, judged from what the reader did with it: it matched a
// key, its format read every value of the key, no number lost bits, and each truth value is
// exactly "TRUE" or "FALSE" (a mode name is not "NAND" in another letter case).
bool readAsMeant(const RowOutcome& o) {
    if (!o.matched || o.assigned < o.needed || o.cut)
        return false;
    for (const std::string& t : o.texts) {
        if (o.matched->sense == KeySense::Nand) {
            if (t != tarvo::kNandText && equalsIgnoringCase(t, tarvo::kNandText))
                return false;
        } else if (t != "TRUE" && t != tarvo::kFalseText) {
            return false;
        }
    }
    return true;
}

// check finds something in a generated row exactly when the library's reader, running on the
// same row, did otherwise than the row seems to mean; and a finding names the key that the reader
// matched, or the suffix that it matched to none.
TEST(KeyCoverage, CheckFindsWhatTheReadersDoOnGeneratedRows) {
    std::size_t rows = 0;
    for (const Reader& reader : kReaders) {
        for (const SettingsKeyDesc& k : reader.keys) {
            std::string otherCase(k.key);
            otherCase[1] = static_cast<char>(otherCase[1] ^ 0x20);
            for (const std::string& suffix : {std::string(k.key), std::string(k.key) + "s",
                                              otherCase, std::string(k.key).substr(0, 3)}) {
                for (const std::string& value : valuesFor(k)) {
                    const std::string element = ".Board.Settings" + suffix;
                    SCOPED_TRACE(std::string(reader.name) + " " + element + " = " + value);
                    ++rows;
                    std::unique_ptr<DynVar> tab(test::table(
                        {test::settingsRow(element, value, std::string(k.defaultFormat))}));
                    RowOutcome outcome;
                    readObserved(reader, *tab, outcome);
                    const auto findings =
                        host::checkBoard(boardWith(reader.kind, element, value, k.defaultFormat));
                    EXPECT_EQ(findings.empty(), readAsMeant(outcome))
                        << (findings.empty() ? std::string("no finding") : findings[0].message);
                    if (findings.empty())
                        continue;
                    const std::string named =
                        "\"" + (outcome.matched ? std::string(outcome.matched->key) : suffix) +
                        "\"";
                    EXPECT_NE(findings[0].message.find(named), std::string::npos)
                        << findings[0].message;
                }
            }
        }
    }
    EXPECT_GT(rows, 100u);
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
