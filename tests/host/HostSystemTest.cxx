// The tarvo program against its surroundings: the libraries the loader finds, closed standard
// descriptors, standard input that cannot be read, signals, and the result files it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/RunTarvo.hxx"

namespace {

using hosttest::at;
using hosttest::messages;
using hosttest::Result;
using hosttest::runProgram;
using hosttest::runTarvo;
using hosttest::TempDir;

namespace fs = std::filesystem;

// Runs a shell command line in which "tarvo" stands for the program and '@' for dir.
Result shell(const std::string& line, const std::string& dir, const std::string& input = "") {
    std::string command;
    for (std::size_t p = 0; p < line.size();) {
        const std::size_t word = line.find("tarvo", p);
        command += line.substr(p, word - p);
        if (word == std::string::npos)
            break;
        command += TARVO_BINARY;
        p = word + 5;
    }
    return runProgram("/bin/sh", {"-c", at(command, dir)}, input);
}

// The values of the dynamic section entries of kind tag ("NEEDED", "RUNPATH", "RPATH") of file.
std::vector<std::string> dynamicEntries(const std::string& file, const std::string& tag) {
    const Result r = runProgram("/usr/bin/readelf", {"-d", file});
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    std::vector<std::string> values;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        if (line.find("(" + tag + ")") == std::string::npos)
            continue;
        const std::size_t open = line.find('[');
        const std::size_t close = line.rfind(']');
        if (open != std::string::npos && close > open)
            values.push_back(line.substr(open + 1, close - open - 1));
    }
    return values;
}

std::string binDir() {
    return fs::path(TARVO_BINARY).parent_path().string();
}

TEST(HostSystem, LibrariesPlantedInTheWorkingDirectoryAreNeverLoaded) {
    // The platform library is where the program's run path says ($ORIGIN/../lib or a
    // multiarch folder below it).
    std::vector<std::string> files = {TARVO_BINARY, binDir() + "/oxTarvoExt.so"};
    for (const std::string& path : dynamicEntries(TARVO_BINARY, "RUNPATH")) {
        std::string entry;
        std::istringstream entries(path);
        while (std::getline(entries, entry, ':')) {
            if (entry.rfind("$ORIGIN", 0) == 0)
                entry.replace(0, 7, binDir());
            if (fs::exists(entry + "/libtarvoplatform.so.1"))
                files.push_back(entry + "/libtarvoplatform.so.1");
        }
    }
    EXPECT_EQ(files.size(), 3u) << "libtarvoplatform.so.1 is not on the run path";
    TempDir dir;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::vector<std::string> paths = dynamicEntries(file, "RUNPATH");
        for (const std::string& p : dynamicEntries(file, "RPATH"))
            paths.push_back(p);
        // The program finds the platform library through its run path; a library may need none.
        if (file == TARVO_BINARY) {
            EXPECT_FALSE(paths.empty()) << "no run path";
        }
        for (const std::string& path : paths) {
            std::string entry;
            std::istringstream entries(path + ":");
            // An empty entry, or a relative one, makes the loader search the working directory.
            while (std::getline(entries, entry, ':')) {
                EXPECT_TRUE(entry.rfind("$ORIGIN", 0) == 0 || entry.rfind('/', 0) == 0)
                    << "the entry \"" << entry << "\" of " << path;
            }
        }
        // A library of every name the file needs, which the loader would fail on.
        for (const std::string& needed : dynamicEntries(file, "NEEDED"))
            dir.write(needed, "not a library");
    }
    const Result r = shell("cd @ && exec tarvo call oxTarvoExt_init", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\n");
    EXPECT_EQ(messages(r), "oxTarvoExt_init() entered. Count = 1\n");
}

TEST(HostSystem, LibraryNamedWithoutSlashIsTheFileInTheWorkingDirectory) {
    TempDir dir;
    fs::copy_file(binDir() + "/oxTarvoExt.so", dir.path() + "/ext.so");
    const Result r = shell("cd @ && exec tarvo --library ext.so start 0", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "01 00 0F 00 C0 00\n");
}

