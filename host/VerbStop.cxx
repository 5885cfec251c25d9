// tarvo stop: the stop sequence for an egress control register value.
#include <IntegerVar.hxx>

#include <memory>

#include "host/Library.hxx"
#include "host/SequenceVerb.hxx"
#include "host/Verbs.hxx"

namespace host {
namespace {

// Turns one typed register value into the stop sequence, with the same flow as the start verb but
// a different library call. setupStop stores REGIN as text, and runStop parses it, makes the call
// and emits the checked bytes.
struct StopOptions {
    std::string regin;
    SequenceOptions output;
};

int runStop(const StopOptions& options, const GlobalOptions& global) {
    // Text that is no 32-bit integer throws here, before the library is loaded and before any
    // output.
    const std::int32_t regin = parseRegisterValue(options.regin, "REGIN");
    Library lib(libraryPath(global));
    std::vector<std::unique_ptr<Variable>> args;
    args.push_back(std::make_unique<IntegerVar>(regin));
    const auto result = lib.call("oxTarvoExt_makeStopSequence", std::move(args));
    emitSequence(sequenceBytes(result.get(), "the stop call"), options.output);
    return kExitOk;
}

}  // namespace

Verb setupStop(CLI::App& app, const GlobalOptions& global) {
    auto options = std::make_shared<StopOptions>();
    CLI::App* cmd =
        app.add_subcommand("stop", "Print the stop sequence for an egress control value");
    cmd->add_option("REGIN", options->regin, "The register value to start from: decimal or 0x hex")
        ->required();
    addSequenceOptions(*cmd, options->output);
    // The example's 0x0123 already has bits 6 and 7 clear, so its value comes back unchanged, low
    // byte first as 23 01. By the same rule 0x01E3 would give 23 01 too.
    cmd->footer(
        "One write of the egress control register 15 (oxTarvoExt_makeStopSequence): REGIN with "
        "bits 6 and 7\n"
        "(tfc_decoder_reset_b, gbe_poll_enable) cleared. Hex bytes on standard output; --decode\n"
        "adds the decoded record, --out FILE writes the raw bytes.\n\n"
        "Example:\n"
        "  tarvo stop 0x0123          prints 01 00 0F 00 23 01");
    // The action owns a share of the options, which the parser fills through references before it
    // runs.
    return Verb{cmd, [options, &global] { return runStop(*options, global); }};
}

}  // namespace host
