// How tarvo's help shows a verb: positionals by their name alone, and usage lines of our own.
#include "host/cli/HelpFormatter.hxx"

#include <stdexcept>

namespace host {

void HelpFormatter::usageTail(const CLI::App& command, std::string tail) {
    tails_[&command] = std::move(tail);
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    std::string usage = CLI::Formatter::make_usage(app, std::move(name));
    const auto tail = tails_.find(app);
    if (tail == tails_.end())
        return usage;
    // The base ends the line with a line break.
    const std::size_t end = usage.find_last_not_of('\n');
    return usage.substr(0, end + 1) + " " + tail->second + usage.substr(end + 1);
}

std::string HelpFormatter::make_option_opts(const CLI::Option* opt) const {
    if (!opt->get_positional())
        return CLI::Formatter::make_option_opts(opt);
    return opt->get_items_expected_max() > 1 ? " ..." : "";
}

HelpFormatter& helpFormatter(const CLI::App& command) {
    auto* formatter = dynamic_cast<HelpFormatter*>(command.get_formatter().get());
    if (!formatter)
        throw std::logic_error("the command " + command.get_name() + " has no HelpFormatter");
    return *formatter;
}

}  // namespace host
