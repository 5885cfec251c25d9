// The corpus of board scripts: each corpus/NAME.ctl runs against corpus/datapoints.json and
// prints exactly corpus/NAME.out; its libraries live in corpus/libs/, beside the scripts. A
// script that is meant to stop says so in NAME.status (the exit status).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/host/RunTarvo.hxx"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(CtrlCorpus, EveryScriptPrintsWhatItsOutFileHolds) {
    const fs::path dir = CORPUS_DIR;
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".ctl")
            scripts.push_back(entry.path());
    }
    std::sort(scripts.begin(), scripts.end());
    EXPECT_GE(scripts.size(), 15u);
    for (const fs::path& script : scripts) {
        SCOPED_TRACE(script.filename().string());
        fs::path out = script, status = script;
        out.replace_extension(".out");
        status.replace_extension(".status");
        ASSERT_TRUE(fs::exists(out)) << out;
        const hosttest::Result r = hosttest::runTarvo(
            {"run", script.string(), "--datapoints", (dir / "datapoints.json").string(), "-q"});
        EXPECT_EQ(r.out, readText(out));
        EXPECT_EQ(r.status, fs::exists(status) ? std::stoi(readText(status)) : 0) << r.err;
    }
}

}  // namespace