TEST(HostSystem, ClosedStandardDescriptorsNeverCarryResultsOrMessages) {
    TempDir dir;
    dir.write("board.json", "{}");
    const std::string lost = "tarvo: standard output cannot be written (Bad file descriptor).\n";
    const std::string configure = shell("tarvo configure @/board.json", dir.path()).out;
    ASSERT_EQ(configure.size() % 3, 0u) << configure;
    struct Row {
        const char* what;
        const char* line;  // "tarvo" stands for the program, '@' for the test directory
        int status;
        std::string out;
        std::string messages;  // standard error but the load line
    } rows[] = {
        {"standard error closed: the library's lines go nowhere, not ahead of the result",
         "tarvo call oxTarvoExt_init 2>&-", 0, "0\n", ""},
        {"standard error closed while a file is read and written",
         "tarvo configure @/board.json --out @/out.bin 2>&-", 0, configure, ""},
        {"standard input closed for a verb that reads none", "tarvo start 0 <&-", 0,
         "01 00 0F 00 C0 00\n", ""},
        {"standard output closed: the results are lost, which is no success", "tarvo start 0 >&-",
         2, "", lost},
        {"standard output closed while a board file is read", "tarvo check @/board.json >&-", 2, "",
         lost},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Result r = shell(row.line, dir.path());
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(messages(r), row.messages);
    }
}

