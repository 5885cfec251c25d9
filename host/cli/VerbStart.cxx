// tarvo start: the start sequence for an egress control register value.
#include "host/cli/SequenceVerb.hxx"
#include "host/cli/Verbs.hxx"

namespace host {

// Registers the start verb by handing setupRegisterVerb its name, help, examples and the library
// function's name. Setting bits 6 and 7 adds 0xC0 where they were clear: 0x0123 becomes 0x01E3,
// which the first example prints low byte first as E3 01.
Verb setupStart(CLI::App& app, const GlobalOptions& global) {
    return setupRegisterVerb(
        app, global,
        {"start",
         "Print the start sequence for an egress control value",
         "One write of the egress control register 15 (oxTarvoExt_makeStartSequence):\n"
         "REGIN with bits 6 and 7 (tfc_decoder_reset_b, gbe_poll_enable) set.",
         {"tarvo start 0x0123                 # prints 01 00 0F 00 E3 01",
          "tarvo start 291 --decode           # the same REGIN in decimal, and its record",
          "tarvo start 0 --out start.bin      # writes the bytes to start.bin too",
          "tarvo start 291 --decode --json    # the bytes and the record as JSON"}},
        "oxTarvoExt_makeStartSequence");
}

}  // namespace host
