// Every settings key that the library reads: its table, what it reads and the field it sets.
#include "host/model/KeyList.hxx"

#include <fmt/format.h>

#include "seq/BoardDescription.hxx"

namespace host {

namespace {

// Both names are views into the board description and copy no text, so a KeyField is usable for as
// long as that description is.
KeyField keyField(const tarvo::FieldDesc& f) {
    return {tarvo::wordOf(f.word).name, f.name, f.lo, f.width};
}

// Keeps the address of k, so the caller must pass a descriptor that outlives the result, not a
// local copy.
KeyInfo keyInfo(SettingsTableKind table, const tarvo::SettingsKeyDesc& k) {
    KeyInfo info{table, &k, -1, {}, {}};
    // A register takes precedence over a field's word: a key that has both is placed under the
    // register, and reg stays -1 when the key names none.
    if (k.reg != tarvo::RegId::none) {
        const tarvo::RegisterDesc& r = tarvo::registerOf(k.reg);
        info.reg = static_cast<int>(r.first);
        info.place = r.name;
    } else if (k.field) {
        info.place = tarvo::wordOf(k.field->word).name;
    }
    // Null entries are skipped, so a key with neither descriptor leaves fields empty, which
    // readers take as the whole register. The order field, then second, matches the order in which
    // two values are read.
    for (const tarvo::FieldDesc* f : {k.field, k.second}) {
        if (f)
            info.fields.push_back(keyField(*f));
    }
    return info;
}

}  // namespace

std::string_view tableName(SettingsTableKind table) {
    switch (table) {
        case SettingsTableKind::Channel:
            return "channel";
        case SettingsTableKind::Egress:
            return "egress";
    }
    // Reached for a value outside the enumerators. With no default case, a compiler that warns
    // about unhandled enumerators points here when one is added.
    return {};
}

std::string_view valueKindText(tarvo::KeyDestination destination) {
    switch (destination) {
        case tarvo::KeyDestination::Text:
            return "text";
        case tarvo::KeyDestination::TwoTexts:
            return "two texts";
        case tarvo::KeyDestination::U16:
            return "16-bit number";
    }
    return {};
}

std::string senseText(const tarvo::SettingsKeyDesc& key) {
    const std::string_view no = tarvo::kFalseText;
    switch (key.sense) {
        case tarvo::KeySense::Truth:
            return fmt::format("1 unless the text is {}", no);
        case tarvo::KeySense::InvertedTruth:
            return fmt::format("1 only when the text is {} (an inhibit bit)", no);
        case tarvo::KeySense::Nand:
            return fmt::format("0 for {}, 1 for any other mode", tarvo::kNandText);
        case tarvo::KeySense::TwoTruths:
            return fmt::format("each text 1 unless it is {}; the first sets the first field", no);
        case tarvo::KeySense::Number:
            // The presence of a field descriptor decides the phrase: with one, the number is cut
            // to the field's width; without one, it fills the register.
            return key.field ? "the low bits of the number that the field holds"
                             : "the number replaces the whole register";
    }
    return {};
}

std::string_view senseToken(tarvo::KeySense sense) {
    switch (sense) {
        case tarvo::KeySense::Truth:
            return "truth";
        case tarvo::KeySense::InvertedTruth:
            return "inverted-truth";
        case tarvo::KeySense::Nand:
            return "nand";
        case tarvo::KeySense::TwoTruths:
            return "two-truths";
        case tarvo::KeySense::Number:
            return "number";
    }
    return {};
}

// Each element keeps a pointer to the descriptor that checkedKeys yields, so the loop must bind k
// by reference.
std::vector<KeyInfo> settingsKeys() {
    std::vector<KeyInfo> out;
    for (const SettingsTableKind table : {SettingsTableKind::Channel, SettingsTableKind::Egress}) {
        for (const tarvo::SettingsKeyDesc& k : checkedKeys(table))
            out.push_back(keyInfo(table, k));
    }
    return out;
}

}  // namespace host
