// tarvo start: the start sequence for an egress control register value.
#include <IntegerVar.hxx>

#include <memory>

#include "host/Library.hxx"
#include "host/SequenceVerb.hxx"
#include "host/Verbs.hxx"

namespace host {
namespace {

// Turns one typed register value into the start sequence. The text is kept as a string while the
// command line is parsed; runStart converts it, passes it to the library as an IntegerVar and
// emits the returned bytes.
struct StartOptions {
    std::string regin;
    SequenceOptions output;
};

int runStart(const StartOptions& options, const GlobalOptions& global) {
    // Parsed before the library is loaded, so a bad REGIN is refused without loading it. Hex above
    // 0x7FFFFFFF arrives as a negative number with the same bits.
    const std::int32_t regin = parseRegisterValue(options.regin, "REGIN");
    Library lib(libraryPath(global));
    std::vector<std::unique_ptr<Variable>> args;
    args.push_back(std::make_unique<IntegerVar>(regin));
    const auto result = lib.call("oxTarvoExt_makeStartSequence", std::move(args));
    emitSequence(sequenceBytes(result.get(), "the start call"), options.output);
    return kExitOk;
}

}  // namespace

Verb setupStart(CLI::App& app, const GlobalOptions& global) {
    auto options = std::make_shared<StartOptions>();
    CLI::App* cmd =
        app.add_subcommand("start", "Print the start sequence for an egress control value");
    cmd->add_option("REGIN", options->regin, "The register value to start from: decimal or 0x hex")
        ->required();
    addSequenceOptions(*cmd, options->output);
    // In the example the low byte 0x23 with bits 6 and 7 (0xC0) set is 0xE3; the value 0x01E3 is
    // printed low byte first, as E3 01.
    cmd->footer(
        "One write of the egress control register 15 (oxTarvoExt_makeStartSequence): REGIN with "
        "bits 6 and 7\n"
        "(tfc_decoder_reset_b, gbe_poll_enable) set. Hex bytes on standard output; --decode\n"
        "adds the decoded record, --out FILE writes the raw bytes.\n\n"
        "Example:\n"
        "  tarvo start 0x0123          prints 01 00 0F 00 E3 01");
    return Verb{cmd, [options, &global] { return runStart(*options, global); }};
}

}  // namespace host
