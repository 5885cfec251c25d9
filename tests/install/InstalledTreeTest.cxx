// The installed tree: where each file lands, and that tarvo, its help examples, its man page and
// its bash completion work from there rather than from the source tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/host/HelpExamples.hxx"
#include "tests/host/HelpText.hxx"
#include "tests/host/RunTarvo.hxx"

namespace {

namespace fs = std::filesystem;
using hosttest::Result;
using hosttest::runTarvo;
using hosttest::TempDir;

const std::string kLibDir = TARVO_LIBDIR;
const std::string kCompletion = "share/bash-completion/completions/tarvo";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each installed file, under an install with --prefix and one with DESTDIR and prefix /usr.
TEST(InstalledTree, EveryFileLandsWhereTheLayoutPutsIt) {
    const std::string so = "libtarvoplatform.so";
    const std::vector<std::string> files = {
        "bin/tarvo",
        "bin/oxTarvoExt.so",  // where a PVSS project keeps its CTRL extensions
        kLibDir + "/" + so + "." + TARVO_SOVERSION,  // the name programs are linked against
        kLibDir + "/" + so,                          // the name a build links with
        "include/tarvo/tarvo.hxx",
        "include/tarvo/seq/RegisterList.hxx",  // the lists that the register map expands
        "include/tarvo/platform/BaseExternHdl.hxx",
        "include/tarvo/platform/Manager.hxx",
        kLibDir + "/cmake/Tarvo/TarvoConfig.cmake",
        kLibDir + "/cmake/Tarvo/TarvoConfigVersion.cmake",
        kLibDir + "/cmake/Tarvo/TarvoTargets.cmake",
        kLibDir + "/pkgconfig/tarvoplatform.pc",
        "share/doc/tarvo/README.md",
        "share/doc/tarvo/CHANGELOG.md",
        "share/doc/tarvo/examples/README.md",
        "share/doc/tarvo/examples/board.json",
        "share/doc/tarvo/examples/datapoints.json",
        // what the README links to, and what Debian wants beside it
        "share/doc/tarvo/docs/board.png",
        "share/doc/tarvo/docs/register-map.md",
        "share/doc/tarvo/copyright",
        "share/doc/tarvo/changelog.gz",
        kCompletion,
    };
    // Not installed: the stand-in's private text helpers; the library outside lib/<multiarch>.
    const std::vector<std::string> absent = {"include/tarvo/platform/ValueText.hxx", "lib/" + so};
    for (const std::string root : {TARVO_PREFIX, TARVO_DESTDIR_PREFIX}) {
        SCOPED_TRACE(root);
        for (const std::string& file : files)
            EXPECT_TRUE(fs::exists(root + "/" + file)) << file;
        for (const std::string& file : absent)
            EXPECT_FALSE(fs::exists(root + "/" + file)) << file;
        // The prefix chosen at install time, not the one the build was configured with.
        const std::string pc = readFile(root + "/" + kLibDir + "/pkgconfig/tarvoplatform.pc");
        const std::string prefix = root == TARVO_PREFIX ? TARVO_PREFIX : "/usr";
        EXPECT_NE(pc.find("prefix=" + prefix + "\n"), std::string::npos) << pc;
        EXPECT_NE(pc.find("Version: " TARVO_VERSION "\n"), std::string::npos) << pc;
    }
}

TEST(InstalledTree, VersionComesFromTheProjectAndTheInstalledLibrary) {
    const Result r = runTarvo({"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("tarvo " TARVO_VERSION "\nlibrary version string: 308000.320\n"
                          "library version line: 3.8  SP1 linked at ",
                          0),
              0u)
        << r.out;
}

// Every example of tarvo --help and of each verb's help, run in a folder that holds a copy of
// the installed example files, as the help says, with the installed tarvo on the PATH.
TEST(InstalledTree, HelpExamplesRunFromACopyOfTheInstalledExamples) {
    TempDir dir;
    fs::copy(std::string(TARVO_PREFIX) + "/share/doc/tarvo/examples", dir.path() + "/examples",
             fs::copy_options::recursive);
    const std::string top = runTarvo({"--help"}).out;
    EXPECT_NE(top.find("cp -r /usr/share/doc/tarvo/examples ."), std::string::npos) << top;
    std::vector<std::string> examples = hosttest::examplesOf(top);
    const std::vector<std::string> verbs = hosttest::verbsOf(top);
    ASSERT_FALSE(verbs.empty()) << top;
    for (const std::string& verb : verbs) {
        const std::vector<std::string> own = hosttest::examplesOf(runTarvo({verb, "--help"}).out);
        EXPECT_FALSE(own.empty()) << verb;
        examples.insert(examples.end(), own.begin(), own.end());
    }
    const std::string bin = std::string(TARVO_PREFIX) + "/bin";
    hosttest::expectExamplesRunAsShown(examples, dir.path(), bin);
}

// Every link of the installed README that names a file leads to an installed file.
TEST(InstalledTree, ReadmeLinksLandOnInstalledFiles) {
    const std::string doc = std::string(TARVO_PREFIX) + "/share/doc/tarvo/";
    const std::string readme = readFile(doc + "README.md");
    ASSERT_NE(readme, "");
    const std::regex link(R"(\]\(([^)#:]+)\))");
    std::size_t links = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), link);
         it != std::sregex_iterator(); ++it, ++links)
        EXPECT_TRUE(fs::exists(doc + (*it)[1].str())) << (*it)[1];
    EXPECT_GE(links, 3u);
}

