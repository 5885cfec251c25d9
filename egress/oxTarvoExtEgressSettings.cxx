// Egress settings table to the egress control words and the event count of a register image.
#include "egress/Egress.hxx"

#include <cstring>

#include "egress/EgressKeys.hxx"
#include "tables/SettingsTable.hxx"

namespace tarvo {

void defaultEgressSettingsToReg(const DynVar& tab, l1map_t& l1, ReadObserver* observer) {
    // Each key changes one register of the image, which is read and written as its bytes.
    auto* image = static_cast<unsigned char*>(static_cast<void*>(&l1));
    const auto change = [image](const SettingsKeyDesc& key, auto read) {
        unsigned char* at = image + 2 * std::size_t{firstRegister(key.reg)};
        std::uint16_t word = 0;
        std::memcpy(&word, at, sizeof word);
        if (read(word))
            std::memcpy(at, &word, sizeof word);
    };
    if (!observer) {
        applySettings(tab, kEgressKeys, [&](const SettingsKeyDesc& key, const TableRow& row) {
            change(key, [&](std::uint16_t& word) { return readKey(key, row, word); });
        });
        return;
    }
    const WalkEvents events{observer, TableReader::Egress};
    applySettingsObserved(tab, kEgressKeys, events,
                          [&](const SettingsKeyDesc& key, const TableRow& row, const RowRef& ref) {
                              change(key, [&](std::uint16_t& word) {
                                  return readKeyObserved(key, row, word, events, ref);
                              });
                          });
}

}  // namespace tarvo
