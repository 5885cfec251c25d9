// The results of tarvo test for people (a line per test and a summary) and for CI servers
// (JUnit XML).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// Why a test failed.
struct TestFailure {
    std::string where;    // "FILE:LINE:COL"
    std::string message;  // what failed; a dyn's or a sequence's lines after line breaks
    bool error = false;   // a run-time error stopped the test; else an assertion failed
};

// One test function of a test file, run.
struct TestResult {
    std::string file;                   // the test file as named
    std::string name;                   // the function, "testReset"
    std::vector<TestFailure> failures;  // empty when it passed
    std::vector<std::string> output;    // the lines it printed (DebugN ...)
    double seconds = 0;
};

// "PASS FILE NAME", or "FAIL FILE NAME" with each failure below it ("  WHERE: MESSAGE", further
// lines of the message 4 blanks in) and then what the test printed ("  output:", each line 4
// blanks in).
std::vector<std::string> testLines(const TestResult& result);

// "N passed, M failed".
std::string testSummary(std::size_t passed, std::size_t failed);

// A JUnit XML document of the results: <testsuites> with the counts and time of the whole run,
// a <testsuite> for each file in the order of results, a <testcase> for each test (classname
// the file's path without ".ctl", slashes as dots) with one <failure> that holds all its
// failures, and <system-out> for what it printed. Texts from the scripts keep printable ASCII
// and valid UTF-8; other bytes are written as \xNN, so that the document is always well-formed.
std::string junitXml(const std::vector<TestResult>& results);

}  // namespace host
