// tarvo explain: one register value by its fields, register given by number or name.
#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <variant>
#include <vector>

#include "host/cli/SequenceVerb.hxx"
#include "host/cli/Verbs.hxx"
#include "host/input/BoardFile.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/Suggest.hxx"
#include "host/model/Encode.hxx"
#include "host/model/Explain.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/EncodeView.hxx"
#include "host/view/ExplainView.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/Geometry.hxx"

namespace host {
namespace {

// Works in two directions: splits a register value into its fields, or builds a value from
// FIELD=VALUE settings. runExplain picks the way with encodes; settings go to runEncode, while a
// plain VALUE or --board goes through explanationOf. The positional words may hold either kind, so
// they are sorted out after parsing, and runExplain copies a plain VALUE into the member that
// explanationOf reads. Both ways treat an empty optional as an unknown register name and end in
// unknownName, while other bad input throws InputError on the spot.
struct ExplainOptions {
    std::string reg;
    std::vector<std::string> words;  // a VALUE, or FIELD=VALUE settings to make one
    std::string value;
    std::string from;   // the value that the settings start from
    std::string board;  // explain the board's word instead of a value, each field with its source
    bool json = false;
};

constexpr std::int32_t kMaxValue = 0xFFFF;

// An empty result means that the name is unknown, which the caller reports. Clashing options, a
// missing VALUE and one out of range throw here instead.
std::optional<Explanation> explanationOf(const ExplainOptions& options) {
    if (!options.board.empty()) {
        if (!options.value.empty())
            throw InputError("explain takes a VALUE or --board BOARD.json, not both.");
        const BoardFile board = loadBoardFile(options.board);
        const std::optional<Explanation> e = explainBoardWord(board, options.reg);
        // Tells two failures apart: a name that findWord knows exists but has no board value to
        // explain, so it gets its own message; any other name returns empty and gets the
        // suggestions of unknownName.
        if (!e && tarvo::findWord(options.reg)) {
            throw InputError(fmt::format(
                "--board explains the registers that reset writes and channel_ctl_t, not {}.",
                inQuotes(options.reg)));
        }
        return e;
    }
    if (options.value.empty())
        throw InputError(
            "explain needs a VALUE, FIELD=VALUE settings, or --board BOARD.json for the board's "
            "value.");
    const std::int32_t value = parseRegisterWord(options.value, "VALUE");
    // The range is tested on the signed 32-bit number, before the cast: in 16 bits 65536 would
    // become 0 and -1 would become 65535.
    if (value < 0 || value > kMaxValue) {
        throw InputError(
            fmt::format("VALUE {} does not fit a 16-bit register (0 to 65535).", options.value));
    }
    return explainValue(options.reg, static_cast<std::uint16_t>(value));
}

// Each path throws, so callers may use their optional right after this call without an else.
[[noreturn]] void unknownName(const ExplainOptions& options) {
    const std::string all = explainableNames();
    std::vector<std::string> names;
    // Splits the list at ", ". For "a, bc" the first comma is at 1, giving "a", and at becomes 3;
    // no further comma is found, so min turns npos into the size 5, giving "bc". Then at is 7,
    // past the end, so the loop has to test with < and not for equality.
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t comma = std::min(all.find(", ", at), all.size());
        names.push_back(all.substr(at, comma - at));
        at = comma + 2;
    }
    const std::string nearest = didYouMean(options.reg, names);
    if (!nearest.empty()) {
        throw InputError(fmt::format("{} is no register or word name; did you mean {}?",
                                     inQuotes(options.reg), nearest));
    }
    throw InputError(
        fmt::format("{} is no register number from 0 to {} and no register or "
                    "word name; the names are {}.",
                    inQuotes(options.reg), tarvo::kEgressRegisters - 1, all));
}

// Takes a copy in order to drop at most one final newline; the test for empty text must come
// first, as back() needs a character.
void printText(std::string text) {
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    printResult(text);
}

// Whether the words set fields (or --from gives a value to start from) rather than give a VALUE.
bool encodes(const ExplainOptions& options) {
    // --from counts even without settings, so runEncode may get an empty list of words.
    if (!options.from.empty())
        return true;
    // A single '=' is enough: 1753 gbe_port=0 is sent to runEncode, which refuses the mix and
    // suggests --from with 1753.
    for (const std::string& w : options.words) {
        if (w.find('=') != std::string::npos)
            return true;
    }
    return false;
}

int runEncode(const ExplainOptions& options) {
    if (!options.board.empty())
        throw InputError("explain takes FIELD=VALUE settings or --board BOARD.json, not both.");
    if (options.words.size() > 1 && options.words[0].find('=') == std::string::npos) {
        throw InputError(
            fmt::format("explain takes a VALUE or FIELD=VALUE settings, not both; "
                        "give the value to start from as --from {}.",
                        inQuotes(options.words[0])));
    }
    const std::uint16_t from = options.from.empty() ? 0 : parseRegisterWord(options.from, "--from");
    // There are three outcomes: empty for an unknown name, a refusal with its own message, or the
    // encoded value. The refusal has to be dealt with first, as std::get<Encoded> throws when the
    // variant holds something else.
    const std::optional<EncodeResult> r = encodeValue(options.reg, options.words, from);
    if (!r)
        unknownName(options);
    if (const auto* refusal = std::get_if<EncodeRefusal>(&*r))
        throw InputError(refusal->message);
    const auto& e = std::get<Encoded>(*r);
    printText(options.json ? encodeJson(e) : encodeText(e));
    return kExitOk;
}

// encodes is asked first, so --board with settings is refused by runEncode, and --board with a
// plain VALUE by explanationOf.
int runExplain(ExplainOptions& options) {
    if (encodes(options))
        return runEncode(options);
    if (options.words.size() > 1) {
        throw InputError(
            fmt::format("explain takes one VALUE, not {}; to set fields, write "
                        "FIELD=VALUE.",
                        options.words.size()));
    }
    // Without a word the value is empty, which --board requires and which is an error otherwise.
    options.value = options.words.empty() ? std::string() : options.words[0];
    const std::optional<Explanation> e = explanationOf(options);
    if (!e)
        unknownName(options);
    printText(options.json ? explainJson(*e) : explainText(*e));
    return kExitOk;
}

}  // namespace

