// The tarvo command: loads the Tarvo board extension as the platform does and drives it.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "host/cli/HelpFormatter.hxx"
#include "host/cli/Verbs.hxx"
#include "host/input/Files.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/Messages.hxx"
#include "host/input/Shown.hxx"
#include "host/input/StandardStreams.hxx"
#include "host/input/Suggest.hxx"
#include "host/runtime/Library.hxx"
#include "host/runtime/Output.hxx"

namespace host {
namespace {

// The options that tarvo takes before its verb, and every verb after it.
// A verb that has an option of the same name already keeps its own.
void addGlobalOptions(CLI::App& command, GlobalOptions& global) {
    if (!command.get_option_no_throw("--library")) {
        command
            .add_option("--library", global.library,
                        "The extension (default: oxTarvoExt.so beside tarvo)")
            ->type_name("PATH");
    }
    if (!command.get_option_no_throw("-q") && !command.get_option_no_throw("--quiet"))
        command.add_flag("-q,--quiet", global.quiet, "No warnings, nor the library's own lines");
}

// tarvo's own version, then what the library tells of its version, each with a label; a library
// that is not the extension is named in a warning after what it did tell.
std::string versionText(const GlobalOptions& global) {
    const LibraryVersion lib = probeLibraryVersion(libraryPath(global));
    std::string text =
        fmt::format("tarvo {}\nlibrary version string: {}\nlibrary version line: {}", TARVO_VERSION,
                    lib.versionString.empty() ? "(none)" : shown(lib.versionString),
                    lib.versionLine.empty() ? "(none)" : shown(lib.versionLine));
    if (!lib.problem.empty())
        warn(lib.problem);
    return text;
}

// Where the verb of a command line stands: its first word that is no option nor the value of
// --library; 0 when there is none.
int verbIndex(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--library") {
            ++i;
            continue;
        }
        if (!arg.empty() && arg[0] != '-')
            return i;
    }
    return 0;
}

std::vector<std::string> verbNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* sub : app.get_subcommands({}))
        names.push_back(sub->get_name());
    return names;
}

// Every option name that a verb (or tarvo itself, for options before the verb) takes.
std::vector<std::string> optionNames(const CLI::App* command) {
    std::vector<std::string> names;
    for (const CLI::App* app = command; app; app = app->get_parent()) {
        for (const CLI::Option* opt : app->get_options()) {
            for (const std::string& n : opt->get_lnames())
                names.push_back("--" + n);
            for (const std::string& n : opt->get_snames())
                names.push_back("-" + n);
        }
    }
    return names;
}

// The options before the verb (in argv[1, end)) are tarvo's own: one that is not is named,
// rather than left for CLI11, which would only miss the verb.
void requireKnownOptions(const CLI::App& app, int argc, int end, char** argv) {
    const std::vector<std::string> options = optionNames(&app);
    for (int i = 1; i < end && i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--library") {
            ++i;
            continue;
        }
        if (arg == "--")
            return;
        const std::string name = arg.substr(0, arg.find('='));
        if (name.size() < 2 || name[0] != '-' ||
            std::find(options.begin(), options.end(), name) != options.end())
            continue;
        // Short flags may stand together, as -qV.
        if (name[1] != '-' && std::all_of(name.begin() + 1, name.end(), [&options](char c) {
                return std::find(options.begin(), options.end(), std::string("-") + c) !=
                       options.end();
            }))
            continue;
        const std::string nearest = didYouMean(name, options);
        throw InputError(fmt::format("unknown option {}{} (see tarvo --help).", inQuotes(arg),
                                     nearest.empty() ? "" : ", did you mean " + nearest + "?"));
    }
}

// A verb that tarvo knows. A word that is none, right after an option that tarvo does not know,
// is most likely that option's value (a mistyped --library), so the option is named instead.
void requireKnownVerb(const CLI::App& app, int argc, char** argv) {
    const int at = verbIndex(argc, argv);
    requireKnownOptions(app, argc, at == 0 ? argc : at, argv);
    if (at == 0)
        return;
    const std::string verb = argv[at];
    const std::vector<std::string> names = verbNames(app);
    if (std::find(names.begin(), names.end(), verb) != names.end())
        return;
    const std::string before = at > 1 ? argv[at - 1] : "";
    const std::vector<std::string> options = optionNames(&app);
    if (before.size() > 1 && before[0] == '-' &&
        std::find(options.begin(), options.end(), before) == options.end()) {
        const std::string nearest = didYouMean(before, options);
        throw InputError(fmt::format("unknown option {}{} (see tarvo --help).", inQuotes(before),
                                     nearest.empty() ? "" : ", did you mean " + nearest + "?"));
    }
    const std::string nearest = didYouMean(verb, names);
    throw InputError(fmt::format("unknown verb {}{}; expected one of {}.", inQuotes(verb),
                                 nearest.empty() ? "" : " (did you mean " + nearest + "?)",
                                 fmt::join(names, ", ")));
}

