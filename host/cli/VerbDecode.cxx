// tarvo decode: a register-write sequence shown record by record, with its faults.
#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "host/cli/Verbs.hxx"
#include "host/input/BoardFile.hxx"
#include "host/input/Files.hxx"
#include "host/input/Hex.hxx"
#include "host/model/Decode.hxx"
#include "host/model/Provenance.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/DecodeText.hxx"
#include "host/view/DecodeView.hxx"
#include "seq/Geometry.hxx"

namespace host {
namespace {

// Turns hex arguments or standard input into bytes and streams a report on them, record by record,
// as text or JSON. runDecode first loads the optional --why board, then gets the bytes from
// inputBytes, then passes both to one of two stream functions, which print through printResult.
// Their return value says whether faults were found and decides the exit status. Malformed hex and
// a clash of options end in an InputError before any record is reported.
struct DecodeOptions {
    std::vector<std::string> hex;
    bool binary = false;
    bool json = false;  // the report as one JSON document
    std::string why;    // a board file: beside each field, the row of it that set it
};

// Parses one piece of hex text; where names its source, so that the error points to "argument 2"
// or "standard input".
std::vector<std::uint8_t> hexBytes(const std::string& text, const std::string& where) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!parseHex(text, bytes, error))
        throw InputError(fmt::format("{} ({}).", error, where));
    return bytes;
}

std::vector<std::uint8_t> inputBytes(const DecodeOptions& options) {
    if (!options.hex.empty() && options.binary) {
        throw InputError("decode --binary reads standard input; give no HEX arguments.");
    }
    std::vector<std::uint8_t> bytes;
    // Each argument is parsed by itself and its bytes are appended in order: 0x01,0x00 0F00 E301
    // gives 01 00, then 0F 00, then E3 01, six bytes. Arguments are counted from 1 in messages,
    // hence i + 1.
    for (std::size_t i = 0; i < options.hex.size(); ++i) {
        const auto part = hexBytes(options.hex[i], fmt::format("argument {}", i + 1));
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    // Tests the arguments, not the bytes: once HEX is given, standard input is not read, even if
    // the arguments yielded no bytes.
    if (!options.hex.empty())
        return bytes;
    const std::string text =
        readFile("-", options.binary ? "raw bytes" : "hex bytes (\"01 00 0F 00 E3 01\")");
    // Copies the whole length, so a zero byte does not end the input; a char of -1, where char is
    // signed, becomes 255.
    if (options.binary)
        return std::vector<std::uint8_t>(text.begin(), text.end());
    return hexBytes(text, "standard input");
}

// The report goes out line by line as it is made: a long sequence's report is never held whole.
int runDecode(const DecodeOptions& options) {
    // The board is read before the sequence, so that a broken board file leaves nothing on
    // standard output.
    std::optional<BoardSources> sources;
    if (!options.why.empty())
        sources = boardSources(loadBoardFile(options.why));
    const std::vector<std::uint8_t> bytes = inputBytes(options);
    // Points into sources, which lives until the function ends; null stands for a run without
    // --why.
    const BoardSources* why = sources ? &*sources : nullptr;
    // Both forms take the same bytes, output function and board sources; the JSON form also starts
    // from an empty object.
    const bool faults = options.json ? streamDecodeJson(bytes, Json::object(), printResult, why)
                                     : streamDecodeText(bytes, printResult, why);
    return faults ? kExitFinding : kExitOk;
}

}  // namespace

Verb setupDecode(CLI::App& app, const GlobalOptions&) {
    // The parser writes into this object after setupDecode has returned; the closure below keeps
    // it alive until runDecode reads it.
    auto options = std::make_shared<DecodeOptions>();
    CLI::App* cmd = app.add_subcommand("decode", "Show a register-write sequence record by record");
    cmd->add_option("HEX", options->hex, "Hex bytes: \"01 00 0F 00 E3 01\", 01000F, 0x01,0x00")
        ->type_name("");
    cmd->add_flag("--binary", options->binary, "Read raw bytes from standard input");
    cmd->add_flag("--json", options->json, "Print the records as one JSON document");
    cmd->add_option("--why", options->why, "Say beside each field which row of BOARD.json set it")
        ->type_name("BOARD.json");
    const std::string about = fmt::format(
        "One row per record: record number, offset, register number and name, value and\n"
        "its fields by name (addresses as such, ports, flags). Mailbox words (register\n"
        "{}) are read as the commands they form. The bytes come from the HEX arguments or\n"
        "from standard input (hex text, or raw bytes with --binary). A broken sequence (a\n"
        "count that disagrees with the length, a truncated record, a non-zero padding\n"
        "byte) is reported with its byte offset and makes the exit status 1. --json\n"
        "prints the same as one JSON document: header, records (register number and name,\n"
        "value, fields by name, the mailbox command) and errors. With --why BOARD.json\n"
        "(for the sequences that its reset and configure make) each record is followed by\n"
        "one line per field saying where it came from: the row of the file (place, row,\n"
        "element), the PROM bytes, the mode, default, a step of the sequence, or\n"
        "that the board gives another value; --json gives each record a \"why\".",
        tarvo::kRegIngressMbx);
    setHelp(*cmd, about,
            {"tarvo decode 01 00 0F 00 E3 01", "tarvo decode 0x01,0x00 0F00 E301",
             "tarvo configure examples/board.json | tarvo decode",
             "tarvo decode 01 00 0F 00 E3 01 --json",
             "tarvo configure examples/board.json | tarvo decode --why examples/board.json",
             "tarvo reset examples/board.json --out reset.bin && \\\n"
             "      tarvo decode --binary < reset.bin",
             "tarvo reset examples/board.json --out - | tarvo decode --binary"});
    return Verb{cmd, [options] { return runDecode(*options); }};
}

}  // namespace host
