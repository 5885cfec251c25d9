// tarvo stop: the stop sequence for an egress control register value.
#include "host/cli/SequenceVerb.hxx"
#include "host/cli/Verbs.hxx"

namespace host {

// Registers the stop verb through the helper that start uses, with its own texts and library
// function name. Clearing bits 6 and 7 turns 0xFFFF into 0xFF3F, while 0x0123 has both clear
// already and keeps its value.
Verb setupStop(CLI::App& app, const GlobalOptions& global) {
    return setupRegisterVerb(
        app, global,
        {"stop",
         "Print the stop sequence for an egress control value",
         "One write of the egress control register 15 (oxTarvoExt_makeStopSequence):\n"
         "REGIN with bits 6 and 7 (tfc_decoder_reset_b, gbe_poll_enable) cleared.",
         {"tarvo stop 0x0123                  # prints 01 00 0F 00 23 01",
          "tarvo stop 291 --decode            # the same REGIN in decimal, and its record",
          "tarvo stop 0xFFFF --out stop.bin   # writes the bytes to stop.bin too"}},
        "oxTarvoExt_makeStopSequence");
}

}  // namespace host
