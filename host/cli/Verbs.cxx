// What all verbs share: the library they load, their help text and the datapoints option.
#include "host/cli/Verbs.hxx"

#include "host/input/Files.hxx"
#include "host/runtime/Library.hxx"
#include "host/runtime/Output.hxx"

namespace host {

std::string libraryPath(const GlobalOptions& global) {
    if (global.library.empty())
        return defaultLibraryPath();
    // A name without a slash would be looked up in the system's library path; it names a file
    // here, as every other path on the command line does.
    return global.library.find('/') == std::string::npos ? "./" + global.library : global.library;
}

void setHelp(CLI::App& command, const std::string& about,
             const std::vector<std::string>& examples) {
    std::string text = about + (examples.size() == 1 ? "\n\nExample:" : "\n\nExamples:");
    for (const std::string& e : examples)
        text += "\n  " + e;
    command.footer(text);
}

void addDatapointsOption(CLI::App& command, std::string& path) {
    command.add_option("--datapoints", path, "Datapoints to load: {\"NAME\": VALUE, ...}")
        ->type_name("FILE");
}

void writeDocument(std::string text, const std::string& out) {
    if (!out.empty() && out != "-") {
        writeFile(out, std::vector<std::uint8_t>(text.begin(), text.end()));
        return;
    }
    if (!text.empty() && text.back() == '\n')
        text.pop_back();  // printResult ends the result with its own line break
    printResult(text);
}

}  // namespace host
