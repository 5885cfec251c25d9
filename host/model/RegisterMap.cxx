// What the register-map document shows of each register: its description and what fills it.
#include "host/model/RegisterMap.hxx"

namespace host {

// The result points into keys and does not copy it: the caller must keep that vector alive and
// unchanged while using the uses.
std::vector<RegisterUse> registerUses(const std::vector<KeyInfo>& keys) {
    std::vector<RegisterUse> out;
    for (const tarvo::RegisterDesc& r : tarvo::kRegisters) {
        // The position in kRegisters is the register's RegId, the same order that setRegister
        // depends on.
        const auto id = static_cast<tarvo::RegId>(&r - tarvo::kRegisters);
        RegisterUse use{&r, {}, {}};
        for (const tarvo::PromFieldDesc& p : tarvo::kPromFields) {
            if (p.copiedTo == id)
                use.prom.push_back(&p);
        }
        for (const KeyInfo& k : keys) {
            // Channel keys are left out because they fill a mailbox word, not a register.
            if (k.table == SettingsTableKind::Egress && k.desc->reg == id)
                use.keys.push_back(&k);
        }
        out.push_back(std::move(use));
    }
    return out;
}

std::vector<const tarvo::RegisterDesc*> registersOfWord(tarvo::WordId word) {
    std::vector<const tarvo::RegisterDesc*> out;
    for (const tarvo::RegisterDesc& r : tarvo::kRegisters) {
        if (r.word == word)
            out.push_back(&r);
    }
    return out;
}

}  // namespace host
