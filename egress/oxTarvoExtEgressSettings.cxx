// Egress settings table to the egress control words and the event count of a register image.
#include "egress/Egress.hxx"

#include <cstring>

#include "egress/EgressKeys.hxx"
#include "tables/SettingsTable.hxx"

namespace tarvo {

void defaultEgressSettingsToReg(const DynVar& tab, l1map_t& l1) {
    // Each key changes one register of the image, which is read and written as its bytes.
    auto* image = static_cast<unsigned char*>(static_cast<void*>(&l1));
    applySettings(tab, kEgressKeys, [image](const SettingsKeyDesc& key, const TableRow& row) {
        unsigned char* at = image + 2 * std::size_t{firstRegister(key.reg)};
        std::uint16_t word = 0;
        std::memcpy(&word, at, sizeof word);
        if (readKey(key, row, word))
            std::memcpy(at, &word, sizeof word);
    });
}

}  // namespace tarvo
