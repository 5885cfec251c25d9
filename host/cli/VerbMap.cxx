// tarvo map: the register-map document of the board, as Markdown or as an HTML page, and the
// same map for other tools as JSON or as a C header.
#include <memory>
#include <string>

#include "host/cli/Verbs.hxx"
#include "host/input/Files.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/RegisterMapExport.hxx"
#include "host/view/RegisterMapView.hxx"

namespace host {
namespace {

// Picks one of four renderings of the register map by the --format name and writes it to standard
// output or to a file. The functions that make the map are called without arguments, so the format
// is the only choice that shapes the document.
struct MapOptions {
    std::string format = "markdown";
    std::string out;  // empty or "-": standard output
};

std::string mapDocument(const std::string& format) {
    if (format == "html")
        return registerMapHtml();
    if (format == "json")
        return registerMapJson();
    if (format == "c-header")
        return registerMapCHeader();
    // Markdown is the fallback for each name not tested above, not just for "markdown"; a misspelt
    // name would end here if the parser let it through.
    return registerMapMarkdown();
}

int runMap(const MapOptions& options) {
    writeDocument(mapDocument(options.format), options.out);
    return kExitOk;
}

}  // namespace

Verb setupMap(CLI::App& app, const GlobalOptions&) {
    auto options = std::make_shared<MapOptions>();
    CLI::App* cmd = app.add_subcommand("map", "Print the register-map document of the board");
    // Stops unknown names before runMap. A new format needs an entry here and a branch in
    // mapDocument: with the entry alone it would print Markdown, with the branch alone it could
    // not be chosen.
    cmd->add_option("--format", options->format, "markdown (default), html, json or c-header")
        ->check(CLI::IsMember({"markdown", "html", "json", "c-header"}));
    addOutputOption(*cmd, "--out", options->out, "Write the document to FILE (- standard output)");
    setHelp(*cmd,
            "Every register with its number, name, kind, what the reset sequence writes into\n"
            "it and its meaning; every word with a bit-field diagram and each field's meaning\n"
            "and settings key; every settings key; the mailbox commands; the PROM contents.\n"
            "docs/register-map.md is this document as Markdown.\n"
            "--format json gives the same map for programs (docs/register-map.schema.json\n"
            "describes it); --format c-header a header of #define constants for C and C++:\n"
            "register numbers, the shift, width and mask of every field, PROM offsets,\n"
            "mailbox command types and sequence sizes.",
            {"tarvo map", "tarvo map --format html --out register-map.html",
             "tarvo map --format json --out register-map.json",
             "tarvo map --format c-header --out tarvo_register_map.h"});
    return Verb{cmd, [options] { return runMap(*options); }};
}

}  // namespace host
