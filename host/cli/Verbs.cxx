// What all verbs share: the library they load, their help text and the datapoints option.
#include "host/cli/Verbs.hxx"

#include <fmt/format.h>

#include <optional>

#include "host/input/Files.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/Numbers.hxx"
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

CLI::Option* addOutputOption(CLI::App& command, const std::string& name, std::string& path,
                             const std::string& description) {
    return command.add_option(name, path, description)
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](const std::string& file) {
                return file.empty() ? std::string("the file name is empty; expected a file name")
                                    : std::string();
            },
            "", "a file name"));
}

CLI::Option* addNumberOption(CLI::App& command, const std::string& name, std::uint64_t& value,
                             std::uint64_t min, std::uint64_t max, const std::string& description) {
    const auto take = [&value, name, min, max](const std::string& text) {
        const std::optional<std::uint64_t> number = parseUnsigned(text, max);
        if (!number || *number < min) {
            throw CLI::ValidationError(fmt::format("{} {}: expected a whole number from {} to {}",
                                                   name, inQuotes(text), min, max));
        }
        value = *number;
    };
    return command.add_option_function<std::string>(name, take, description)->type_name("N");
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
