// The records of a sequence grouped into steps, one lane per ingress unit, as the board takes them.
#pragma once

#include <vector>

#include "host/model/Decode.hxx"

namespace host {

// What a step does to the unit of its lane.
enum class StepKind {
    Select,       // an ingress control write that selects the unit and raises no action bit
    Reset,        // raises a mailbox write or read reset
    Broadcast,    // a control command for all channels of the unit, with its control word
    Channel,      // a control command for one channel, with its control word
    Masks,        // a pixel-mask command with its mask words
    ResetsEnd,    // lowers the mailbox resets that an earlier write raised
    Transfer,     // raises the mailbox transfer
    TransferEnd,  // lowers the mailbox transfer
    Other,        // a mailbox word that opens no known command, or a write of another register
};

// One step: consecutive records of one lane.
struct LaneStep {
    StepKind kind = StepKind::Other;
    unsigned firstRecord = 0;  // index in the sequence's records, counted from 0
    unsigned records = 0;
    unsigned channel = 0;        // the channel of a Channel or Masks step
    std::vector<Record> writes;  // the step's records, in order
};

// The steps of one ingress unit, or (unit -1) the writes of registers outside the ingress path.
struct Lane {
    int unit = -1;
    std::vector<LaneStep> steps;
};

// The lanes of a sequence's records, units in ascending order and the egress lane last; lanes
// without a step are left out. An ingress control write belongs to the unit that cfg_target
// names; a mailbox word belongs to the unit that the ingress control value at that point selects
// and continues the command that an earlier word of that unit opened.
std::vector<Lane> sequenceLanes(const std::vector<Record>& records);

// The step kind in words, for legends: "select the unit", "mailbox resets", ...
const char* stepKindText(StepKind kind);

}  // namespace host
