// The walk over settings tables: element text, suffix and element access.
#include "tables/SettingsTable.hxx"

namespace tarvo {
namespace {
// Whether a text buffer holds exactly `word`: its bytes, then the NUL that ends the text.
bool holds(const char (&buffer)[kScanTextSize], std::string_view word) {
    return word.size() < kScanTextSize && std::memcmp(buffer, word.data(), word.size()) == 0 &&
           buffer[word.size()] == '\0';
}
}  // namespace

ElementText& ElementText::scratch() {
    static thread_local ElementText text;
    return text;
}

const std::string& ElementText::of(const DpIdentifier& dpid) {
    // Assigning into the kept copy reuses its buffer for the element path.
    copy_ = dpid;
    copy_.setSystem(SystemNumType());
    copy_.setDp(0);
    copy_.toString(text_);
    return text_;
}

bool readKey(const SettingsKeyDesc& key, const TableRow& row, std::uint16_t& word) {
    switch (key.destination) {
        case KeyDestination::Text: {
            char cval[kScanTextSize];
            if (!readText(row, cval))
                return false;
            // The mask mode is a mode name; the enable keys drive inhibit bits, so for them a
            // false value sets the bit.
            const bool inverted = key.sense == KeySense::InvertedTruth;
            const bool bit = key.sense == KeySense::Nand ? !holds(cval, kNandText)
                                                         : !holds(cval, kFalseText) != inverted;
            word = key.field->set(word, bit);
            return true;
        }
        case KeyDestination::TwoTexts: {
            // One scan fills both buffers; each field changes only when its own buffer was
            // assigned.
            char first[kScanTextSize] = {};
            char second[kScanTextSize] = {};
            const ScanTarget targets[] = {{ScanTarget::Kind::Text, first},
                                          {ScanTarget::Kind::Text, second}};
            const int assigned = scanRow(row, targets, 2);
            if (assigned >= 2)
                word = key.second->set(word, !holds(second, kFalseText));
            if (assigned >= 1)
                word = key.field->set(word, !holds(first, kFalseText));
            return assigned >= 1;
        }
        case KeyDestination::U16: {
            std::uint16_t value = 0;
            const ScanTarget target{ScanTarget::Kind::U16, nullptr, &value};
            if (scanRow(row, &target, 1) < 1)
                return false;
            // A field keeps the low bits it holds (the port wraps); no field: the whole register.
            word = key.field ? key.field->set(word, value) : value;
            return true;
        }
    }
    return false;
}

}  // namespace tarvo