TEST(HostSystem, ReadErrorsOfStandardInputAreNoEndOfInput) {
    TempDir dir;
    const std::string directory = "tarvo: standard input: cannot be read (Is a directory).\n";
    const std::string closed = "tarvo: standard input: cannot be read (Bad file descriptor).\n";
    struct Row {
        const char* line;
        std::string messages;  // standard error but the load line
    } rows[] = {
        {"tarvo call --batch < @", directory},    {"tarvo call --batch <&-", closed},
        {"tarvo decode < @", directory},          {"tarvo decode <&-", closed},
        {"tarvo decode --binary < @", directory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const Result r = shell(row.line, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(messages(r), row.messages);
    }
}

// The names in dir that are no files of the test: what a write left behind.
std::vector<std::string> leftovers(const std::string& dir, const std::vector<std::string>& known) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            left.push_back(name);
    }
    return left;
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(HostSystem, ResultFilesAppearWholeWithTheirModeAndNeverOverAnInput) {
    TempDir dir;
    const std::string board = dir.write("board.json", "{}");
    fs::create_symlink("board.json", dir.path() + "/link.json");
    fs::create_hard_link(board, dir.path() + "/hard.json");
    for (const char* input : {"@/board.json", "@/link.json", "@/hard.json"}) {
        SCOPED_TRACE(input);
        const Result r =
            shell(std::string("tarvo configure @/board.json --out ") + input, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(messages(r), "tarvo: " + at(input, dir.path()) +
                                   ": is an input of this run; the result is not written "
                                   "over it.\n");
        EXPECT_EQ(dir.read("board.json"), "{}");
    }
    EXPECT_TRUE(fs::is_symlink(dir.path() + "/link.json"));

    // An existing file keeps its mode; a link to it stays a link; a new file gets the umask's.
    const std::string start = "01 00 0F 00 C0 00";
    const std::string startBytes("\x01\x00\x0F\x00\xC0\x00", 6);
    chmod(dir.write("kept.bin", "old content, longer than the new").c_str(), 0604);
    fs::create_symlink("kept.bin", dir.path() + "/kept-link.bin");
    struct Row {
        const char* line;
        const char* file;  // the file written
        unsigned mode;
    } rows[] = {
        {"tarvo start 0 --out @/kept.bin", "kept.bin", 0604},
        {"tarvo start 0 --out @/kept-link.bin", "kept.bin", 0604},
        {"umask 027; exec tarvo start 0 --out @/new.bin", "new.bin", 0640},
        {"umask 002; exec tarvo start 0 --out @/new.bin", "new.bin", 0640},
        {"umask 002; exec tarvo start 0 --out @/other.bin", "other.bin", 0664},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const Result r = shell(row.line, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, start + "\n");
        EXPECT_EQ(dir.read(row.file), startBytes);
        EXPECT_EQ(modeOf(dir.path() + "/" + row.file), row.mode);
    }
    EXPECT_TRUE(fs::is_symlink(dir.path() + "/kept-link.bin"));
    EXPECT_EQ(leftovers(dir.path(), {"board.json", "link.json", "hard.json", "kept.bin",
                                     "kept-link.bin", "new.bin", "other.bin"}),
              std::vector<std::string>{});

    // A device takes the bytes in place.
    const Result r = shell("tarvo start 0 --out /dev/null", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, start + "\n");
}

// Starts a batch that writes its results to out and reads calls from a pipe that the test keeps
// full; once out holds more than a few blocks, sends sig. Returns the wait status.
int killBatchWhileWriting(const std::string& out, const std::string& call, int sig) {
    int in[2];
    if (pipe(in) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, in[0]);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    const char* argv[] = {TARVO_BINARY, "call", "--batch", nullptr};
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, TARVO_BINARY, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (spawned != 0) {
        close(in[1]);
        return -1;
    }
    signal(SIGPIPE, SIG_IGN);
    std::string chunk;
    while (chunk.size() < 65536)
        chunk += call + "\n";
    std::error_code ec;
    for (int rounds = 0; rounds < 100000; ++rounds) {
        if (write(in[1], chunk.data(), chunk.size()) < 0)
            break;
        if (fs::file_size(out, ec) > (std::size_t{1} << 20))
            break;
    }
    kill(pid, sig);
    close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(HostSystem, ABatchEndedBySignalLeavesOnlyWholeResultLines) {
    TempDir dir;
    const std::string call = "[\"oxTarvoExt_makeStartSequence\", 291]";
    const std::string result = runTarvo({"call", "oxTarvoExt_makeStartSequence", "291"}).out;
    ASSERT_FALSE(result.empty());
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const std::string out = dir.path() + "/results.txt";
        const int status = killBatchWhileWriting(out, call, sig);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        const std::string written = dir.read("results.txt");
        EXPECT_GT(written.size(), result.size());
        // Only whole lines, each the result of one call.
        EXPECT_EQ(written.size() % result.size(), 0u) << written.size();
        bool whole = true;
        for (std::size_t p = 0; p < written.size(); p += result.size())
            whole = whole && written.compare(p, result.size(), result) == 0;
        EXPECT_TRUE(whole);
    }
}

}  // namespace

// Where results and messages share a file, each call's messages stand before its result, as they
// were made, though results go out in blocks: a file given as both, the same pipe, the same file
// opened twice, and with -q the results alone. The batch crosses several blocks, with messages in
// between.
TEST(HostSystem, ResultsAndMessagesSharingAFileKeepTheirOrder) {
    TempDir dir;
    const std::string datapoints = std::string(TARVO_SOURCE_DIR) + "/examples/datapoints.json";
    struct Kind {
        std::string line;
        std::size_t messages;  // lines the library writes to standard error for it
    };
    const Kind kinds[] = {
        {"[\"oxTarvoExt_makeStartSequence\", 291]", 0},
        {"[\"oxTarvoExt_init\"]", 1},
        {"[\"oxTarvoExt_unpackIngressStatus\", \"System1:Tarvo01.Ingress.Status\"]", 4},
        {"[1]", 0},  // a bad line: its error is a result
    };
    std::vector<std::size_t> order;
    std::string input;
    for (std::size_t i = 0; i < 6000; ++i) {
        const std::size_t k = i % 97 == 0 ? 1 : i % 251 == 0 ? 2 : i % 499 == 0 ? 3 : 0;
        order.push_back(k);
        input += kinds[k].line + "\n";
    }
    dir.write("calls.txt", input);
    const Result apart = runTarvo({"call", "--batch", "--datapoints", datapoints}, input);
    ASSERT_EQ(apart.status, 2) << apart.err;

    // The load line, then each call's messages and its result, from the separate streams.
    std::istringstream results(apart.out);
    std::istringstream lines(apart.err);
    std::string expected;
    std::string quietExpected;
    std::string line;
    std::getline(lines, line);
    expected += line + "\n";
    for (const std::size_t k : order) {
        for (std::size_t m = 0; m < kinds[k].messages; ++m) {
            std::getline(lines, line);
            expected += line + "\n";
        }
        std::getline(results, line);
        expected += line + "\n";
        quietExpected += line + "\n";
    }
    ASSERT_GT(apart.out.size(), std::size_t{4} << 16);

    const std::string call = "tarvo call --batch --datapoints " + datapoints + " < @/calls.txt";
    const struct {
        const char* what;
        std::string shell;
        const std::string& shared;
    } rows[] = {
        {"one file", call + " > @/shared.txt 2>&1", expected},
        {"one pipe", call + " 2>&1 | cat > @/shared.txt", expected},
        // two descriptions of one file, each appending: a log that a cron job fills
        {"one file, opened twice to append",
         ": > @/shared.txt; " + call + " >> @/shared.txt 2>> @/shared.txt", expected},
        {"quiet: the library's lines go nowhere",
         "tarvo -q call --batch --datapoints " + datapoints + " < @/calls.txt > @/shared.txt 2>&1",
         quietExpected},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        shell(row.shell, dir.path());
        const std::string written = dir.read("shared.txt");
        EXPECT_EQ(written.size(), row.shared.size());
        EXPECT_TRUE(written == row.shared);
    }
}
