// Decoding of register-write sequences into records: registers, their fields, mailbox words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seq/BoardDescription.hxx"
#include "seq/MailboxCodec.hxx"
#include "seq/SequenceReader.hxx"
#include "seq/tarvo.hxx"

namespace host {

// One register write of a sequence.
using Record = tarvo::Record;

// A sequence split into its records.
struct Framing {
    unsigned count = 0;               // the header's record count (0 when there is no header)
    std::vector<Record> records;      // every complete record, whatever the count says
    std::vector<std::string> errors;  // faults of the byte format, each naming its offset
};

// Splits a sequence into header and records. Faults of the byte format go to `errors`, one
// sentence each beginning with the byte offset: a missing header, a non-zero byte 1 of the header
// or of a record, a truncated last record, a count that disagrees with the records that follow.
Framing splitRecords(const std::vector<std::uint8_t>& bytes);

// The name of the register field that holds register reg; empty beyond the map.
std::string_view registerName(unsigned reg);

// A write of the mailbox as the units it reaches read it.
struct MailboxWrite {
    bool broadcast = false;  // every unit gets the word
    unsigned unit = 0;       // the unit that cfg_target selects
    tarvo::mailbox::Word word{tarvo::mailbox::Role::AfterUnknown, 0};  // what the word is to them
};

// One decoded record: the register it writes and what its value is there.
struct DecodedRecord {
    Record record;
    std::string name;                          // register name, "?" outside the register map
    const tarvo::RegisterDesc* reg = nullptr;  // null outside the register map
    unsigned part = 0;                         // the register's place in its field, from 0
    std::vector<std::uint8_t> whole;           // in a reset dump, on the first register of an
                                               // address or 32-bit number: the field's bytes
    std::optional<MailboxWrite> mailbox;       // for a write of the mailbox register
};

// What the head of a decoded sequence says.
struct DecodedHeader {
    unsigned count = 0;       // the header's record count (0 when there is no header)
    std::size_t records = 0;  // the complete records that follow
    std::size_t bytes = 0;    // the length of the sequence
    bool resetDump = false;   // one record for each register of the map, in order
};

// The name of what a mailbox word is ("channel control command", "mask end"), for people and
// programs alike.
std::string_view mailboxRoleName(tarvo::mailbox::Role role);

struct Decoded {
    DecodedHeader header;
    std::vector<DecodedRecord> records;  // every complete record, in order
    std::vector<std::string> errors;     // faults, each naming its byte offset; empty when sound
};

// Decodes as much of a sequence as its bytes allow. Every complete record gets a row. Writes of
// the mailbox are followed through the mailbox protocol of the unit that the ingress control
// word selects.
// In a reset dump the address registers show their whole address on the first register's row.
// Byte format faults (see splitRecords) and records for registers outside the map are errors.
Decoded decodeSequence(const std::vector<std::uint8_t>& bytes);

// Walks a sequence as decodeSequence reads it and hands each part to its handler as it is made:
// the header first, then every record in order, then every error. Nothing of it is held, so a
// long sequence costs no more memory than its bytes. Returns true when there was an error.
bool walkDecoded(const std::vector<std::uint8_t>& bytes,
                 const std::function<void(const DecodedHeader&)>& header,
                 const std::function<void(const DecodedRecord&)>& record,
                 const std::function<void(const std::string&)>& error);

}  // namespace host
