// Where each bit of a register that a board file's reset writes came from: the row of the file
// that set it, a part of the PROM, the mode, or nothing (the reset's zeroed image).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/input/BoardFile.hxx"
#include "host/model/BoardReading.hxx"
#include "host/model/Check.hxx"
#include "host/model/Decode.hxx"
#include "seq/Geometry.hxx"

namespace host {

struct BitSource {
    enum class Kind {
        Default,   // no row and no PROM byte set it: the reset starts from zeros
        Row,       // a row of the board file
        Prom,      // a part of the PROM
        Mode,      // ALICE mode, which sets the bit after the channel table is read
        Sequence,  // a later sequence (configure, start) wrote another value than the reading gave
    };
    Kind kind = Kind::Default;
    // Row: the row as messages name it, its element and key, and where it stands in the file.
    std::string row;
    std::string element;
    std::string key;
    FindingPosition place;
    // Prom: the part and its bytes.
    std::string prom;
    unsigned promOffset = 0;
    unsigned promBytes = 0;
    // Sequence: its name.
    std::string sequence;
};

// A word of the board with the source of each of its 16 bits (bit 0 first).
struct SourcedWord {
    int reg = -1;  // the register; -1 for the channel control word
    std::uint16_t value = 0;
    std::array<BitSource, 16> bits;
};

// Every word of a board at once, from one reading of its tables.
struct BoardSources {
    // Per register number, its word as the reset writes it (every word of a field over several
    // registers has the field's sources); empty when the reset refuses the board's PROM
    // (promRefused says why).
    std::vector<SourcedWord> registers;
    std::string promRefused;
    SourcedWord channel;  // the channel control word, before configure sets its inhibit bit
    // The enable row that last set each cell of the channel matrix; Default where none did.
    std::array<std::array<BitSource, tarvo::kChannelsPerUnit>, tarvo::kIngressUnits> enables;
    // The row behind each pixel mask that the mask reader took, by unit, channel, address and
    // pattern (the last row of the same mask).
    std::map<std::array<unsigned, 4>, BitSource> masks;
};

BoardSources boardSources(const BoardFile& board);
// The same with the board's tables built beforehand, for a caller that passes them on after.
BoardSources boardSources(const BoardFile& board, const ReadTables& tables);

// The source of the bits `mask` of a word that now holds `value`, where the board's reading gave
// `board`: the board's (that of the lowest bit) while they hold what it gave, otherwise the
// sequence `writer` that wrote them last.
BitSource maskSource(const SourcedWord& board, std::uint16_t mask, std::uint16_t value,
                     const std::string& writer);

// The board's sources beside the sequences applied to a model of the board: which sequence wrote
// each register last.
struct SimSources {
    BoardSources board;
    std::array<std::string, tarvo::kEgressRegisters> writers;  // empty: never written
};

// The source of the bits `mask` of register reg of the model, which holds `value`.
BitSource registerSource(const SimSources& s, unsigned reg, std::uint16_t mask,
                         std::uint16_t value);

// The source of the bits `mask` of the control word of a channel of the model: its inhibit bit
// from the enable row of the channel, the others from the channel table and the mode, unless the
// configure sequence wrote other values.
BitSource channelSource(const SimSources& s, unsigned unit, unsigned channel, std::uint16_t mask,
                        std::uint16_t value);

// Where a field of a decoded record came from, as far as a board's reading tells it.
struct FieldWhy {
    enum class Kind {
        Board,       // the board's reading gives this value: `source` says what set it
        Step,        // a step of the sequence (a command, a mask end, the units' control word)
        Unexplained  // the board gives another value, or none
    };
    std::string name;  // the field, the register for a register without fields, "word" or "mask"
    Kind kind = Kind::Unexplained;
    BitSource source;
};

// The fields of a record of a sequence that the board's reset or configure make, each with where
// it came from; one for a register without fields and for each mailbox word.
std::vector<FieldWhy> recordSources(const BoardSources& board, const DecodedRecord& record);

// The value that the board's reset sequence writes into register `what` (a number or a name),
// or for "channel_ctl_t" the channel control word that the channel table and the mode make
// (before configure sets its inhibit bit per channel), with the source of each bit; as the
// library's readers tell it. Nothing when `what` names neither. Throws InputError for a register
// when the reset refuses the board's PROM, or when the board has none.
std::optional<SourcedWord> sourcedWord(const BoardFile& board, std::string_view what);

}  // namespace host
