// tarvo explain: one register value by its fields, register given by number or name.
#include <fmt/format.h>

#include <memory>

#include "host/cli/SequenceVerb.hxx"
#include "host/cli/Verbs.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/model/Explain.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/ExplainView.hxx"
#include "seq/Geometry.hxx"

namespace host {
namespace {

struct ExplainOptions {
    std::string reg;
    std::string value;
    bool json = false;
};

constexpr std::int32_t kMaxValue = 0xFFFF;

int runExplain(const ExplainOptions& options) {
    const std::int32_t value = parseRegisterWord(options.value, "VALUE");
    if (value < 0 || value > kMaxValue) {
        throw InputError(
            fmt::format("VALUE {} does not fit a 16-bit register (0 to 65535).", options.value));
    }
    const std::optional<Explanation> e =
        explainValue(options.reg, static_cast<std::uint16_t>(value));
    if (!e) {
        throw InputError(
            fmt::format("{} is no register number from 0 to {} and no register or "
                        "word name; the names are {}.",
                        inQuotes(options.reg), tarvo::kEgressRegisters - 1, explainableNames()));
    }
    std::string text = options.json ? explainJson(*e) : explainText(*e);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    printResult(text);
    return kExitOk;
}

}  // namespace

Verb setupExplain(CLI::App& app, const GlobalOptions&) {
    auto options = std::make_shared<ExplainOptions>();
    CLI::App* cmd = app.add_subcommand("explain", "Show one register value field by field");
    cmd->add_option("REG", options->reg,
                    fmt::format("Register number (0 to {}), register name or word type",
                                tarvo::kEgressRegisters - 1))
        ->required();
    cmd->add_option("VALUE", options->value, "The 16-bit value, decimal or 0x hex")->required();
    cmd->add_flag("--json", options->json, "Print the explanation as one JSON object");
    setHelp(*cmd,
            "Prints the register's number, name and value, the fields as decode shows them\n"
            "in a record's row, then one line per field with its bits, value and meaning, and\n"
            "the set bits that no field covers. REG is a register number, a register name as\n"
            "decode prints it, or the type of a mailbox word (channel_ctl_t, cmd_t, bits_t).",
            {"tarvo explain egress_ctl 0x06D9", "tarvo explain 15 1753",
             "tarvo explain channel_ctl_t 0x0136 --json"});
    return Verb{cmd, [options] { return runExplain(*options); }};
}

}  // namespace host
