// Tables of small CTRL scripts for tarvo run: each row a script with what it prints, how the
// run ends and what it says, run in a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/RunTarvo.hxx"

namespace hosttest {

// Files of a run's folder: name below the folder, text.
using Files = std::vector<std::pair<std::string, std::string>>;

struct ScriptRow {
    const char* guards;  // what the row guards against
    std::string script;
    std::string out;  // standard output
    int status;
    // Standard error without the load line, with the folder's path taken out: s.ctl stands for
    // the script.
    std::string err;
    // More arguments after "run s.ctl"; "DIR" and "DIR/..." stand for the folder and below.
    std::vector<std::string> args = {};
    Files files = {};  // beside the script, such as libraries
};

inline std::string withoutDir(std::string text, const std::string& dir) {
    for (std::size_t at; (at = text.find(dir + "/")) != std::string::npos;)
        text.erase(at, dir.size() + 1);
    return text;
}

// Runs each row in a folder of its own that holds common and the row's files, with commonArgs
// before the row's arguments.
inline void runScriptRows(const std::vector<ScriptRow>& rows, const Files& common = {},
                          const std::vector<std::string>& commonArgs = {}) {
    for (const ScriptRow& row : rows) {
        SCOPED_TRACE(std::string(row.guards) + "\n" + row.script.substr(0, 300));
        const TempDir dir;
        for (const Files* files : {&common, &row.files}) {
            for (const auto& [name, text] : *files) {
                std::filesystem::create_directories(
                    std::filesystem::path(dir.path() + "/" + name).parent_path());
                dir.write(name, text);
            }
        }
        std::vector<std::string> args = {"run", dir.write("s.ctl", row.script)};
        for (const std::vector<std::string>* more : {&commonArgs, &row.args}) {
            for (const std::string& a : *more)
                args.push_back(a == "DIR"                ? dir.path()
                               : a.rfind("DIR/", 0) == 0 ? dir.path() + a.substr(3)
                                                         : a);
        }
        const Result r = runTarvo(args);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(withoutDir(messages(r), dir.path()), row.err);
    }
}

}  // namespace hosttest
