// Where each bit of a register that a board file's reset writes came from: the row of the file
// that set it, a part of the PROM, the mode, or nothing (the reset's zeroed image).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/input/BoardFile.hxx"
#include "host/model/Check.hxx"

namespace host {

struct BitSource {
    enum class Kind {
        Default,  // no row and no PROM byte set it: the reset starts from zeros
        Row,      // a row of the board file
        Prom,     // a part of the PROM
        Mode,     // ALICE mode, which sets the bit after the channel table is read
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
};

// A word of the board with the source of each of its 16 bits (bit 0 first).
struct SourcedWord {
    int reg = -1;  // the register; -1 for the channel control word
    std::uint16_t value = 0;
    std::array<BitSource, 16> bits;
};

// The value that the board's reset sequence writes into register `what` (a number or a name),
// or for "channel_ctl_t" the channel control word that the channel table and the mode make
// (before configure sets its inhibit bit per channel), with the source of each bit; as the
// library's readers tell it. Nothing when `what` names neither. Throws InputError for a register
// when the reset refuses the board's PROM, or when the board has none.
std::optional<SourcedWord> sourcedWord(const BoardFile& board, std::string_view what);

}  // namespace host