Verb setupExplain(CLI::App& app, const GlobalOptions&) {
    auto options = std::make_shared<ExplainOptions>();
    CLI::App* cmd = app.add_subcommand("explain", "Show one register value field by field");
    // Register numbers start at 0, so the highest is the count less one.
    cmd->add_option("REG", options->reg,
                    fmt::format("Register number (0 to {}), register name or word type",
                                tarvo::kEgressRegisters - 1))
        ->required();
    cmd->add_option("VALUE", options->words,
                    "The 16-bit value, decimal or 0x hex; or FIELD=VALUE...")
        ->type_name("");
    cmd->add_option("--from", options->from, "The value that FIELD=VALUE settings change (0)")
        ->type_name("VALUE");
    cmd->add_option("--board", options->board, "The board value of REG, each field with its source")
        ->type_name("BOARD.json");
    cmd->add_flag("--json", options->json, "Print the explanation as one JSON object");
    setHelp(*cmd,
            "Prints the register's number, name and value, the fields as decode shows them\n"
            "in a record's row, then one line per field with its bits, value and meaning, and\n"
            "the set bits that no field covers. REG is a register number, a register name as\n"
            "decode prints it, or the type of a mailbox word (channel_ctl_t, cmd_t, bits_t).\n"
            "With --board BOARD.json instead of VALUE it explains the value that the board's\n"
            "reset writes into REG (or for channel_ctl_t the word its channel table and mode\n"
            "make), and under each field where it came from: the row of the file (place,\n"
            "row, element), the PROM bytes, the mode, or default when nothing sets it.\n"
            "--json gives each field a \"source\".\n"
            "With FIELD=VALUE settings instead of VALUE it makes the value: the fields named\n"
            "get their values (decimal or 0x hex, each within its width), every other field\n"
            "is 0 or as --from VALUE has it. It prints the value explained, the record that\n"
            "writes it (a mailbox word's record writes ingress_mbx) and the whole one-record\n"
            "sequence as hex, which decode reads back; --json adds \"record\" as decode's\n"
            "JSON gives it and \"sequence\".",
            {"tarvo explain egress_ctl 0x06D9", "tarvo explain 15 1753",
             "tarvo explain egress_ctl gbe_port=2 mep_no_tfc=1",
             "tarvo explain egress_ctl --from 0x06D9 gbe_port=0 --json",
             "tarvo explain channel_ctl_t 0x0136 --json",
             "tarvo explain egress_ctl --board examples/board.json"});
    return Verb{cmd, [options] { return runExplain(*options); }};
}

}  // namespace host