TEST(InstalledTree, ManPageIsMadeFromTheHelpAndVersion) {
    if (!TARVO_MAN_PAGE)
        GTEST_SKIP() << "help2man was not found when the build was configured";
    // Installed compressed, as Debian wants it.
    const Result unpacked = hosttest::runProgram(
        "/bin/gzip", {"-dc", std::string(TARVO_PREFIX) + "/share/man/man1/tarvo.1.gz"});
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    const std::string page = unpacked.out;
    ASSERT_NE(page, "");
    EXPECT_NE(page.find(".TH TARVO \"1\""), std::string::npos) << page;
    EXPECT_NE(page.find("tarvo " TARVO_VERSION), std::string::npos);
    EXPECT_NE(page.find("share/doc/tarvo/examples"), std::string::npos);
    for (const std::string& verb : hosttest::verbsOf(runTarvo({"--help"}).out)) {
        SCOPED_TRACE(verb);
        EXPECT_NE(page.find("\n" + verb + "\n"), std::string::npos);
        // a section of its own, with the verb's whole help
        EXPECT_NE(page.find(".SS \"tarvo " + verb + "\"\n.nf\n"), std::string::npos);
        EXPECT_NE(page.find("\nUsage: tarvo " + verb + " [OPTIONS]"), std::string::npos);
    }
    EXPECT_NE(page.find(".SH VERBS\nEach verb in turn, as \\fBtarvo\\fR \\fIVERB\\fR "
                        "\\fB\\-\\-help\\fR (or \\fBtarvo help\\fR \\fIVERB\\fR) shows it.\n"),
              std::string::npos);
    // The sections a man page of a command has, in the usual order.
    std::size_t at = 0;
    for (const char* section :
         {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS", ".SH VERBS",
          ".SH \"EXIT STATUS\"", ".SH ENVIRONMENT", ".SH FILES", ".SH EXAMPLES"}) {
        SCOPED_TRACE(section);
        at = page.find(std::string("\n") + section + "\n", at);
        EXPECT_NE(at, std::string::npos) << page;
        if (at == std::string::npos)
            break;
    }
    // Each exit status of the help, and each example as an item of a list.
    const std::string help = runTarvo({"--help"}).out;
    const std::size_t exitAt = page.find(".SH \"EXIT STATUS\"");
    for (const char* status : {"\n.TP\n0\nsuccess\n", "\n.TP\n2\nbad input or usage",
                               "\n.TP\n3\nrun stopped the script"}) {
        SCOPED_TRACE(status);
        EXPECT_NE(page.find(status, exitAt), std::string::npos);
    }
    EXPECT_NE(page.find(".IP \\(bu 2\ntarvo call oxTarvoExt_init\n.IP \\(bu 2\ntarvo start"),
              std::string::npos);
}

