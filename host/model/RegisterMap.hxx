// What the register-map document shows of each register: its description and what fills it.
#pragma once

#include <vector>

#include "host/model/KeyList.hxx"
#include "seq/BoardDescription.hxx"

namespace host {

// A register field of the egress block and what the reset sequence writes into it.
struct RegisterUse {
    const tarvo::RegisterDesc* reg;
    std::vector<const tarvo::PromFieldDesc*> prom;  // the PROM fields copied into it
    std::vector<const KeyInfo*> keys;               // the egress keys that set it
};

// Every register field in register order; `keys` points into the list it is given.
std::vector<RegisterUse> registerUses(const std::vector<KeyInfo>& keys);

// The register fields whose word is `word`, in register order; empty for a mailbox word.
std::vector<const tarvo::RegisterDesc*> registersOfWord(tarvo::WordId word);

}  // namespace host
