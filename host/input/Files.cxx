// Reading and writing the files that verbs name, with errors that name the file.
#include "host/input/Files.hxx"

#include <cerrno>
#include <cstring>
#include <memory>

#include "host/input/InputError.hxx"

namespace host {
namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

std::string readStream(std::FILE* in, const std::string& name) {
    std::string text;
    char buf[65536];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, in);
        text.append(buf, n);
        if (n < sizeof buf)
            break;
        // Board, datapoints and sequence files are a few kilobytes; a device or a runaway
        // file must not take all memory.
        if (text.size() > kMaxInputBytes) {
            throw InputError(name + ": is larger than " + std::to_string(kMaxInputBytes >> 20) +
                             " MiB; expected a board, datapoints or sequence file.");
        }
    }
    if (std::ferror(in))
        throw InputError(name + ": cannot be read (" + std::strerror(errno) + ").");
    return text;
}

std::string readFile(const std::string& path) {
    errno = 0;
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f)
        throw InputError(path + ": cannot be opened (" + std::strerror(errno) + ").");
    return readStream(f.get(), path);
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    errno = 0;
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f)
        throw InputError(path + ": cannot be written (" + std::strerror(errno) + ").");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    if (!written || std::fclose(f.release()) != 0) {
        throw InputError(path + ": cannot be written (" + std::strerror(errno) + ").");
    }
}

}  // namespace host
