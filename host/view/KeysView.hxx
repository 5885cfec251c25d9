// The settings keys for people (an aligned table) and for programs (JSON).
#pragma once

#include <string>
#include <vector>

#include "host/input/JsonDocument.hxx"
#include "host/model/KeyList.hxx"

namespace host {

// Where a key's value lands: "15 egress_ctl: gbe_port (bits 8-9)", "mailbox word channel_ctl_t:
// inhb (bit 0)", "18 mep_event_count: the whole register".
std::string keyTargetText(const KeyInfo& key);

// "bit 3", "bits 8-9".
std::string bitsText(unsigned lo, unsigned width);

// One header line, then one line per key: table, key, value kind, default format, sense, and
// where the value lands; columns aligned with blanks.
std::string keysText(const std::vector<KeyInfo>& keys);

// [{"table", "key", "kind", "format", "sense", "meaning", "register", "place",
//   "fields": [{"word", "name", "lo", "width"}...]}...]; "register" is null for the channel
// control word, "fields" empty for a key that replaces its whole register.
std::string keysJson(const std::vector<KeyInfo>& keys);

// The same array as a value, for documents that hold it.
Json keysJsonValue(const std::vector<KeyInfo>& keys);

}  // namespace host