// Runs script in bash, in dir, after sourcing the installed completion.
Result inBashWithCompletion(const std::string& dir, const std::string& script) {
    const std::string completion = std::string(TARVO_PREFIX) + "/" + kCompletion;
    return hosttest::runProgram(
        "/bin/bash", {"-c", "cd '" + dir + "' && source '" + completion + "' && " + script});
}

TEST(InstalledCompletion, SourcingItRegistersTheFunctionForTarvo) {
    const Result r = inBashWithCompletion("/", "complete -p tarvo");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "complete -F _tarvo tarvo\n");
    EXPECT_EQ(r.err, "");
}

// What the completion function offers for a command line whose last word is being typed.
std::string completionsOf(const std::string& dir, const std::string& line) {
    const Result r = inBashWithCompletion(
        dir, "COMP_WORDS=(" + line + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _tarvo; " +
                 "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

TEST(InstalledCompletion, OffersVerbsOptionsAndFiles) {
    TempDir dir;
    fs::create_directory(dir.path() + "/examples");
    dir.write("examples/board.json", "{}");
    dir.write("examples/datapoints.json", "{}");
    dir.write("my board.json", "{}");
    const struct Row {
        const char* line;  // the words, the last one being typed ('' for a new word)
        const char* offers;
    } rows[] = {
        {"tarvo con", "configure\n"},
        {"tarvo st", "start\nstatus\nstop\n"},
        {"tarvo --lib", "--library\n"},         // an option before the verb
        {"tarvo configure --d", "--decode\n"},  // the verb's own options only
        {"tarvo status --d", "--datapoints\n"},
        {"tarvo configure examples/b", "examples/board.json\n"},  // a verb's file argument
        {"tarvo status X --datapoints examples/d", "examples/datapoints.json\n"},
        {"tarvo --library ex", "examples\n"},         // the value of an option is a file
        {"tarvo --library x.so con", "configure\n"},  // an option's value is not the verb
        {"tarvo simulate my", "my board.json\n"},     // a blank inside a file name
        // the values an option names, the functions of call, the registers of explain
        {"tarvo map --format ''", "c-header\nhtml\njson\nmarkdown\n"},
        {"tarvo map --format h", "html\n"},
        {"tarvo call oxTarvoExt_makeSt",
         "oxTarvoExt_makeStartSequence\noxTarvoExt_makeStopSequence\n"},
        {"tarvo -q call --datapoints x oxTarvoExt_i", "oxTarvoExt_init\n"},
        {"tarvo explain egress_ctl", "egress_ctl\negress_ctl2\negress_ctl2_t\negress_ctl_t\n"},
        {"tarvo explain egress_ctl ''", "\n"},  // nothing: the value is no file
        {"tarvo start ''", "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(completionsOf(dir.path(), row.line), row.offers);
    }
}

// A verb added to tarvo reaches the completion without anyone editing it.
TEST(InstalledCompletion, OffersEveryVerbThatTheHelpLists) {
    std::vector<std::string> verbs = hosttest::verbsOf(runTarvo({"--help"}).out);
    ASSERT_FALSE(verbs.empty());
    std::sort(verbs.begin(), verbs.end());
    std::string expected;
    for (const std::string& verb : verbs)
        expected += verb + "\n";
    EXPECT_EQ(completionsOf("/", "tarvo ''"), expected);
}

}  // namespace
