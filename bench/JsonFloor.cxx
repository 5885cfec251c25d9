// The JSON floor of the host's batch mode: reads the same lines with the same JSON library and
// prints the same result lines, building the bytes with the raw floors instead of loading the
// library. Understands the start, stop, configure and init calls that the throughput runs use.
// With --parse FILE it only reads FILE and parses it whole (comments allowed, as in board files):
// the floor of the growth runs, which read one large file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BatchLines.hxx"
#include "bench/RawFloors.hxx"

namespace {

using bench::Json;

// The value wrapped by {"any": V}, or v itself.
const Json& unwrapped(const Json& v) {
    if (v.is_object() && v.contains("any"))
        return unwrapped(v["any"]);
    return v;
}

// The data rows of a table (row 1 is not read).
template <class F>
void eachRow(const Json& table, F f) {
    for (std::size_t i = 1; i < table.size(); ++i)
        f(table[i]);
}

std::string elementOfRow(const Json& row) {
    return bench::elementOf(unwrapped(row[0])["dpe"].get<std::string>());
}

bench::ConfigureInput configureInput(const Json& call) {
    bench::ConfigureInput in;
    eachRow(call[1], [&](const Json& row) {
        in.channel.push_back({elementOfRow(row), unwrapped(row[1]).get<std::string>(),
                              unwrapped(row[2])[0].get<std::string>()});
    });
    eachRow(call[2], [&](const Json& row) {
        in.enables.push_back({elementOfRow(row), unwrapped(row[1]).get<bool>()});
    });
    eachRow(call[3], [&](const Json& row) {
        in.masks.push_back({elementOfRow(row), unwrapped(row[1]).get<std::vector<std::string>>()});
    });
    in.mode = call[4].get<std::string>();
    return in;
}

// The result line of a sequence: [{"char":N},...].
void appendBytes(std::string& out, const bench::Bytes& bytes) {
    out += '[';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ',';
        out += "{\"char\":";
        char digits[4];
        int n = 0;
        unsigned v = bytes[i];
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            out += digits[--n];
        out += '}';
    }
    out += ']';
}

// Reads and parses the file at path; its count of top-level members shows it was read.
int parseFile(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "tarvo_json_floor: %s cannot be read\n", path);
        return 2;
    }
    std::string text;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        text.append(chunk, n);
    std::fclose(f);
    const Json doc = Json::parse(text, nullptr, true, true);
    std::printf("%zu\n", doc.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--parse") == 0)
        return parseFile(argv[2]);
    char* buf = nullptr;
    std::size_t cap = 0;
    std::string out;
    int initCount = 0;
    for (ssize_t n; (n = getline(&buf, &cap, stdin)) >= 0;) {
        const std::string line(buf, static_cast<std::size_t>(n));
        if (line.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        out.clear();
        const Json call = Json::parse(line);
        const std::string name = call[0].get<std::string>();
        if (name == "oxTarvoExt_makeStartSequence" || name == "oxTarvoExt_makeStopSequence") {
            appendBytes(out, bench::floorRun(call[1].get<std::int32_t>(),
                                             name == "oxTarvoExt_makeStartSequence"));
        } else if (name == "oxTarvoExt_makeConfigureSequence") {
            appendBytes(out, bench::floorConfigure(configureInput(call)));
        } else if (name == "oxTarvoExt_init") {
            std::fprintf(stderr, "oxTarvoExt_init() entered. Count = %d\n", ++initCount);
            out = "0";
        } else {
            out = "null";
        }
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    std::free(buf);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
