// How tarvo's help shows a verb: positionals by their name alone, and usage lines of our own.
#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <string>

namespace host {

class HelpFormatter : public CLI::Formatter {
  public:
    // What the usage line of the command shows after its options and positionals, for words
    // that CLI11 does not know of ("[ARG ...]" for the arguments of a call).
    void usageTail(const CLI::App& command, std::string tail);

    std::string make_usage(const CLI::App* app, std::string name) const override;
    // A positional's name says what it is; its type and "REQUIRED" would only repeat it.
    std::string make_option_opts(const CLI::Option* opt) const override;

  private:
    std::map<const CLI::App*, std::string> tails_;
};

// The formatter that command uses; the one main installs, which every verb shares.
HelpFormatter& helpFormatter(const CLI::App& command);

}  // namespace host
