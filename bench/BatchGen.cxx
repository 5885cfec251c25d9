// Writes COUNT batch lines of one kind to standard output: the input files of the host
// throughput runs. Usage: tarvo_batch_lines start|configure COUNT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BatchLines.hxx"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s start|configure COUNT\n", argv[0]);
        return 2;
    }
    bench::Json line;
    if (std::strcmp(argv[1], "start") == 0) {
        line = bench::startLine();
    } else if (std::strcmp(argv[1], "configure") == 0) {
        line = bench::configureLine(bench::configureLarge());
    } else {
        std::fprintf(stderr, "%s: unknown kind \"%s\"; expected start or configure.\n", argv[0],
                     argv[1]);
        return 2;
    }
    char* end = nullptr;
    const unsigned long count = std::strtoul(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0') {
        std::fprintf(stderr, "%s: COUNT \"%s\" is not a number.\n", argv[0], argv[2]);
        return 2;
    }
    const std::string text = line.dump() + "\n";
    for (unsigned long i = 0; i < count; ++i)
        std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
