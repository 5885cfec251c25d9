// tarvo map: the register-map document of the board, as Markdown or as an HTML page.
#include <memory>
#include <string>

#include "host/cli/Verbs.hxx"
#include "host/input/Files.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/RegisterMapView.hxx"

namespace host {
namespace {

struct MapOptions {
    std::string format = "markdown";
    std::string out;  // empty or "-": standard output
};

int runMap(const MapOptions& options) {
    writeDocument(options.format == "html" ? registerMapHtml() : registerMapMarkdown(),
                  options.out);
    return kExitOk;
}

}  // namespace

Verb setupMap(CLI::App& app, const GlobalOptions&) {
    auto options = std::make_shared<MapOptions>();
    CLI::App* cmd = app.add_subcommand("map", "Print the register-map document of the board");
    cmd->add_option("--format", options->format, "markdown (the default) or html")
        ->check(CLI::IsMember({"markdown", "html"}));
    cmd->add_option("--out", options->out, "Write the document to FILE (- standard output)")
        ->type_name("FILE");
    setHelp(*cmd,
            "Every register with its number, name, kind, what the reset sequence writes into\n"
            "it and its meaning; every word with a bit-field diagram and each field's meaning\n"
            "and settings key; every settings key; the mailbox commands; the PROM contents.\n"
            "docs/register-map.md is this document as Markdown.",
            {"tarvo map", "tarvo map --format html --out register-map.html"});
    return Verb{cmd, [options] { return runMap(*options); }};
}

}  // namespace host
