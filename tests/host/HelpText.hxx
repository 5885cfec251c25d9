// Reading tarvo's help text in tests: the example command lines and the verbs it lists.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace hosttest {

// The command lines of a help text's examples: the indented lines after "Example:" or
// "Examples:", without their two leading blanks; a line that ends in '\\' goes on in the next,
// as the shell reads it.
inline std::vector<std::string> examplesOf(const std::string& help) {
    std::vector<std::string> lines;
    std::istringstream in(help);
    bool inExamples = false;
    bool continued = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "Example:" || line == "Examples:") {
            inExamples = true;
            continue;
        }
        inExamples = inExamples && line.rfind("  ", 0) == 0;
        if (!inExamples)
            continue;
        if (continued) {
            lines.back() += "\n" + line;
        } else {
            lines.push_back(line.substr(2));
        }
        continued = !line.empty() && line.back() == '\\';
    }
    return lines;
}

// What an example says it prints ("tarvo call oxTarvoExt_init    # prints 0" prints "0\n"), or
// false when it does not say.
inline bool printedBy(const std::string& example, std::string& out) {
    const std::string mark = "# prints ";
    const std::size_t at = example.find(mark);
    if (at == std::string::npos)
        return false;
    out = example.substr(at + mark.size()) + "\n";
    return true;
}

// The verbs that tarvo --help lists under "Verbs:", in its order.
inline std::vector<std::string> verbsOf(const std::string& help) {
    std::vector<std::string> verbs;
    std::istringstream in(help);
    bool inVerbs = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "Verbs:") {
            inVerbs = true;
            continue;
        }
        inVerbs = inVerbs && line.rfind("  ", 0) == 0;
        if (inVerbs)
            verbs.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return verbs;
}

}  // namespace hosttest
