// Writes COUNT batch lines of one kind to standard output: the input files of the host
// throughput runs and of the before-and-after output comparisons; reset writes one reset call
// of COUNT egress rows, the large line of the memory runs.
// Usage: tarvo_batch_lines start|configure|masks|reset COUNT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BatchLines.hxx"

namespace {

// Line i of the mask kind: the large configure with mask counts on both sides of the record
// limit, texts that name no channel or do not scan among them, fewer enabled channels and other
// modes, all taken in turn from i so that every run writes the same lines.
bench::Json masksLine(unsigned long i) {
    static const unsigned kMaskCounts[] = {0, 1, 5, 20, 40, 50, 51, 52, 53, 60, 75, 100, 300};
    static const char* const kBadTexts[] = {"",         "1 2 3",     "4 0 1 1",    "0 9 1 1",
                                            "-1 0 1 1", "0 -1 1 1",  "x y z w",    "0 0 fffff 1",
                                            "1,2,3,4",  "0x1 2 3 4", " 2  3 4 5 ", "1 1 1 1 1"};
    static const char* const kModes[] = {"ALICE", "LHCB", "", "alice"};
    const std::size_t nCounts = sizeof kMaskCounts / sizeof kMaskCounts[0];
    const std::size_t nBad = sizeof kBadTexts / sizeof kBadTexts[0];

    bench::ConfigureInput in = bench::configureLarge();
    in.mode = kModes[i % 4];
    if (i % 3 == 1) {
        std::vector<bench::EnableRow> some;
        for (std::size_t k = 0; k < in.enables.size(); ++k) {
            if ((k + i) % 2 == 0)
                some.push_back(in.enables[k]);
        }
        in.enables = some;
    }
    const unsigned nmask = kMaskCounts[(i / 4) % nCounts];
    in.masks.clear();
    for (unsigned k = 0; k < nmask; ++k) {
        if (k % 12 == 0)
            in.masks.push_back({".Ingress.Masks.Row" + std::to_string(in.masks.size() + 1), {}});
        const unsigned long n = i * 7 + k;
        if (n % 6 == 0) {
            in.masks.back().masks.emplace_back(kBadTexts[n % nBad]);
            continue;
        }
        char text[40];
        std::snprintf(text, sizeof text, "%lu %lu %lx %lx", n % 4, n % 9, n * 37 % 4096, n % 32);
        in.masks.back().masks.emplace_back(text);
    }
    return bench::configureLine(in);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s start|configure|masks|reset COUNT\n", argv[0]);
        return 2;
    }
    const bool masks = std::strcmp(argv[1], "masks") == 0;
    const bool reset = std::strcmp(argv[1], "reset") == 0;
    bench::Json line;
    if (std::strcmp(argv[1], "start") == 0) {
        line = bench::startLine();
    } else if (std::strcmp(argv[1], "configure") == 0) {
        line = bench::configureLine(bench::configureLarge());
    } else if (!masks && !reset) {
        std::fprintf(stderr,
                     "%s: unknown kind \"%s\"; expected start, configure, masks or reset.\n",
                     argv[0], argv[1]);
        return 2;
    }
    char* end = nullptr;
    const unsigned long count = std::strtoul(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0') {
        std::fprintf(stderr, "%s: COUNT \"%s\" is not a number.\n", argv[0], argv[2]);
        return 2;
    }
    if (reset) {
        const std::string text = bench::resetLine(bench::resetRows(count)).dump() + "\n";
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const std::string fixed = line.dump() + "\n";
    for (unsigned long i = 0; i < count; ++i) {
        const std::string text = masks ? masksLine(i).dump() + "\n" : fixed;
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
