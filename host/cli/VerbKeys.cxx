// tarvo keys: every settings key that the library reads, as a table or as JSON.
#include <memory>
#include <string>

#include "host/cli/Verbs.hxx"
#include "host/model/KeyList.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/KeysView.hxx"

namespace host {
namespace {

// Fetches the list of settings keys and prints it as a table or as JSON; the --json flag is its
// only input, and runKeys returns no status but kExitOk.
struct KeysOptions {
    bool json = false;
};

int runKeys(const KeysOptions& options) {
    const std::vector<KeyInfo> keys = settingsKeys();
    std::string text = options.json ? keysJson(keys) : keysText(keys);
    // Drops the last character without looking at it, so keysJson and keysText both have to return
    // text that is not empty and ends in a newline; pop_back on an empty string is undefined.
    text.pop_back();
    printResult(text);
    return kExitOk;
}

}  // namespace

Verb setupKeys(CLI::App& app, const GlobalOptions&) {
    // The closure shares ownership, so the flag is still there when runKeys reads it.
    auto options = std::make_shared<KeysOptions>();
    CLI::App* cmd = app.add_subcommand("keys", "List every settings key that the library reads");
    cmd->add_flag("--json", options->json, "Print the keys as one JSON array");
    setHelp(*cmd,
            "One line per key of the channel and egress settings tables, in the order in\n"
            "which the library tests a row's element against them: the table, the key (the\n"
            "end of the element from its last '.'), the kind of value, the format a board\n"
            "file gives it when it names none, what the value does, and the register or\n"
            "mailbox word and the field it sets. A key matches only the whole end of an\n"
            "element, letter case counted.",
            {"tarvo keys", "tarvo keys --json"});
    return Verb{cmd, [options] { return runKeys(*options); }};
}

}  // namespace host
