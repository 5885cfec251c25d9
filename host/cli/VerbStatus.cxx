// tarvo status: the ingress status request for one datapoint element, and the value it holds.
#include <DpStore.hxx>
#include <TextVar.hxx>

#include <memory>

#include "host/cli/Verbs.hxx"
#include "host/input/Datapoints.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/Messages.hxx"
#include "host/input/Suggest.hxx"
#include "host/input/ValueJson.hxx"
#include "host/runtime/Library.hxx"
#include "host/runtime/Output.hxx"

namespace host {
namespace {

// Asks the library for one element's value, then prints what the datapoint store holds for that
// element. runStatus loads the datapoints file if one is named, calls the library, and only then
// looks the element up in DpStore. An unknown element or one without a value ends in a message and
// kExitFinding, with nothing printed as a result. setupStatus binds the options and leaves the
// work to the closure in the Verb.
struct StatusOptions {
    std::string dpe;
    std::string datapoints;
    bool json = false;
};

// A value as a person reads it: a text as it is, anything else as its value JSON.
std::string plainValue(const Variable& value) {
    // The cast below is valid only after this check. Text skips printValue so that it comes out
    // without JSON quoting.
    if (value.isA() == TEXT_VAR)
        return static_cast<const TextVar&>(value).getValue();
    return printValue(&value);
}

int runStatus(const StatusOptions& options, const GlobalOptions& global) {
    std::vector<std::string> names;
    if (!options.datapoints.empty())
        names = loadDatapoints(options.datapoints);
    {
        // The braces end the Library's lifetime before the store is read and the result printed.
        Library lib(libraryPath(global));
        Call call{"oxTarvoExt_unpackIngressStatus", {}};
        call.args.push_back(std::make_unique<TextVar>(options.dpe));
        lib.call(std::move(call));
    }
    // The answer the library was given is the value the store holds for the element.
    DpIdentifier id;
    if (!DpStore::instance().lookup(options.dpe, id)) {
        // Without a datapoints file names is empty too, so there is nothing to suggest and the
        // message points to the option instead.
        if (options.datapoints.empty()) {
            message(inQuotes(options.dpe) +
                    " is no datapoint element of the store, which is empty: load one with "
                    "--datapoints FILE.");
            return kExitFinding;
        }
        // A name typed without its system is compared with the names without theirs.
        if (options.dpe.find(':') == std::string::npos) {
            // A name without a colon stays whole: find gives npos, and npos + 1 wraps to 0.
            // System1:Tarvo01.Ingress.Status becomes Tarvo01.Ingress.Status.
            for (std::string& n : names)
                n = n.substr(n.find(':') + 1);
        }
        const std::string nearest = didYouMean(options.dpe, names);
        message(inQuotes(options.dpe) + " is no datapoint element of the store" +
                (nearest.empty() ? "." : " (did you mean " + nearest + "?)."));
        return kExitFinding;
    }
    const Variable* value = DpStore::instance().getValue(id);
    // An element can exist and still hold no value, so this is told apart from the failed lookup
    // above.
    if (!value) {
        message(inQuotes(options.dpe) + " has no value.");
        return kExitFinding;
    }
    printResult(options.json ? printValue(value) : plainValue(*value));
    return kExitOk;
}

}  // namespace

Verb setupStatus(CLI::App& app, const GlobalOptions& global) {
    // Shared with the closure below, because parsing fills the options and the verb runs after
    // this function has returned.
    auto options = std::make_shared<StatusOptions>();
    CLI::App* cmd = app.add_subcommand("status", "Request an element's value through the library");
    cmd->add_option("DPE", options->dpe, "The element, such as System1:Tarvo01.Ingress.Status")
        ->required()
        ->type_name("");
    addDatapointsOption(*cmd, options->datapoints);
    cmd->add_flag("--json", options->json, "Print the value as value JSON");
    setHelp(*cmd,
            "Calls oxTarvoExt_unpackIngressStatus(DPE). The library logs the request and,\n"
            "when the event manager answers from the datapoint store, the value on standard\n"
            "error; "
            "then the value the element holds is printed on standard output: a\n"
            "text as it is, anything else (and everything with --json) as value JSON. An\n"
            "element that does not exist or has no value is a finding: exit status 1. A\n"
            "datapoints file is a JSON object of element names and value JSON:\n"
            "{\"Tarvo01.Ingress.Status\": 2.5}.",
            {"tarvo status System1:Tarvo01.Ingress.Status \\\n"
             "      --datapoints examples/datapoints.json    # prints 2.5",
             "tarvo status Tarvo01.Ingress.Temperature --datapoints - --json \\\n"
             "      < examples/datapoints.json    # prints 41.75"});
    return Verb{cmd, [options, &global] { return runStatus(*options, global); }};
}

}  // namespace host
