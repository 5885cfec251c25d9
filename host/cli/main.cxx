// The tarvo command: loads the Tarvo board extension as the platform does and drives it.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <vector>

#include "host/cli/Verbs.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/StandardStreams.hxx"
#include "host/runtime/Library.hxx"
#include "host/runtime/Output.hxx"

namespace host {
namespace {

std::string versionText(const GlobalOptions& global) {
    std::string line;
    {
        // Loading runs the library's static set-up, which registers its version line.
        const Library lib(libraryPath(global), false);
        line = lib.versionLine();
    }
    return fmt::format("tarvo {}\n{}", TARVO_VERSION, line);
}

// The first word that is no option (nor the value of --library) must name a verb.
void requireKnownVerb(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--library") {
            ++i;
            continue;
        }
        if (arg.empty() || arg[0] == '-')
            continue;
        std::string names;
        for (const CLI::App* sub : app.get_subcommands({})) {
            if (sub->get_name() == arg)
                return;
            names += (names.empty() ? "" : ", ") + sub->get_name();
        }
        throw InputError(fmt::format("unknown verb {}; expected one of {}.", inQuotes(arg), names));
    }
}

int run(int argc, char** argv) {
    CLI::App app{
        "tarvo: loads the Tarvo board CTRL extension (oxTarvoExt.so) as the PVSS platform does,\n"
        "calls its functions and shows, checks and simulates the register-write sequences.\n"
        "Results go to standard output; the library's own lines and all messages to standard\n"
        "error. Exit status: 0 success, 1 a finding (check, decode, simulate), 2 bad input or\n"
        "usage, or results that could not be written.",
        "tarvo"};
    app.require_subcommand(1);
    setHelp(
        app,
        "See tarvo VERB --help for each verb, with more examples. The examples run from the\n"
        "top of the source tree; installed, they run in any folder that holds a copy of\n"
        "the example files: cp -r /usr/share/doc/tarvo/examples .\n"
        "(after make install: cp -r PREFIX/share/doc/tarvo/examples .)",
        {"tarvo call oxTarvoExt_init", "tarvo start 0x0123 --decode", "tarvo stop 291",
         "tarvo reset examples/board.json --out reset.bin",
         "tarvo configure examples/board.json --decode",
         "tarvo status System1:Tarvo01.Ingress.Status --datapoints examples/datapoints.json",
         "tarvo decode 01 00 0F 00 E3 01", "tarvo simulate examples/board.json",
         "tarvo check examples/board.json", "tarvo diff examples/board.json examples/board.json",
         "tarvo explain egress_ctl 0x06D9",
         "tarvo run examples/configure-board.ctl --datapoints examples/datapoints.json"});
    GlobalOptions global;
    app.add_option("--library", global.library,
                   "The extension library to load (default: oxTarvoExt.so beside tarvo)")
        ->type_name("PATH");
    app.set_version_flag(
        "--version", [&global] { return versionText(global); },
        "Print the versions of tarvo and of the library, then exit");

    const std::vector<Verb> verbs = {
        setupCall(app, global),   setupStart(app, global),     setupStop(app, global),
        setupReset(app, global),  setupConfigure(app, global), setupStatus(app, global),
        setupDecode(app, global), setupSimulate(app, global),  setupCheck(app, global),
        setupDiff(app, global),   setupExplain(app, global),   setupRun(app, global),
    };

    try {
        requireKnownVerb(app, argc, argv);
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0)
            return app.exit(e);
        fmt::print(stderr, "{} (see tarvo --help).\n", e.what());
        return kExitBadInput;
    }
    for (const Verb& verb : verbs) {
        if (verb.command->parsed())
            return verb.run();
    }
    return kExitBadInput;
}

}  // namespace
}  // namespace host

int main(int argc, char** argv) {
    // Before anything is opened or set aside, so that results and messages keep their places.
    if (!host::openClosedStandardDescriptors())
        return host::kExitBadInput;
    // Unbuffered, so that the library's lines reach standard error in the order they are written.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    try {
        const int status = host::run(argc, argv);
        host::finishResults();
        return status;
    } catch (const host::InputError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return host::kExitBadInput;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvo stopped on an internal error (%s).\n", e.what());
        return host::kExitBadInput;
    }
}
