// The results of tarvo test for people and for CI servers.
#include "host/view/TestReportView.hxx"

#include <fmt/format.h>

#include "host/input/Shown.hxx"
#include "host/view/BoardPage.hxx"

namespace host {
namespace {

// Calls line for each line of text (without its line break).
template <class Line>
void eachLine(const std::string& text, Line&& line) {
    std::size_t from = 0;
    for (;;) {
        // Text without a break gives one call, and empty text one call with an empty line. A
        // trailing break gives a last empty line: "a\nb\n" gives "a", "b" and "".
        const std::size_t end = text.find('\n', from);
        line(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            return;
        // This may equal the text's size after a trailing break; find and substr both accept that
        // position.
        from = end + 1;
    }
}

// Text for an XML attribute or element: bytes that XML cannot hold as \xNN (shown()), then the
// special characters as entities (htmlEscape, whose entities XML knows too). Line breaks stay.
std::string xml(const std::string& text) {
    std::string out;
    bool first = true;
    eachLine(text, [&](const std::string& line) {
        // The break goes before each line but the first, so the text gets back exactly the breaks
        // it had, a trailing one included.
        if (!first)
            out += '\n';
        first = false;
        const std::string kept = shown(line, std::string::npos);
        std::string chars;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            // U+FFFE and U+FFFF are valid UTF-8 but no XML characters.
            if (kept.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < kept.size() &&
                (kept[i + 2] == '\xBE' || kept[i + 2] == '\xBF')) {
                chars +=
                    fmt::format("\\xEF\\xBF\\x{:02X}", static_cast<unsigned char>(kept[i + 2]));
                // With the loop's own step this passes all three bytes of the character.
                i += 2;
                continue;
            }
            chars += kept[i];
        }
        // Escaping comes last, so that the entities it makes are not themselves worked on by the
        // steps above.
        out += htmlEscape(chars);
    });
    return out;
}

std::string failureText(const TestFailure& f) {
    return f.where + ": " + f.message;
}

// Three decimals: 1.5 gives 1.500, and 0.0004 rounds to 0.000.
std::string seconds(double s) {
    return fmt::format("{:.3f}", s);
}

// "examples/tests/board_test.ctl" as "examples.tests.board_test".
std::string className(std::string file) {
    const std::string ext = ".ctl";
    // A name that is just ".ctl" is kept, since cutting it would leave nothing.
    if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
        file.resize(file.size() - ext.size());
    // Stripped before the slashes turn into dots, else "./a/b" would become "..a.b".
    while (file.rfind("./", 0) == 0)
        file.erase(0, 2);
    for (char& c : file) {
        if (c == '/')
            c = '.';
    }
    return file;
}

}  // namespace

std::vector<std::string> testLines(const TestResult& result) {
    std::vector<std::string> out;
    out.push_back(fmt::format("{} {} {}", result.failures.empty() ? "PASS" : "FAIL", result.file,
                              result.name));
    // What a passing test printed is left out here; junitXml keeps it.
    if (result.failures.empty())
        return out;
    for (const TestFailure& f : result.failures) {
        bool first = true;
        eachLine(failureText(f), [&](const std::string& line) {
            out.push_back((first ? "  " : "    ") + line);
            first = false;
        });
    }
    if (!result.output.empty()) {
        out.emplace_back("  output:");
        // A printed dyn is one output line of several lines.
        for (const std::string& printed : result.output)
            eachLine(printed, [&out](const std::string& line) { out.push_back("    " + line); });
    }
    return out;
}

std::string testSummary(std::size_t passed, std::size_t failed) {
    return fmt::format("{} passed, {} failed", passed, failed);
}

std::string junitXml(const std::vector<TestResult>& results) {
    std::size_t failed = 0;
    double total = 0;
    // The root element comes first and carries the totals, so the results are gone through once
    // before any element is written. A test counts as one failed test however many failures it
    // holds.
    for (const TestResult& r : results) {
        failed += r.failures.empty() ? 0 : 1;
        total += r.seconds;
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += fmt::format(
        "<testsuites name=\"tarvo test\" tests=\"{}\" failures=\"{}\" errors=\"0\" "
        "time=\"{}\">\n",
        results.size(), failed, seconds(total));
    // No step in the loop head: the inner loop moves i on to end, which is at least i + 1 because
    // a result matches its own file. Files a, a, b give suites of two and one tests; a, b, a would
    // give three suites.
    for (std::size_t i = 0; i < results.size();) {
        // The tests of one file follow each other.
        std::size_t end = i;
        std::size_t suiteFailed = 0;
        double suiteTime = 0;
        while (end < results.size() && results[end].file == results[i].file) {
            suiteFailed += results[end].failures.empty() ? 0 : 1;
            suiteTime += results[end].seconds;
            ++end;
        }
        out += fmt::format(
            "  <testsuite name=\"{}\" tests=\"{}\" failures=\"{}\" errors=\"0\" skipped=\"0\" "
            "time=\"{}\">\n",
            xml(results[i].file), end - i, suiteFailed, seconds(suiteTime));
        for (; i < end; ++i) {
            const TestResult& r = results[i];
            out +=
                fmt::format("    <testcase name=\"{}\" classname=\"{}\" file=\"{}\" time=\"{}\"",
                            xml(r.name), xml(className(r.file)), xml(r.file), seconds(r.seconds));
            if (r.failures.empty() && r.output.empty()) {
                out += "/>\n";
                continue;
            }
            out += ">\n";
            if (!r.failures.empty()) {
                const TestFailure& first = r.failures.front();
                std::string body;
                for (const TestFailure& f : r.failures)
                    body += failureText(f) + "\n";
                // The attribute takes only the first line that is not empty, as an XML parser
                // turns line breaks in attributes into blanks; the body holds every failure whole.
                std::string message;
                eachLine(failureText(first), [&message](const std::string& line) {
                    if (message.empty())
                        message = line;
                });
                // The type follows the first failure alone, even when later ones are of the other
                // kind.
                out += fmt::format("      <failure message=\"{}\" type=\"{}\">{}</failure>\n",
                                   xml(message), first.error ? "run-time error" : "assertion",
                                   xml(body));
            }
            if (!r.output.empty()) {
                std::string text;
                for (const std::string& line : r.output)
                    text += line + "\n";
                out += "      <system-out>" + xml(text) + "</system-out>\n";
            }
            out += "    </testcase>\n";
        }
        out += "  </testsuite>\n";
    }
    out += "</testsuites>\n";
    return out;
}

}  // namespace host
