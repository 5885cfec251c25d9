// Every settings key that the library reads: its table, what it reads and the field it sets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/model/Check.hxx"
#include "tables/SettingsKeys.hxx"

namespace host {

// A field that a key sets, in the word or register that holds it.
struct KeyField {
    std::string_view word;  // the word type ("egress_ctl_t", "channel_ctl_t")
    std::string_view name;
    unsigned lo = 0;
    unsigned width = 1;
};

struct KeyInfo {
    SettingsTableKind table;
    const tarvo::SettingsKeyDesc* desc;
    int reg = -1;                  // the register it changes; -1 for the channel control word
    std::string_view place;        // the register's name, or the mailbox word's type
    std::vector<KeyField> fields;  // in the order the values are read; empty: whole register
};

// The board file's name of a settings table: "channel", "egress".
std::string_view tableName(SettingsTableKind table);

// How a key's value is read, in words: "text", "two texts", "16-bit number".
std::string_view valueKindText(tarvo::KeyDestination destination);

// What a key's value does to its field, in one phrase for people.
std::string senseText(const tarvo::SettingsKeyDesc& key);

// A short token for programs: "truth", "inverted-truth", "nand", "two-truths", "number".
std::string_view senseToken(tarvo::KeySense sense);

// The keys of both tables, channel keys first, each table in the order the library tests them.
std::vector<KeyInfo> settingsKeys();

}  // namespace host
