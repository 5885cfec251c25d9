// tarvo test: the test*() functions of CTRL test files run one by one, each on a fresh store.
#include <fmt/format.h>
#include <DpStore.hxx>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "host/cli/ScriptSetup.hxx"
#include "host/cli/Verbs.hxx"
#include "host/ctrl/Checker.hxx"
#include "host/ctrl/Interpreter.hxx"
#include "host/ctrl/Libraries.hxx"
#include "host/input/Datapoints.hxx"
#include "host/input/Files.hxx"
#include "host/input/Hex.hxx"
#include "host/input/InputError.hxx"
#include "host/input/Messages.hxx"
#include "host/input/Shown.hxx"
#include "host/runtime/Library.hxx"
#include "host/runtime/Output.hxx"
#include "host/view/SequenceDiffView.hxx"
#include "host/view/TestReportView.hxx"

namespace host {
namespace {

namespace fs = std::filesystem;

// Finds CTRL test files, checks them all, then runs their test functions one at a time and reports
// the results. testFiles turns the places named into paths, loadTestFile turns each path into a
// checked script with its test indices and datapoints file, and runOne runs one index into a
// TestResult. runTests drives these in that order and runs nothing if a file was refused. The
// tests share one Library and the process-wide DpStore, which runOne clears and refills before
// each test.
struct TestOptions {
    std::vector<std::string> places;
    std::string datapoints;
    std::string junit;
    ScriptOptions scriptOptions;
};

// A test file, checked, with its tests and the datapoints that each of them starts from.
struct TestFile {
    std::string path;
    ctrl::Script script;
    // Held as indices into script.functions, which also contains library functions, so that list
    // must keep its order once the file is loaded.
    std::vector<int> tests;  // the functions, in the order of the file
    std::string datapoints;  // empty: none, the store starts empty
};

// Matched by case at the start of a name: testReset counts, and so does testing, but myTest and
// TestReset do not.
constexpr const char* kTestPrefix = "test";
// Folders of #uses libraries hold no tests.
constexpr const char* kLibraryFolder = "libs";

// Applied only to files found in a folder; a file named on the command line is taken whatever its
// extension. The comparison is exact, so .CTL is passed over.
bool isTestFile(const fs::path& p) {
    return p.extension() == ".ctl";
}

// The test files of the places named: a file as it is, a folder's *.ctl files below it (not in
// libs/ folders) in the sorted order of their paths. Throws InputError for a place that is
// neither.
std::vector<std::string> testFiles(const std::vector<std::string>& places) {
    std::vector<std::string> files;
    for (const std::string& place : places) {
        std::error_code ec;
        // The error code overload does not throw; a missing place is neither file nor folder and
        // reaches the InputError below.
        const fs::file_status st = fs::status(place, ec);
        if (fs::is_regular_file(st)) {
            files.push_back(place);
            continue;
        }
        if (!fs::is_directory(st))
            throw InputError(fmt::format("{}: no such test file or folder.", shownPath(place)));
        std::vector<std::string> found;
        fs::recursive_directory_iterator it(place, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            // Only entries below the place are compared, so a folder named libs that is given
            // itself is still searched. The recursion has to be disabled before the loop's
            // increment, which would otherwise enter the folder.
            if (it->is_directory(ec) && it->path().filename() == kLibraryFolder) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(ec) && isTestFile(it->path()))
                found.push_back(it->path().string());
        }
        // A walk that broke off is refused as a whole, since a partial list would silently leave
        // tests out.
        if (ec)
            throw InputError(
                fmt::format("{}: cannot be read ({}).", shownPath(place), ec.message()));
        // Directory order is unspecified, so sorting makes runs repeatable. Each folder is sorted
        // by itself: the places keep their order, and a file reached through two places is listed
        // twice.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

// The file read, parsed and checked as a test file, with its tests found; the message of the
// first thing wrong with it ("FILE:LINE:COL: ...") in problem otherwise.
TestFile loadTestFile(const std::string& path, const TestOptions& options, std::string& problem) {
    TestFile f;
    f.path = path;
    try {
        ctrl::load(f.script, path, readFile(path), options.scriptOptions.libPaths);
        ctrl::check(f.script, ctrl::Purpose::Test);
        for (std::size_t i = 0; i < f.script.functions.size(); ++i) {
            // The tests are the test file's own; its libraries' functions are what they test.
            const ctrl::Function& fn = f.script.functions[i];
            // File 0 is the test file itself. rfind with position 0 can match only at the start of
            // the name.
            if (fn.pos.file != 0 || fn.name.rfind(kTestPrefix, 0) != 0)
                continue;
            if (!fn.params.empty())
                ctrl::refuse(
                    fn.pos, ctrl::shown(fn.name) + " takes parameters; a test function takes none");
            f.tests.push_back(static_cast<int>(i));
        }
    } catch (const ctrl::ScriptError& e) {
        // The file comes back incomplete here; the caller must look at problem before using it.
        problem = fmt::format("{}: {}.", scriptPlace(f.script, e.pos()), e.what());
        return f;
    }
    f.datapoints = options.datapoints;
    // The --datapoints file wins for all test files. Otherwise a/reset_test.ctl takes
    // a/reset_test.json if that exists, and a missing one is no error.
    if (f.datapoints.empty()) {
        fs::path beside(path);
        beside.replace_extension(".json");
        std::error_code ec;
        if (fs::is_regular_file(beside, ec))
            f.datapoints = beside.string();
    }
    return f;
}

// What assertSequence tells when got is not the sequence of the hex text.
std::string sequenceFailure(const std::vector<std::uint8_t>& got, const std::string& hex) {
    std::vector<std::uint8_t> expected;
    std::string error;
    if (!parseHex(hex, expected, error))
        return "the expected sequence is no hex text (" + error + ")";
    const std::vector<std::string> lines = sequenceDiff(got, expected);
    // No differing lines means equal sequences, which the empty text reports.
    if (lines.empty())
        return {};
    std::string text = "the sequences differ (- got, + expected):";
    for (const std::string& line : lines)
        text += "\n" + line;
    return text;
}

// Runs one test function and gathers its output, failures and time. Failures go into the result
// instead of being thrown, so the caller's loop carries on with the next test.
TestResult runOne(const TestFile& file, int fn, const TestOptions& options, Library& lib) {
    TestResult result;
    result.file = inputName(file.path);
    result.name = file.script.functions[static_cast<std::size_t>(fn)].name;
    // Clearing must come before loading, or elements left by the previous test would still be
    // there.
    DpStore::instance().clear();
    if (!file.datapoints.empty())
        loadDatapoints(file.datapoints);
    ctrl::Environment env = scriptEnvironment(lib, options.scriptOptions);
    // The callbacks hold references to result and file, so env must not outlive this call.
    env.print = [&result](const std::string& line) { result.output.push_back(line); };
    env.assertionFailed = [&result, &file](ctrl::Pos pos, const std::string& what) {
        // The last field is false for a failed assertion and true for the run-time error caught
        // below.
        result.failures.push_back(TestFailure{scriptPlace(file.script, pos), what, false});
    };
    env.sequenceDiff = sequenceFailure;
    const auto start = std::chrono::steady_clock::now();
    try {
        ctrl::runTest(file.script, env, fn);
    } catch (const ctrl::ScriptError& e) {
        result.failures.push_back(TestFailure{scriptPlace(file.script, e.pos()), e.what(), true});
    }
    // Only the run of the script is timed, not the loading of datapoints. The steady clock is
    // unaffected by changes to the system time.
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// Works in two phases: all that can refuse the input comes first, then the tests run.
int runTests(const TestOptions& options, const GlobalOptions& global) {
    // Every file checks, and every datapoints file reads, before a test runs.
    std::vector<TestFile> files;
    bool refused = false;
    std::size_t tests = 0;
    for (const std::string& path : testFiles(options.places)) {
        std::string problem;
        files.push_back(loadTestFile(path, options, problem));
        if (!problem.empty()) {
            // The loop goes on after a refused file, so one run reports the first problem of each
            // bad file.
            message(problem);
            refused = true;
        }
        tests += files.back().tests.size();
    }
    if (refused)
        return kExitBadInput;
    for (const TestFile& f : files) {
        // A trial load: a file that cannot be read stops the verb here, and runOne clears what was
        // loaded before the first test.
        if (!f.datapoints.empty())
            loadDatapoints(f.datapoints);
        for (const ctrl::Warning& w : f.script.warnings)
            warn(scriptPlace(f.script, w.pos) + ": " + w.sentence);
    }
    // Finding no test is an error, so a wrong folder cannot pass as a successful run.
    if (tests == 0)
        throw InputError("no test*() function in the test files named.");
    // Placed ahead of the tests so that a problem with the output file shows before they run, not
    // after.
    if (!options.junit.empty())
        checkOutput(options.junit);

    std::vector<TestResult> results;
    std::size_t failed = 0;
    {
        // One Library serves all tests, so runOne's fresh store and environment do not include a
        // fresh library.
        Library lib(libraryPath(global));
        for (const TestFile& f : files) {
            for (const int fn : f.tests) {
                results.push_back(runOne(f, fn, options, lib));
                // A test counts once however many failures it has: three failed assertions in one
                // test add 1.
                failed += results.back().failures.empty() ? 0 : 1;
                for (const std::string& line : testLines(results.back()))
                    printResult(line);
            }
        }
    }
    printResult(testSummary(results.size() - failed, failed));
    // Written after failed tests too, before the exit status is chosen.
    if (!options.junit.empty())
        writeDocument(junitXml(results), options.junit);
    return failed == 0 ? kExitOk : kExitFinding;
}

}  // namespace

Verb setupTest(CLI::App& app, const GlobalOptions& global) {
    // The closure keeps the options alive until the verb runs, but holds global by reference, so
    // the caller's object must last as long.
    auto options = std::make_shared<TestOptions>();
    CLI::App* cmd = app.add_subcommand("test", "Run the test*() functions of CTRL test files");
    cmd->add_option("PLACE", options->places, "A test file, or a folder of *.ctl test files")
        ->required()
        ->type_name("FILE|DIR");
    cmd->add_option("--datapoints", options->datapoints,
                    "Datapoints for every test (else the .json beside it)")
        ->type_name("FILE");
    addOutputOption(*cmd, "--junit", options->junit, "Write the results as JUnit XML to FILE");
    addScriptOptions(*cmd, options->scriptOptions, "a test");
    setHelp(*cmd,
            "Runs every function whose name begins with test and that takes no\n"
            "parameters, of each test file named or found below a folder named (*.ctl, in\n"
            "the sorted order of their paths; libs/ folders hold libraries, not tests), as\n"
            "tarvo run runs main(). Each test starts from fresh file-level variables and a\n"
            "fresh datapoint store, which holds --datapoints FILE, or else the .json file\n"
            "beside the test file of the same name, or else nothing. Test files may call\n"
            "assertEqual(got, expected [, note]), assertTrue(x [, note]), assertFalse(x [,\n"
            "note]) and assertSequence(seq, \"HEX\" [, note]), which shows both sequences\n"
            "decoded, record by record, when they differ. A failed assertion or a run-time\n"
            "error fails the test; the other tests still run. Prints PASS or FAIL with each\n"
            "test, below a failed one its reasons and what it printed, then \"N passed, M\n"
            "failed\". --junit FILE writes the results as JUnit XML too. Exit status: 0 when\n"
            "all passed, 1 when a test failed, 2 for a test file that does not check.",
            {"tarvo test examples/tests --lib-path examples",
             "tarvo test examples/tests/configure-board_test.ctl --lib-path examples \\\n"
             "      --junit results.xml"});
    return Verb{cmd, [options, &global] { return runTests(*options, global); }};
}

}  // namespace host
