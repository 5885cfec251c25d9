// What the table readers do, told as they do it to an observer; the platform's calls pass none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"
#include "tables/SettingsKeys.hxx"
#include "tables/ValueScanner.hxx"

namespace tarvo {

// The four readers of tables.
enum class TableReader { Channel, Egress, Enable, Mask };

// What became of a data row that did not reach its reader's step, or of the walk there.
enum class RowFate : unsigned char {
    Take,  // the row goes to the reader's step
    // The row is passed over:
    NotAList,       // it is not a list
    NoIdentifier,   // element 1 is no datapoint identifier
    NotAccepted,    // the reader refused its element text (an enable row naming no channel)
    ValueNotText,   // a settings row whose element 2 is no text
    FormatNotList,  // a settings row whose element 3 is no list
    FormatNotText,  // a settings row whose format list does not begin with a text
    ValueNotBit,    // an enable row whose element 2 is no bit
    ValueNotList,   // a mask row whose element 2 is no list
    // The walk ends at the row (every fate from here on):
    Missing,   // there is no row at this position
    Empty,     // the row has no elements
    NoValue,   // the row has no element 2
    NoFormat,  // a settings row without element 3
};

constexpr bool endsWalk(RowFate fate) {
    return fate >= RowFate::Missing;
}

// The row that an event is about.
struct RowRef {
    TableReader reader;
    std::size_t index = 0;     // its position in the table, data rows from 2; 0 for no row (a
                               // step after the walk)
    std::string_view element;  // its element text; empty where the reader made none
    std::string_view suffix;   // keyed readers: the suffix that was matched against the keys
};

// What a key's read of a row's value text gave: how many of the key's destinations the row's
// format assigned, and the values the key's rule then takes.
struct KeyRead {
    const SettingsKeyDesc* key = nullptr;
    int assigned = 0;
    int needed = 0;
    std::string_view value;     // the row's value text
    std::string_view format;    // the row's format text
    std::string_view texts[2];  // text destinations, as the truth test compares them
    std::uint16_t number = 0;   // a number destination
    const ScanTrace* trace = nullptr;
};

// A value that reached the board without some of its bits.
struct ValueCut {
    enum class By {
        Conversion,  // the format's conversion stored it narrowed (%hu of 70000)
        Field,       // the field keeps its low bits (the port, a mask address)
    };
    By by = By::Field;
    const FieldDesc* field = nullptr;  // null for a whole register or a number of the format
    std::size_t conversion = 0;        // which assigning conversion of the format, from 0
    std::string_view written;          // the text that the conversion read
    std::uint64_t read = 0;            // the value before the cut, as read
    std::uint64_t kept = 0;            // the value that goes on
    unsigned bits = 0;                 // the width it was cut to
};

// Bits that a reader gave their value.
struct BitsSet {
    RegId reg = RegId::none;           // none for a mailbox word (the channel control word)
    const FieldDesc* field = nullptr;  // null for a whole register
    std::uint16_t bits = 0;            // the bits of the word that took their value
    std::uint16_t value = 0;           // the field's (or register's) new value
};

// An enable row's element text read as a channel.
struct EnableRead {
    int assigned = 0;       // numbers the element text gave, of the two
    std::uint32_t ing = 0;  // as the conversions stored them; 0 where none did
    std::uint32_t ch = 0;
    bool inMatrix = false;
    const ScanTrace* trace = nullptr;
};

// What the mask reader did with one text of a row's list.
enum class MaskFate { Taken, NotText, TooFewFields, OutsideMatrix };

struct MaskRead {
    std::size_t item = 0;  // its position in the row's list, from 1
    std::string_view text;
    MaskFate fate = MaskFate::Taken;
    int assigned = 0;
    std::uint32_t ing = 0;
    std::uint32_t ch = 0;
    std::uint16_t address = 0;
    std::uint16_t pattern = 0;
    const ScanTrace* trace = nullptr;
};

// Receives the events of the readers it is handed to, in table order. Every event is empty by
// default, so that an observer names only those it wants. What the events point to lives only
// for the call.
class ReadObserver {
  public:
    virtual ~ReadObserver();

    // A data row that did not reach the reader's step; for a fate that ends the walk, the last.
    virtual void rowPassed(const RowRef& row, RowFate why);
    // A keyed reader: the row's suffix equals no key.
    virtual void noKey(const RowRef& row);
    virtual void keyMatched(const RowRef& row, const SettingsKeyDesc& key);
    virtual void keyRead(const RowRef& row, const KeyRead& read);
    virtual void valueCut(const RowRef& row, const ValueCut& cut);
    virtual void bitsSet(const RowRef& row, const BitsSet& bits);
    // The enable reader: the channel that a row's element text names (whether or not in the
    // matrix), and the value a cell of the matrix takes.
    virtual void enableRead(const RowRef& row, const EnableRead& read);
    virtual void enableSet(const RowRef& row, unsigned ing, unsigned ch, bool on);
    // The mask reader: each text of a row's list, taken or passed over.
    virtual void maskRead(const RowRef& row, const MaskRead& read);
    // The reset: bits of the register image that a part of the PROM filled.
    virtual void promCopied(const PromFieldDesc& from, const BitsSet& bits);
};

}  // namespace tarvo
