// Two register-write sequences side by side in decode's text, record by record.
#include "host/view/SequenceDiffView.hxx"

#include <fmt/format.h>

#include <algorithm>

#include "host/model/Decode.hxx"
#include "host/view/DecodeText.hxx"

namespace host {
namespace {

// The lines of a decode report: the header, the column titles, one row per record.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // A final newline adds no empty last line, since from then equals the size; "a\n\nb" gives
    // "a", "" and "b".
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        out.push_back(text.substr(from, stop - from));
        from = stop + 1;
    }
    return out;
}

constexpr std::size_t kHeadLines = 2;  // the header line and the column titles

}  // namespace

std::vector<std::string> sequenceDiff(const std::vector<std::uint8_t>& got,
                                      const std::vector<std::uint8_t>& expected) {
    if (got == expected)
        return {};
    // Different bytes may still decode to equal rows, so the records are compared again as text
    // below.
    const Decoded a = decodeSequence(got);
    const Decoded b = decodeSequence(expected);
    const std::vector<std::string> rowsA = lines(decodeText(a));
    const std::vector<std::string> rowsB = lines(decodeText(b));
    std::vector<std::string> out;
    // at() throws if a report lacks its two head lines; the column titles are taken from got
    // alone.
    out.push_back("- " + rowsA.at(0));
    out.push_back("+ " + rowsB.at(0));
    out.push_back("  " + rowsA.at(1));
    // The longer sequence sets the count, so its extra records show up as differences.
    const std::size_t records = std::max(a.records.size(), b.records.size());
    const auto row = [](const std::vector<std::string>& rows, std::size_t i) -> const std::string* {
        // Null marks a record this side doesn't have; otherwise the pointer refers into rowsA or
        // rowsB, which must stay unchanged while it is used.
        return kHeadLines + i < rows.size() ? &rows[kHeadLines + i] : nullptr;
    };
    const auto differs = [&](std::size_t i) {
        const std::string* x = row(rowsA, i);
        const std::string* y = row(rowsB, i);
        return !x || !y || *x != *y;
    };
    // A record is shown when a record that differs is at most kDiffContext records away.
    std::vector<bool> shownRow(records, false);
    for (std::size_t i = 0; i < records; ++i) {
        if (!differs(i))
            continue;
        // The index is unsigned, so the test keeps i - 2 from wrapping at records 0 and 1. A
        // difference at record 5 marks 3 to 7.
        const std::size_t from = i >= kDiffContext ? i - kDiffContext : 0;
        for (std::size_t j = from; j < records && j <= i + kDiffContext; ++j)
            shownRow[j] = true;
    }
    std::size_t skipped = 0;
    // Called before each shown record and once after the loop, so that a hidden run at the end is
    // reported too.
    const auto flush = [&] {
        if (skipped > 0)
            out.push_back(fmt::format("  ... {} equal record{}", skipped, skipped == 1 ? "" : "s"));
        skipped = 0;
    };
    for (std::size_t i = 0; i < records; ++i) {
        if (!shownRow[i]) {
            ++skipped;
            continue;
        }
        flush();
        const std::string* x = row(rowsA, i);
        const std::string* y = row(rowsB, i);
        // Equal rows get here only as context around a difference.
        if (x && y && *x == *y) {
            out.push_back("  " + *x);
            continue;
        }
        if (x)
            out.push_back("- " + *x);
        if (y)
            out.push_back("+ " + *y);
    }
    flush();
    for (const std::string& e : a.errors)
        out.push_back("- error: " + e);
    for (const std::string& e : b.errors)
        out.push_back("+ error: " + e);
    return out;
}

}  // namespace host