// CLI11's sentence for a missing option value or a value outside an option's choices, in our
// words (with the nearest choice); any other as CLI11 says it, escaped, as it quotes values
// as typed.
std::string ownWords(const std::string& said) {
    // A sentence that quotes a long value from outside is shown as it is, escaped and cut: the
    // patterns are for the short ones.
    if (said.size() > kShownPathBytes)
        return shown(said, 2 * kShownPathBytes);
    std::smatch m;
    if (std::regex_match(said, m, std::regex(R"((\S+): \d+ required (\S+) missing)")))
        return fmt::format("{} needs a value ({})", m[1].str(), m[2].str());
    if (std::regex_match(said, m, std::regex(R"((\S+): (.*) not in \{(.*)\})"))) {
        std::vector<std::string> choices;
        std::stringstream list(m[3].str());
        for (std::string c; std::getline(list, c, ',');)
            choices.push_back(c);
        if (choices.empty())
            return shown(said, 2 * kShownPathBytes);
        const std::string nearest = didYouMean(m[2].str(), choices);
        const std::string last = choices.back();
        choices.pop_back();
        return fmt::format("{} takes {}{}{}, not {}{}", m[1].str(), fmt::join(choices, ", "),
                           choices.empty() ? "" : " or ", last, inQuotes(m[2].str()),
                           nearest.empty() ? "" : "; did you mean " + nearest + "?");
    }
    return shown(said, 2 * kShownPathBytes);
}

// The sentence for a command line that CLI11 refused, pointing at the help of the verb.
std::string usageMessage(const CLI::App& app, const CLI::ParseError& e, const std::string& verb) {
    const CLI::App* command = &app;
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (sub->get_name() == verb)
            command = sub;
    }
    const std::string help = verb.empty() ? "tarvo --help" : "tarvo " + verb + " --help";
    if (verb.empty() && dynamic_cast<const CLI::RequiredError*>(&e) != nullptr)
        return fmt::format("a verb is required, one of {} (see {}).",
                           fmt::join(verbNames(app), ", "), help);
    // CLI11's sentences quote the values they refuse as typed.
    const std::string refused = shown(e.what(), 2 * kShownPathBytes);
    if (dynamic_cast<const CLI::ExtrasError*>(&e) == nullptr)
        return fmt::format("{} (see {}).", ownWords(e.what()), help);
    const std::vector<std::string> unknown = app.remaining(true);
    std::string sentence;
    for (const std::string& word : unknown) {
        const bool option = word.size() > 1 && word[0] == '-';
        const std::string nearest =
            option ? didYouMean(word.substr(0, word.find('=')), optionNames(command)) : "";
        sentence += fmt::format("{}{} {}{}", sentence.empty() ? "" : "; ",
                                option ? "unknown option" : "unexpected argument", inQuotes(word),
                                nearest.empty() ? "" : ", did you mean " + nearest + "?");
    }
    if (sentence.empty())
        sentence = refused;
    return fmt::format("{} (see {}).", sentence, help);
}

// Each verb by the name it is called by, in the order the help lists them.
struct VerbSetup {
    const char* name;
    Verb (*setup)(CLI::App&, const GlobalOptions&);
};
constexpr VerbSetup kVerbSetups[] = {
    {"call", setupCall},     {"start", setupStart},         {"stop", setupStop},
    {"reset", setupReset},   {"configure", setupConfigure}, {"status", setupStatus},
    {"decode", setupDecode}, {"simulate", setupSimulate},   {"check", setupCheck},
    {"diff", setupDiff},     {"explain", setupExplain},     {"keys", setupKeys},
    {"map", setupMap},       {"import", setupImport},       {"run", setupRun},
    {"test", setupTest},
};

