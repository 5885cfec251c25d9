// Reading and writing the files that verbs name, with errors that name the file.
#include "host/input/Files.hxx"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "host/input/InputError.hxx"
#include "host/input/Messages.hxx"
#include "host/input/Shown.hxx"
#include "host/input/StandardStreams.hxx"

namespace host {
namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The files read in this run, by device and inode.
std::set<std::pair<dev_t, ino_t>> inputs;

// What each pipe gave, by device and inode: a pipe gives its content to one reader only, so a
// second name for it (a FIFO named twice, /dev/stdin beside -) gets what the first read found.
std::map<std::pair<dev_t, ino_t>, std::string> pipeContents;

// What the pipe of st gave to an earlier read; null when it is no pipe or was not read.
const std::string* readBefore(const struct stat& st) {
    if (!S_ISFIFO(st.st_mode))
        return nullptr;
    const auto it = pipeContents.find({st.st_dev, st.st_ino});
    return it == pipeContents.end() ? nullptr : &it->second;
}

void noteInput(const struct stat& st) {
    if (S_ISREG(st.st_mode))
        inputs.emplace(st.st_dev, st.st_ino);
}

[[noreturn]] void cannotWrite(const std::string& path, int error) {
    throw InputError(shownPath(path) + ": cannot be written (" + std::strerror(error) + ").");
}

// The file that a write to path replaces: path itself, or what it links to at last, so that a
// link stays a link. A link that loops, or whose target cannot be looked up, is refused as cp
// refuses it.
std::string targetOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    errno = 0;
    if (realpath(path.c_str(), resolved))
        return resolved;
    // A link to a file that does not exist yet resolves no further; it is written as it is.
    if (errno != ENOENT)
        cannotWrite(path, errno);
    return path;
}

// While alive, the signals that end a run from outside (and SIGXFSZ, which a write past the
// file size limit raises) wait, so that the temporary file of a write is renamed or removed
// before they take effect. A file size limit then fails the write with EFBIG instead, and its
// signal is dropped, as the failure is reported.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigemptyset(&held_);
        for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ})
            sigaddset(&held_, sig);
        sigprocmask(SIG_BLOCK, &held_, &old_);
    }
    ~SignalsHeld() {
        sigset_t pending;
        sigemptyset(&pending);
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1 &&
            sigismember(&old_, SIGXFSZ) == 0) {
            sigset_t xfsz;
            sigemptyset(&xfsz);
            sigaddset(&xfsz, SIGXFSZ);
            const timespec now{0, 0};
            sigtimedwait(&xfsz, nullptr, &now);
        }
        sigprocmask(SIG_SETMASK, &old_, nullptr);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t held_{};
    sigset_t old_{};
};

// The mode of a new file: 0666 less the umask, which can only be read by setting it.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Writes all of bytes to fd; false with errno set when a write fails.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

void noteInput(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0)
        noteInput(st);
}

void noteInput(int fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0)
        noteInput(st);
}

std::string readStream(std::FILE* in, const std::string& name) {
    if (in == stdin && closedAtStart(STDIN_FILENO))
        throw InputError(name + ": cannot be read (" + std::strerror(EBADF) + ").");
    noteInput(fileno(in));
    std::string text;
    // A file's text is read into room of its size, not grown and copied as it comes.
    struct stat st {};
    if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        text.reserve(std::min(static_cast<std::size_t>(st.st_size), kMaxInputBytes) + 1);
    }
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
    if (fstat(fileno(in), &st) == 0 && S_ISFIFO(st.st_mode))
        pipeContents.emplace(std::make_pair(st.st_dev, st.st_ino), text);
    return text;
}

std::string inputName(const std::string& path) {
    return path == "-" ? "standard input" : shownPath(path);
}

std::string readFile(const std::string& path, const std::string& what) {
    if (path == "-") {
        // A second reader would silently get nothing.
        static bool taken = false;
        if (taken)
            throw InputError("standard input (-) is named twice; it can be read only once.");
        taken = true;
        struct stat st {};
        if (fstat(STDIN_FILENO, &st) == 0) {
            if (const std::string* before = readBefore(st))
                return *before;
        }
        if (isatty(STDIN_FILENO))
            message("reading " + what + " from the terminal; end with Ctrl-D.");
        return readStream(stdin, inputName(path));
    }
    // Opening a FIFO again would wait for a writer that has gone.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (const std::string* before = readBefore(st))
            return *before;
    }
    errno = 0;
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f)
        throw InputError(shownPath(path) + ": cannot be opened (" + std::strerror(errno) + ").");
    return readStream(f.get(), shownPath(path));
}

void checkOutput(const std::string& path) {
    if (path.empty())
        throw InputError("the name of the file to write is empty; expected a file name.");
    if (path == "-")
        return;
    const std::string target = targetOf(path);
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) {
        // A name that does not exist yet is written; any other failure names its reason.
        if (errno != ENOENT)
            cannotWrite(path, errno);
        return;
    }
    if (inputs.count({st.st_dev, st.st_ino}) != 0) {
        throw InputError(shownPath(path) +
                         ": is an input of this run; the result is not written over it.");
    }
    if (S_ISDIR(st.st_mode))
        cannotWrite(path, EISDIR);
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    checkOutput(path);
    const std::string target = targetOf(path);
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        // A device or a pipe cannot be replaced; it takes the bytes as they come.
        const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && writeAll(fd, bytes);
        const int error = errno;
        if (fd < 0 || close(fd) != 0 || !written)
            cannotWrite(path, written ? errno : error);
        return;
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string temp = folder + ".tarvo-XXXXXX";
    const SignalsHeld held;
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        cannotWrite(path, errno);
    const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode();
    const bool written = fchmod(fd, mode) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
    const int error = errno;
    if (close(fd) != 0 || !written || rename(temp.c_str(), target.c_str()) != 0) {
        const int why = written ? errno : error;
        unlink(temp.c_str());
        cannotWrite(path, why);
    }
}

}  // namespace host
