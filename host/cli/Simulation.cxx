// A board file or sequence files applied to the board model, as simulate and diff take them.
#include "host/cli/Simulation.hxx"

#include <fmt/format.h>

#include <optional>

#include "host/cli/SequenceVerb.hxx"
#include "host/input/BoardFile.hxx"
#include "host/input/BoardTables.hxx"
#include "host/input/Files.hxx"
#include "host/input/Hex.hxx"
#include "host/input/InputError.hxx"
#include "host/input/Messages.hxx"
#include "host/model/BoardReading.hxx"
#include "host/model/Check.hxx"
#include "host/model/Decode.hxx"
#include "host/runtime/Library.hxx"
#include "seq/Geometry.hxx"

namespace host {

const char* const kConfigureName = "configure";
const char* const kResetName = "reset";

namespace {

// Applies one sequence; its error lines are kept with the sequence's name in front.
void applyNamed(Simulation& s, std::vector<std::uint8_t> bytes, const std::string& name) {
    for (const std::string& e : s.sim.apply(bytes))
        s.errors.push_back(name + ": " + e);
    if (s.sources) {
        for (const Record& r : splitRecords(bytes).records) {
            if (r.reg < s.sources->writers.size())
                s.sources->writers[r.reg] = name;
        }
    }
    s.applied.emplace_back(name, std::move(bytes));
}

}  // namespace

std::vector<std::uint8_t> readSequenceFile(const std::string& path, bool binary) {
    return sequenceOf(
        path, readFile(path, binary ? "raw bytes" : "hex bytes (\"01 00 0F 00 E3 01\")"), binary);
}

std::vector<std::uint8_t> sequenceOf(const std::string& path, const std::string& content,
                                     bool binary) {
    std::vector<std::uint8_t> bytes;
    if (binary) {
        bytes.assign(content.begin(), content.end());
        return bytes;
    }
    std::string error;
    if (!parseHex(content, bytes, error))
        throw InputError(fmt::format("{} ({}).", error, inputName(path)));
    return bytes;
}

Simulation simulateBoard(const std::string& boardPath, const std::string& libraryPath) {
    return simulateBoard(loadBoardFile(boardPath), libraryPath);
}

Simulation simulateBoard(const BoardFile& given, const std::string& libraryPath) {
    const std::string boardPath = given.path;
    // The board as simulated: the given one, or a copy with a zero PROM where it has none.
    std::optional<BoardFile> zeroProm;
    if (!given.hasProm) {
        // Every key of a board file may be left out; the model still shows what the settings do.
        warn(inputName(boardPath) + ": the board file has no \"prom\"; the reset is simulated " +
             "with " + std::to_string(tarvo::kPromBytes) +
             " zero bytes, so addresses and ports show 0.");
        zeroProm = given;
        zeroProm->prom.assign(tarvo::kPromBytes, 0);
    }
    const BoardFile& board = zeroProm ? *zeroProm : given;
    // Check's findings and the sources come from the very tables that the calls then pass:
    // they are built once. The sources are those of the board as simulated, with its zero PROM
    // where it has none.
    ReadTables tables(given);
    Simulation s;
    s.findings = placeFindings(given, checkBoard(given, tables));
    s.sources = SimSources{boardSources(board, tables), {}};
    Call reset = tables.takeResetCall(board);
    Call configure = tables.takeConfigureCall(board);

    Library lib(libraryPath);
    const auto resetSeq = lib.call(std::move(reset));
    auto resetBytes = sequenceBytes(resetSeq.get(), "the reset call for " + inputName(boardPath));
    const auto configureSeq = lib.call(std::move(configure));
    auto configureBytes =
        sequenceBytes(configureSeq.get(), "the configure call for " + inputName(boardPath));

    applyNamed(s, std::move(resetBytes), kResetName);
    applyNamed(s, std::move(configureBytes), kConfigureName);
    const auto startSeq =
        lib.call(registerCall("oxTarvoExt_makeStartSequence", s.sim.reg(tarvo::kRegEgressCtl)));
    applyNamed(s, sequenceBytes(startSeq.get(), "the start call"), "start");
    return s;
}

Simulation simulateFiles(const std::vector<std::string>& paths, bool binary) {
    std::vector<std::vector<std::uint8_t>> all;
    for (const std::string& path : paths)
        all.push_back(readSequenceFile(path, binary));
    Simulation s;
    for (std::size_t i = 0; i < all.size(); ++i)
        applyNamed(s, std::move(all[i]), inputName(paths[i]));
    return s;
}

InputFile readInputFile(const std::string& path, bool binary) {
    InputFile input{path, readFile(path, binary ? "raw bytes" : "a board file or hex bytes")};
    input.board = !binary && isBoardFileText(input.content);
    return input;
}

Simulation simulateInput(const InputFile& input, bool binary, const std::string& libraryPath) {
    if (input.board)
        return simulateBoard(parseBoardFile(input.path, input.content), libraryPath);
    Simulation s;
    applyNamed(s, sequenceOf(input.path, input.content, binary), inputName(input.path));
    return s;
}

}  // namespace host
