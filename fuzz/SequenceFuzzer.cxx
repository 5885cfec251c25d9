// Fuzzes the host's sequence tools with any bytes: the decoder, the board model and the hex
// reader and writer, checking what they promise for every input.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzRequire.hxx"
#include "host/input/Hex.hxx"
#include "host/model/BoardSim.hxx"
#include "host/model/Decode.hxx"
#include "host/view/SimulateView.hxx"

namespace {

using fuzzing::require;

bool startsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// True when the bytes are a header and whole records that it counts, with zero padding bytes.
bool wellFramed(const std::vector<std::uint8_t>& b) {
    // The length test comes first, because size() - 2 would wrap around for a shorter input.
    if (b.size() < 2 || (b.size() - 2) % 4 != 0)
        return false;
    // Ten bytes are two records, so b[0] must be 2. More than 255 records can never match, as the
    // count is a single byte.
    if (b[0] != (b.size() - 2) / 4 || b[1] != 0)
        return false;
    for (std::size_t at = 2; at < b.size(); at += 4)
        if (b[at + 1] != 0)
            return false;
    return true;
}

// Looks at the first byte of each whole record and ignores a cut-off tail.
bool registersInMap(const std::vector<std::uint8_t>& b) {
    for (std::size_t at = 2; at + 4 <= b.size(); at += 4)
        if (b[at] >= tarvo::kEgressRegisters)
            return false;
    return true;
}

// Rows follow the length, not the header count: 9 bytes hold one whole record and three spare
// bytes, so one row is due. Errors are required for bad framing and forbidden for good framing
// with registers in the map. Good framing with a register outside the map is left open.
void checkDecode(const std::vector<std::uint8_t>& bytes) {
    const host::Decoded d = host::decodeSequence(bytes);
    const std::size_t complete = bytes.size() < 2 ? 0 : (bytes.size() - 2) / 4;
    require(d.records.size() == complete, "a complete record got no row, or a part got one");
    if (!wellFramed(bytes))
        require(!d.errors.empty(), "a byte format fault was not reported");
    if (wellFramed(bytes) && registersInMap(bytes))
        require(d.errors.empty(), "a sound sequence was reported as faulty");
    for (const std::string& e : d.errors)
        require(!e.empty(), "an empty error line");
    // At least one error must begin with the offset; other lines may be worded differently.
    if (!wellFramed(bytes)) {
        bool named = false;
        for (const std::string& e : d.errors)
            named = named || startsWith(e, "offset ");
        require(named, "a byte format fault does not name its offset");
    }
}

void checkBoard(const std::vector<std::uint8_t>& bytes) {
    host::BoardSim sim;
    const std::vector<std::string> first = sim.apply(bytes);
    if (!wellFramed(bytes))
        require(!first.empty(), "the board took a broken sequence silently");
    // The second pass runs on the state that the first one left. Its errors are not compared, but
    // the state must still render.
    sim.apply(bytes);
    require(!host::simulateText(sim).empty(), "the board state rendered as nothing");
}

// Two round trips: from the bytes through text and back, then from the input taken as text. The
// second compares bytes and not text, so the spelling of the input need not come back.
void checkHex(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    std::vector<std::uint8_t> back;
    std::string error;
    require(host::parseHex(host::toHex(bytes), back, error) && back == bytes,
            "hex text written by toHex does not read back");

    std::vector<std::uint8_t> read;
    if (!host::parseHex(text, read, error)) {
        require(startsWith(error, "hex text:"), "a hex error is not a sentence about the text");
        return;
    }
    std::vector<std::uint8_t> again;
    require(host::parseHex(host::toHex(read), again, error) && again == read,
            "bytes read from hex do not survive a round trip");
}

}  // namespace

// The same input serves as a binary sequence and as hex text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    checkDecode(bytes);
    checkBoard(bytes);
    checkHex(bytes, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
