// A keyed reader's read of one row: the row's value text with its format into the key's
// destinations, and the key's fields set by its sense.
#include "tables/SettingsTable.hxx"

#include <type_traits>

namespace tarvo {
namespace {

// Whether a text buffer holds exactly `word`: its bytes, then the NUL that ends the text.
bool holds(const char (&buffer)[kScanTextSize], std::string_view word) {
    return word.size() < kScanTextSize && std::memcmp(buffer, word.data(), word.size()) == 0 &&
           buffer[word.size()] == '\0';
}

// The events of one row's read; with kObserved false it holds nothing and tells nothing.
template <bool kObserved>
struct KeyEvents {
    const WalkEvents* events = nullptr;
    const RowRef* ref = nullptr;
    std::conditional_t<kObserved, ScanTrace, char> trace{};

    ScanTrace* traced() {
        if constexpr (kObserved)
            return &trace;
        return nullptr;
    }

    void read(const SettingsKeyDesc& key, const TableRow& row, int assigned, int needed,
              std::string_view first, std::string_view second, std::uint16_t number) {
        if constexpr (kObserved) {
            KeyRead r;
            r.key = &key;
            r.assigned = assigned;
            r.needed = needed;
            r.value = row.text->getValue();
            r.format = row.format->getValue();
            r.texts[0] = first;
            r.texts[1] = second;
            r.number = number;
            r.trace = &trace;
            events->observer->keyRead(*ref, r);
        }
    }

    void set(const SettingsKeyDesc& key, const FieldDesc* field, unsigned value) {
        if constexpr (kObserved) {
            const std::uint16_t bits = field ? field->mask() : std::uint16_t{0xFFFF};
            events->observer->bitsSet(
                *ref, BitsSet{key.reg, field, bits, static_cast<std::uint16_t>(value)});
        }
    }

    // A number that the conversion narrowed, and one that its field does not hold.
    void number(const SettingsKeyDesc& key, std::uint16_t value) {
        if constexpr (kObserved) {
            const ScanTrace::Assigned& a = trace.assigned[0];
            if (a.keptBits != 0) {
                events->observer->valueCut(*ref, ValueCut{ValueCut::By::Conversion, key.field, 0,
                                                          a.written, a.read, value, a.keptBits});
            }
            if (key.field && !key.field->fits(value)) {
                events->observer->valueCut(
                    *ref, ValueCut{ValueCut::By::Field, key.field, 0, a.written, value,
                                   value & key.field->max(), key.field->width});
            }
        }
    }
};

template <bool kObserved>
bool readKeyWith(const SettingsKeyDesc& key, const TableRow& row, std::uint16_t& word,
                 KeyEvents<kObserved>& ev) {
    switch (key.destination) {
        case KeyDestination::Text: {
            char cval[kScanTextSize] = {};
            const ScanTarget target{ScanTarget::Kind::Text, cval};
            const int assigned = scanRow(row, &target, 1, ev.traced());
            ev.read(key, row, assigned, 1, cval, {}, 0);
            if (assigned < 1)
                return false;
            // The mask mode is a mode name; the enable keys drive inhibit bits, so for them a
            // false value sets the bit.
            const bool inverted = key.sense == KeySense::InvertedTruth;
            const bool bit = key.sense == KeySense::Nand ? !holds(cval, kNandText)
                                                         : !holds(cval, kFalseText) != inverted;
            word = key.field->set(word, bit);
            ev.set(key, key.field, bit);
            return true;
        }
        case KeyDestination::TwoTexts: {
            // One scan fills both buffers; each field changes only when its own buffer was
            // assigned.
            char first[kScanTextSize] = {};
            char second[kScanTextSize] = {};
            const ScanTarget targets[] = {{ScanTarget::Kind::Text, first},
                                          {ScanTarget::Kind::Text, second}};
            const int assigned = scanRow(row, targets, 2, ev.traced());
            ev.read(key, row, assigned, 2, first, second, 0);
            if (assigned >= 2) {
                const bool bit = !holds(second, kFalseText);
                word = key.second->set(word, bit);
                ev.set(key, key.second, bit);
            }
            if (assigned >= 1) {
                const bool bit = !holds(first, kFalseText);
                word = key.field->set(word, bit);
                ev.set(key, key.field, bit);
            }
            return assigned >= 1;
        }
        case KeyDestination::U16: {
            std::uint16_t value = 0;
            const ScanTarget target{ScanTarget::Kind::U16, nullptr, &value};
            const int assigned = scanRow(row, &target, 1, ev.traced());
            ev.read(key, row, assigned, 1, {}, {}, value);
            if (assigned < 1)
                return false;
            ev.number(key, value);
            // A field keeps the low bits it holds (the port wraps); no field: the whole register.
            word = key.field ? key.field->set(word, value) : value;
            ev.set(key, key.field, key.field ? value & key.field->max() : value);
            return true;
        }
    }
    return false;
}

}  // namespace

bool readKey(const SettingsKeyDesc& key, const TableRow& row, std::uint16_t& word) {
    KeyEvents<false> none;
    return readKeyWith(key, row, word, none);
}

bool readKeyObserved(const SettingsKeyDesc& key, const TableRow& row, std::uint16_t& word,
                     const WalkEvents& events, const RowRef& ref) {
    KeyEvents<true> ev;
    ev.events = &events;
    ev.ref = &ref;
    return readKeyWith(key, row, word, ev);
}

}  // namespace tarvo
