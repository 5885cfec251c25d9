// tarvo status: the ingress status request for one datapoint element.
#include <TextVar.hxx>

#include <memory>

#include "host/cli/Verbs.hxx"
#include "host/input/Datapoints.hxx"
#include "host/runtime/Library.hxx"

namespace host {
namespace {

struct StatusOptions {
    std::string dpe;
    std::string datapoints;
};

int runStatus(const StatusOptions& options, const GlobalOptions& global) {
    if (!options.datapoints.empty())
        loadDatapoints(options.datapoints);
    Library lib(libraryPath(global));
    Call call{"oxTarvoExt_unpackIngressStatus", {}};
    call.args.push_back(std::make_unique<TextVar>(options.dpe));
    lib.call(std::move(call));
    return kExitOk;
}

}  // namespace

Verb setupStatus(CLI::App& app, const GlobalOptions& global) {
    auto options = std::make_shared<StatusOptions>();
    CLI::App* cmd = app.add_subcommand(
        "status", "Request the value of a datapoint element through the library");
    cmd->add_option("DPE", options->dpe,
                    "The datapoint element, such as System1:Tarvo01.Ingress.Status")
        ->required();
    addDatapointsOption(*cmd, options->datapoints);
    setHelp(
        *cmd,
        "Calls oxTarvoExt_unpackIngressStatus(DPE). The library logs the request and, when the\n"
        "event manager answers from the datapoint store, the value on standard error; the call\n"
        "gives no value, so nothing is printed on standard output. A datapoints file is a JSON\n"
        "object of element names and value JSON: {\"System1:Tarvo01.Ingress.Status\": 2.5}.",
        {"tarvo status System1:Tarvo01.Ingress.Status --datapoints examples/datapoints.json",
         "tarvo status Tarvo01.Ingress.Temperature --datapoints examples/datapoints.json"});
    return Verb{cmd, [options, &global] { return runStatus(*options, global); }};
}

}  // namespace host
