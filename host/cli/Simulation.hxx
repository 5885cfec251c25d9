// A board file or sequence files applied to the board model, as simulate and diff take them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/input/BoardFile.hxx"
#include "host/model/BoardSim.hxx"
#include "host/model/Check.hxx"
#include "host/model/Provenance.hxx"

namespace host {

struct Simulation {
    BoardSim sim;
    // The sequences applied, in order, each with its name ("reset", or the file it came from).
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> applied;
    std::vector<std::string> errors;      // the model's findings, each after its sequence's name
    std::vector<PlacedFinding> findings;  // check's findings for a board file
    std::optional<SimSources> sources;    // for a board file: where each bit came from
};

// Reset, configure, then start from the egress control value that the reset wrote, as a script
// brings a board up; the calls go to the library at libraryPath. Throws InputError for a board
// file that cannot be read or a call that gives no sequence.
Simulation simulateBoard(const std::string& boardPath, const std::string& libraryPath);
// The same for a board file already read.
Simulation simulateBoard(const BoardFile& board, const std::string& libraryPath);

// The sequences in the files, applied in order to one model.
Simulation simulateFiles(const std::vector<std::string>& paths, bool binary);

// A board file or a sequence file as read once: its name and its whole content.
struct InputFile {
    std::string path;
    std::string content;
    bool board = false;  // the content is meant as a board file (isBoardFileText), not binary
};

// Reads the file at path once (readFile); with binary it is always a sequence.
InputFile readInputFile(const std::string& path, bool binary);

// A board file (simulateBoard) or one sequence file (hex text, or raw bytes with binary).
Simulation simulateInput(const InputFile& input, bool binary, const std::string& libraryPath);

// The bytes of a sequence file: hex text as tarvo prints it, or raw bytes with binary. Throws
// InputError naming the file when it cannot be read or its hex text is broken.
std::vector<std::uint8_t> readSequenceFile(const std::string& path, bool binary);
// The same for content already read from the file at path.
std::vector<std::uint8_t> sequenceOf(const std::string& path, const std::string& content,
                                     bool binary);

// The names under which simulateBoard applies the reset and the configure sequence.
extern const char* const kConfigureName;
extern const char* const kResetName;

}  // namespace host
