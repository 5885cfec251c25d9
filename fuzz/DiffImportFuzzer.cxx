// Fuzzes the inputs of tarvo diff and tarvo import: two sequences, as hex text or raw bytes,
// compared on the board model and turned back into a board file.
#include <CharVar.hxx>
#include <DpStore.hxx>
#include <DynVar.hxx>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ext/oxTarvoExt.hxx"
#include "fuzz/FuzzExtension.hxx"
#include "fuzz/FuzzRequire.hxx"
#include "host/input/BoardTables.hxx"
#include "host/input/Hex.hxx"
#include "host/model/BoardDiff.hxx"
#include "host/model/BoardImport.hxx"
#include "host/model/BoardSim.hxx"
#include "host/view/DiffView.hxx"

namespace {

using fuzzing::require;

constexpr PVSSulong kConfigure = 2, kReset = 3;
// The input: a flags byte (bit 0: raw bytes, else hex text), the length of the first sequence
// in two bytes (little-endian, cut to what follows), the first sequence, then the second.
constexpr std::size_t kHeadBytes = 3;
constexpr std::uint8_t kRawBytes = 0x01;

// One line of printable text: no control character (an escape code), no line break.
bool printableLine(const std::string& line) {
    return !line.empty() && std::none_of(line.begin(), line.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

// The bytes of a side; false for hex text that does not read, whose error must be one line.
bool sequenceOf(std::string_view text, bool raw, std::vector<std::uint8_t>& bytes) {
    if (raw) {
        bytes.assign(text.begin(), text.end());
        return true;
    }
    std::string error;
    if (host::parseHex(text, bytes, error))
        return true;
    require(printableLine(error), "a hex error that is not one printable line");
    return false;
}

host::BoardSim simulated(const std::vector<std::uint8_t>& bytes) {
    host::BoardSim sim;
    for (const std::string& e : sim.apply(bytes))
        require(printableLine(e), "a model error that is not one printable line");
    return sim;
}

void checkDiff(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    const host::BoardSim simA = simulated(a);
    const host::BoardSim simB = simulated(b);
    require(host::diffBoards(simA, simA).empty(), "a board differs from itself");
    const std::vector<std::string> forth = host::diffLines(host::diffBoards(simA, simB));
    const std::vector<std::string> back = host::diffLines(host::diffBoards(simB, simA));
    require(forth.size() == back.size(), "A -> B and B -> A differ in their number of lines");
    for (const std::string& line : forth)
        require(printableLine(line), "a difference that is not one printable line");
    if (a == b)
        require(forth.empty(), "equal sequences differ");
}

// The bytes of the sequence that the extension's function funcNum gives; none for no list.
std::vector<std::uint8_t> call(PVSSulong funcNum, std::initializer_list<Variable*> values) {
    const std::unique_ptr<const Variable> result = fuzzing::execute(funcNum, values);
    std::vector<std::uint8_t> bytes;
    if (!result || !isDynType(result->isA()))
        return bytes;
    const auto* list = static_cast<const DynVar*>(result.get());
    for (PVSSulong i = 1; i <= list->getArrayLength(); ++i) {
        const Variable* e = (*list)[i];
        require(e->isA() == CHAR_VAR, "a sequence with an element that is no char");
        bytes.push_back(static_cast<const CharVar*>(e)->getValue());
    }
    return bytes;
}

// A board that import gives makes the same sequences again, as the library makes them.
void checkImport(const std::vector<std::uint8_t>& reset,
                 const std::vector<std::uint8_t>& configure) {
    const host::Imported imported = host::importBoard(reset, configure);
    for (const std::string& f : imported.findings)
        require(printableLine(f), "an import finding that is not one printable line");
    if (!imported.findings.empty())
        return;
    const host::BoardFile& board = imported.board;
    require(call(kReset, {host::egressTable(board).release(), host::promArray(board).release()}) ==
                reset,
            "the imported board's reset sequence is not the one imported");
    require(call(kConfigure,
                 {host::channelTable(board).release(), host::enableTable(board).release(),
                  host::maskTable(board).release(), host::modeText(board).release()}) == configure,
            "the imported board's configure sequence is not the one imported");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeadBytes)
        return 0;
    const bool raw = (data[0] & kRawBytes) != 0;
    const std::size_t rest = size - kHeadBytes;
    const std::size_t lengthA = std::min<std::size_t>(data[1] | (data[2] << 8), rest);
    const std::string_view text(reinterpret_cast<const char*>(data + kHeadBytes), rest);
    std::vector<std::uint8_t> a, b;
    if (!sequenceOf(text.substr(0, lengthA), raw, a) || !sequenceOf(text.substr(lengthA), raw, b))
        return 0;
    checkDiff(a, b);
    checkImport(a, b);
    // Names that the tables defined are forgotten, so that the store does not grow run by run.
    DpStore::instance().clear();
    return 0;
}
