// What the picture of a board shows, taken from the board model and the one board description.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/model/BoardSim.hxx"
#include "host/model/Check.hxx"
#include "host/model/Decode.hxx"
#include "host/model/Provenance.hxx"
#include "host/model/SequenceLanes.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"

namespace host {

// A field of a 16-bit register: `width` bits from bit `lo`; bits no field covers are reserved.
struct FieldBox {
    std::string name;
    std::string meaning;
    unsigned lo = 0;
    unsigned width = 1;
};

// One written egress register as a bit-field diagram.
struct RegisterDiagram {
    unsigned number = 0;
    std::string name;     // the register's name in the map
    std::string meaning;  // what it holds
    tarvo::RegisterKind kind = tarvo::RegisterKind::Reserved;
    std::uint16_t value = 0;
    std::vector<std::uint8_t> whole;  // the bytes of its whole field (an address, a 32-bit
                                      // number over two registers), as the board holds them
    std::vector<FieldBox> fields;     // in bit order
    std::vector<BitSource> sources;   // for a board file: where each bit came from, bit 0 first
};

enum class ChannelState { Never, Enabled, Inhibited };

// The state as one word ("never", "enabled", "inhibited"): the page's class, the JSON value.
const char* channelStateToken(ChannelState state);

struct ChannelCell {
    ChannelState state = ChannelState::Never;
    std::uint16_t ctl = 0;
    std::vector<bool> marks;    // one per entry of BoardView::marks: the field is set
    bool reservedBits = false;  // a bit that no field covers is set
    std::vector<std::pair<std::uint16_t, std::uint8_t>> masks;  // address, pattern
    std::vector<BitSource> markSources;  // for a board file: one per mark, where it came from
};

// A sequence drawn as lanes.
struct SequenceView {
    std::string name;  // "configure" or the file it came from
    unsigned records = 0;
    std::vector<Lane> lanes;
};

enum class UnitState { Unknown, Released, Inhibited };

// The state in words ("not written", "released", "inhibited"), for the page and diff's lines.
const char* unitStateText(UnitState state);

struct BoardView {
    std::string title;                       // what was simulated
    std::vector<RegisterDiagram> registers;  // the written registers, in register order
    std::vector<FieldBox> marks;             // the channel control fields drawn as marks
    std::string inhibitField;                // the channel field whose set bit inhibits the channel
    std::array<std::array<ChannelCell, tarvo::kChannelsPerUnit>, tarvo::kIngressUnits> cells{};
    std::array<UnitState, tarvo::kIngressUnits> units{};
    std::vector<SequenceView> sequences;
    std::vector<std::string> errors;    // the simulator's findings
    std::vector<PlacedFinding> checks;  // check's findings for the board file; none for sequences
};

// The view of a simulated board. `sequences` are the ones to draw as lanes, with their names.
BoardView boardView(const BoardSim& sim, const std::string& title,
                    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& sequences,
                    const std::vector<std::string>& errors);

// Gives every bit of the view's registers and every mark of its configured channels its source.
void addSources(BoardView& view, const SimSources& sources);

}  // namespace host
