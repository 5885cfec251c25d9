// Runs the built tarvo program with arguments and standard input, capturing what it writes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/TempDir.hxx"

extern char** environ;

namespace hosttest {

struct Result {
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
    bool timedOut = false;
};

// posix_spawn of program with args (program is also argv[0]); its result.
inline int spawn(pid_t& pid, const std::string& program, const std::vector<std::string>& args,
                 const posix_spawn_file_actions_t& actions) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
}

// Runs program with args, feeding input on standard input (or with stdinFd as its standard
// input when one is given). A program that has not finished after a minute is killed, so that a
// hang fails the test instead of blocking the suite.
inline Result runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "", int stdinFd = -1) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdinFd >= 0 ? stdinFd : in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    pid_t pid = -1;
    const int spawned = spawn(pid, program, args, actions);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    Result r;
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        r.err = "cannot start " + program;
        return r;
    }
    signal(SIGPIPE, SIG_IGN);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    int inFd = in[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int outFd = out[0], errFd = err[0];
    while (outFd >= 0 || errFd >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            r.timedOut = true;
            break;
        }
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (poll(fds, 3, 1000) < 0 && errno != EINTR)
            break;
        char buf[65536];
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                (k == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
                continue;
            }
            close(fds[k].fd);
            (k == 0 ? outFd : errFd) = -1;
        }
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            if (n < 0 || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    for (int fd : {inFd, outFd, errFd}) {
        if (fd >= 0)
            close(fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A program that is fed one line at a time: standard input and output are pipes, standard
// error goes to /dev/null.
class Conversation {
  public:
    explicit Conversation(const std::string& program, const std::vector<std::string>& args) {
        int in[2], out[2];
        if (pipe(in) != 0)
            return;
        if (pipe(out) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        for (int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        if (spawn(pid_, program, args, actions) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~Conversation() {
        closeInput();
        if (out_ >= 0)
            close(out_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    bool send(const std::string& text) {
        return in_ >= 0 &&
               write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    void closeInput() {
        if (in_ >= 0)
            close(in_);
        in_ = -1;
    }

    // The next line of output without its '\n'; "(no answer)" when none comes within
    // seconds (a guard against a hang, not a measure of speed).
    std::string readLine(int seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            const std::size_t nl = pending_.find('\n');
            if (nl != std::string::npos) {
                std::string line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                return line;
            }
            if (out_ < 0 || std::chrono::steady_clock::now() > deadline)
                return "(no answer)";
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0)
                return "(no answer)";
            pending_.append(buf, static_cast<std::size_t>(n));
        }
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string pending_;
};

// Whether this machine can open a pseudo-terminal (a container may have no /dev/pts).
inline bool canOpenTerminal() {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return false;
    close(slave);
    close(master);
    return true;
}

// Runs program with a terminal as its standard input: input is typed into it, then Ctrl-D ends
// the input. Standard output and standard error are pipes, as runProgram has them.
inline Result runOnTerminal(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return {};
    const std::string typed = input + "\x04";
    Result r;
    if (write(master, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size()))
        r = runProgram(program, args, "", slave);
    close(slave);
    close(master);
    return r;
}

inline Result runTarvo(const std::vector<std::string>& args, const std::string& input = "") {
    return runProgram(TARVO_BINARY, args, input);
}

// Standard error without the library's load line, which every loading verb writes once.
inline std::string messages(const Result& r) {
    std::istringstream in(r.err);
    std::string line, kept;
    while (std::getline(in, line)) {
        if (line != "oxTarvoExt ctrl extensions loaded")
            kept += line + "\n";
    }
    return kept;
}

// "01 00 0F" as value JSON chars: [{"char":1},{"char":0},{"char":15}].
inline std::string charsJson(const std::string& hex) {
    std::istringstream in(hex);
    std::string byte, out;
    while (in >> byte) {
        out += (out.empty() ? "[" : ",") + std::string("{\"char\":") +
               std::to_string(std::stoi(byte, nullptr, 16)) + "}";
    }
    return out.empty() ? "[]" : out + "]";
}

// Replaces every '@' of text with dir: a table row names the files of its test directory so.
inline std::string at(const std::string& text, const std::string& dir) {
    std::string out;
    for (char c : text)
        out += c == '@' ? dir : std::string(1, c);
    return out;
}

// Each argument with every '@' replaced by dir.
inline std::vector<std::string> at(const std::vector<std::string>& args, const std::string& dir) {
    std::vector<std::string> out;
    for (const std::string& a : args)
        out.push_back(at(a, dir));
    return out;
}

// "tarvo ARG ...", the command line of a row as its trace shows it.
inline std::string commandLine(const std::vector<std::string>& args) {
    std::string line = "tarvo";
    for (const std::string& a : args)
        line += " " + a;
    return line;
}

// "01 00 0F" for raw bytes.
inline std::string hexOf(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += (out.empty() ? "" : " ") + std::string(buf);
    }
    return out;
}

}  // namespace hosttest
