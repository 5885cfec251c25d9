// Decoding of register-write sequences into readable rows: records, registers and their fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seq/MailboxCodec.hxx"
#include "seq/tarvo.hxx"

namespace host {

// One register write of a sequence.
struct Record {
    std::size_t offset = 0;  // byte offset of the record in the sequence
    unsigned number = 0;     // position in the sequence, counted from 1
    unsigned reg = 0;        // register number
    std::uint16_t value = 0;
};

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

// The fields of a word, in bit order, separated by blanks: a one-bit field by its name when it is
// set, a wider field always as name=value, set reserved bits as "reserved=0x...". The inhibit
// field of the ingress control word also lists the inhibited units: "inhibit=0xE (units 1 2 3)".
std::string describeWord(tarvo::WordId kind, std::uint16_t value);

// The name of the register field that holds register reg; empty beyond the map.
std::string_view registerName(unsigned reg);

// "00:11:22:33:44:55" and "10.1.2.3" for address bytes in their order.
std::string macText(const std::uint8_t* bytes);
std::string ipText(const std::uint8_t* bytes);

// A write of the mailbox as the units it reaches read it.
struct MailboxWrite {
    bool broadcast = false;  // every unit gets the word
    unsigned unit = 0;       // the unit that cfg_target selects
    tarvo::mailbox::Word word{tarvo::mailbox::Role::AfterUnknown, 0};  // what the word is to them
};

// One decoded record.
struct DecodedRecord {
    Record record;
    std::string name;                     // register name, "?" outside the register map
    std::string fields;                   // what the value means
    std::optional<MailboxWrite> mailbox;  // for a write of the mailbox register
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
    std::string text;                    // header line, column titles, one row per record
    std::vector<std::string> errors;     // faults, each naming its byte offset; empty when sound
    std::vector<DecodedRecord> records;  // the rows of `text`
    bool resetDump = false;              // one record for each register of the map, in order
};

// Decodes as much of a sequence as its bytes allow. Every complete record gets a row. Writes of
// the mailbox are followed through the mailbox protocol of the unit that the ingress control
// word selects.
// In a reset dump the address registers show their whole address on the first register's row.
// Byte format faults (see splitRecords) and records for registers outside the map are errors.
Decoded decodeSequence(const std::vector<std::uint8_t>& bytes);

// The report of decodeSequence (text, then one "error: ..." line per error) handed to line one
// line at a time, without its line break, as it is made: nothing of it is held, so a long
// sequence costs no more memory than its bytes. Returns true when there was an error.
bool streamReport(const std::vector<std::uint8_t>& bytes,
                  const std::function<void(const std::string&)>& line);

// Walks a sequence as decodeSequence reads it and hands each part to its handler as it is made:
// the header first, then every record in order, then every error. Nothing is held, as in
// streamReport. Returns true when there was an error.
bool walkDecoded(const std::vector<std::uint8_t>& bytes,
                 const std::function<void(const DecodedHeader&)>& header,
                 const std::function<void(const DecodedRecord&)>& record,
                 const std::function<void(const std::string&)>& error);

}  // namespace host
