// The keys of a keyed reader as data: what each reads and which register field it changes.
#pragma once

#include <cstdint>
#include <string_view>

#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"

namespace tarvo {

// The texts that the truth test and the mask mode compare with, as whole texts.
constexpr std::string_view kFalseText = "FALSE";
constexpr std::string_view kNandText = "NAND";

// The value of a truth key: false only for exactly "FALSE".
constexpr bool isTrueText(std::string_view text) {
    return text != kFalseText;
}

// What a key reads from its value text and how that sets its field.
enum class KeySense {
    Truth,          // one text: the field is 1 unless the text is exactly "FALSE"
    InvertedTruth,  // one text, for an inhibit bit: the field is 1 when the text is "FALSE"
    Nand,           // one text, a mode name: the field is 0 for exactly "NAND", else 1
    TwoTruths,      // two texts by one format: the first sets `field`, the second `second`
    Number,         // an unsigned 16-bit number: the field takes its low bits, or it replaces
                    // the whole register when the key has no field
};

// The destinations that the row's format reads into.
enum class KeyDestination {
    Text,      // one text buffer of kScanTextSize bytes
    TwoTexts,  // two such buffers
    U16,       // one unsigned 16-bit number
};

struct SettingsKeyDesc {
    std::string_view key;  // the suffix it matches, ".Enable"
    KeySense sense;
    KeyDestination destination;
    std::string_view defaultFormat;  // a format that reads the key's destinations
    RegId reg;                       // the register it changes; none for a mailbox word
    const FieldDesc* field;          // the field it changes; null for a whole register
    const FieldDesc* second;         // TwoTruths: the field of the second value
};

constexpr KeyDestination destinationOf(KeySense sense) {
    switch (sense) {
        case KeySense::Truth:
        case KeySense::InvertedTruth:
        case KeySense::Nand:
            return KeyDestination::Text;
        case KeySense::TwoTruths:
            return KeyDestination::TwoTexts;
        case KeySense::Number:
            return KeyDestination::U16;
    }
    return KeyDestination::Text;
}

constexpr std::string_view defaultFormatOf(KeyDestination destination) {
    switch (destination) {
        case KeyDestination::Text:
            return "%s";
        case KeyDestination::TwoTexts:
            return "%s %s";
        case KeyDestination::U16:
            return "%hu";
    }
    return "%s";
}

// A key of `sense` that changes `field` of register `reg` (none for a mailbox word).
constexpr SettingsKeyDesc settingsKey(std::string_view key, KeySense sense, RegId reg,
                                      const FieldDesc* field, const FieldDesc* second = nullptr) {
    return {key,   sense, destinationOf(sense), defaultFormatOf(destinationOf(sense)), reg,
            field, second};
}

// The keys of one reader, in the order in which a row's suffix is tested against them.
using KeyTable = DescSpan<SettingsKeyDesc>;

template <std::size_t N>
constexpr KeyTable keyTable(const SettingsKeyDesc (&keys)[N]) {
    return {keys, N};
}

// The key of the table that equals the whole suffix; null when none does.
constexpr const SettingsKeyDesc* findKey(KeyTable keys, std::string_view suffix) {
    for (const SettingsKeyDesc& k : keys) {
        if (k.key == suffix)
            return &k;
    }
    return nullptr;
}

}  // namespace tarvo