int run(int argc, char** argv) {
    // tarvo help VERB is tarvo VERB --help, and tarvo help is tarvo --help.
    std::vector<char*> args(argv, argv + argc);
    std::string helpFlag = "--help";
    const int helpAt = verbIndex(argc, argv);
    if (helpAt != 0 && std::string(argv[helpAt]) == "help") {
        args.erase(args.begin() + helpAt);
        args.push_back(helpFlag.data());
        argc = static_cast<int>(args.size());
        argv = args.data();
    }
    CLI::App app{
        "tarvo: loads the Tarvo board CTRL extension (oxTarvoExt.so) as the PVSS platform\n"
        "does, calls its functions and shows, checks and simulates the register-write\n"
        "sequences. Results go to standard output; the library's own lines and all\n"
        "messages to standard error. A file argument of - is standard input; --out - is\n"
        "standard output.",
        "tarvo"};
    app.formatter(std::make_shared<HelpFormatter>());
    app.get_formatter()->label("SUBCOMMAND", "VERB");
    app.get_formatter()->column_width(kHelpColumn);
    app.require_subcommand(1);
    setHelp(app,
            "See tarvo VERB --help for each verb, with more examples. The examples run from\n"
            "the top of the source tree; installed, they run in any folder that holds a copy\n"
            "of the example files: cp -r /usr/share/doc/tarvo/examples .\n"
            "(after make install: cp -r PREFIX/share/doc/tarvo/examples .)",
            {"tarvo call oxTarvoExt_init",
             "tarvo start 0x0123 --decode",
             "tarvo stop 291",
             "tarvo reset examples/board.json --out reset.bin",
             "tarvo configure examples/board.json --decode",
             "tarvo status Tarvo01.Ingress.Status --datapoints examples/datapoints.json",
             "tarvo decode 01 00 0F 00 E3 01",
             "tarvo simulate examples/board.json",
             "tarvo check examples/board.json",
             "tarvo check examples/board.json --json",
             "tarvo diff examples/board.json examples/board.json",
             "tarvo explain egress_ctl 0x06D9",
             "tarvo keys --json",
             "tarvo map --format html --out register-map.html",
             "tarvo configure examples/board.json --out configure.bin",
             "tarvo import --reset reset.bin --configure configure.bin --binary",
             "tarvo run examples/configure-board.ctl --datapoints examples/datapoints.json",
             "tarvo test examples/tests --lib-path examples",
             "tarvo -q configure examples/board.json",
             "tarvo --version"});
    app.footer(app.get_footer() + "\n\n" + kExitStatusText);
    GlobalOptions global;
    addGlobalOptions(app, global);
    app.set_version_flag(
        "-V,--version", [&global] { return versionText(global); },
        "Print the versions of tarvo and of the library");

    // A command line that names a verb builds only that verb's options: building all of them
    // is a large part of a short call's start-up. Help, no verb or an unknown one build all.
    const int verbAt = verbIndex(argc, argv);
    const std::string verb = verbAt == 0 ? "" : argv[verbAt];
    const auto named = std::find_if(std::begin(kVerbSetups), std::end(kVerbSetups),
                                    [&verb](const VerbSetup& v) { return verb == v.name; });
    std::vector<Verb> verbs;
    for (const VerbSetup& setup : kVerbSetups) {
        if (named != std::end(kVerbSetups) && &setup != named)
            continue;
        verbs.push_back(setup.setup(app, global));
        if (verbs.back().command->get_name() != setup.name)
            throw std::logic_error("verb " + verbs.back().command->get_name() + " set up as " +
                                   setup.name);
    }
    for (const Verb& v : verbs) {
        v.command->group("Verbs");
        // --library and -q may also follow the verb.
        addGlobalOptions(*v.command, global);
    }

    try {
        requireKnownVerb(app, argc, argv);
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0)
            return app.exit(e);
        message(usageMessage(app, e, verb));
        return kExitBadInput;
    }
    setQuiet(global.quiet);
    // The library is an input of every verb, loaded or not: no result is written over it.
    noteInput(libraryPath(global));
    for (const Verb& v : verbs) {
        if (v.command->parsed())
            return v.run();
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
        host::message(e.what());
        return host::kExitBadInput;
    } catch (const std::exception& e) {
        host::message(std::string("stopped on an internal error (") + e.what() + ").");
        return host::kExitBadInput;
    }
}
