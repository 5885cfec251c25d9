// tarvo call: one CTRL call with value JSON arguments, or a batch of calls from standard input.
#include <fmt/format.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "host/cli/HelpFormatter.hxx"
#include "host/cli/Verbs.hxx"
#include "host/input/BatchCall.hxx"
#include "host/input/Datapoints.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/StandardStreams.hxx"
#include "host/input/ValueJson.hxx"
#include "host/runtime/Library.hxx"
#include "host/runtime/Output.hxx"

namespace host {
namespace {

struct CallOptions {
    std::string function;
    std::vector<std::string> args;
    bool batch = false;
    std::string datapoints;
};

// A word that cannot begin any value JSON, such as System1:X or TRUE: most likely a text that
// the shell lost the quotes of.
bool looksLikeBareText(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    return first != std::string::npos &&
           std::string_view("[{\"-0123456789").find(text[first]) == std::string_view::npos;
}

// The text as value JSON, quoted for a POSIX shell: '"System1:X"'.
std::string shellQuotedJsonText(const std::string& text) {
    std::string out = "'";
    for (char c : Json(text).dump(-1, ' ', false, Json::error_handler_t::replace))
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

Args readArgs(const std::vector<std::string>& texts) {
    Args args;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string name = fmt::format("argument {}", i + 1);
        std::unique_ptr<JsonDocument> doc;
        try {
            doc = std::make_unique<JsonDocument>(texts[i], JsonSource{name, false});
        } catch (const InputError&) {
            if (!looksLikeBareText(texts[i]))
                throw;
            throw InputError(
                fmt::format("{} {} is not value JSON; a text is written in double quotes, as {}.",
                            name, inQuotes(texts[i]), shellQuotedJsonText(texts[i])));
        }
        args.push_back(readValue(*doc));
    }
    return args;
}

// One batch line: ["FUNCTION", ARG, ...]; appends its result to out. Throws InputError naming
// the line.
void runLine(Library& lib, const std::string& line, std::size_t number, std::string& out) {
    const JsonDocument doc(line, JsonSource{fmt::format("line {}", number), false});
    const Json& call = doc.root();
    if (!call.is_array() || call.empty() || !call[0].is_string()) {
        throw InputError(fmt::format("line {}: expected a call [\"FUNCTION\", ARG, ...], got {}.",
                                     number,
                                     !call.is_array() ? describe(call)
                                     : call.empty()   ? "an empty array"
                                                    : "an array that does not begin with a name"));
    }
    Args args;
    for (std::size_t i = 1; i < call.size(); ++i) {
        args.push_back(readValue(doc, call[i], childPointer("", i)));
    }
    const std::string name = call[0].get<std::string>();
    const int row = lib.findFunction(name);
    if (row < 0) {
        throw InputError(fmt::format("line {}: {}", number, lib.unknownFunction(name)));
    }
    appendValue(out, lib.call(static_cast<PVSSulong>(row), std::move(args)).get());
}

// The longest batch line taken; a call with the largest tables is a few kilobytes.
constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

// Reads a file descriptor line by line through a buffer of its own, so that a line without end
// (a device, a runaway file) is refused at kMaxLineBytes instead of taking all memory. Before it
// reads, it lets the writer put out the results held if no input is ready yet, so a caller that
// waits for an answer before it sends the next line gets it.
class LineReader {
  public:
    LineReader(int fd, ResultWriter& writer) : fd_(fd), writer_(writer) {}

    enum class Result { Line, End, TooLong };

    // The next line into line, without its '\n'; line stays valid until the next call. A line
    // that lies whole in the buffer is not copied.
    Result next(std::string_view& line) {
        if (pos_ != len_) {
            const char* begin = buf_ + pos_;
            const auto* nl = static_cast<const char*>(std::memchr(begin, '\n', len_ - pos_));
            if (nl) {
                const auto n = static_cast<std::size_t>(nl - begin);
                pos_ += n + 1;
                line = std::string_view(begin, n);
                return Result::Line;
            }
        }
        return nextAcrossFills(line);
    }

  private:
    // A line that the buffer ends in the middle of, gathered in long_.
    Result nextAcrossFills(std::string_view& line) {
        long_.clear();
        bool seen = false;  // some byte of this line, its '\n' included, was read
        for (;;) {
            if (pos_ == len_ && !fill()) {
                line = long_;
                return seen ? Result::Line : Result::End;
            }
            seen = true;
            const char* begin = buf_ + pos_;
            const auto* nl = static_cast<const char*>(std::memchr(begin, '\n', len_ - pos_));
            const std::size_t n = nl ? static_cast<std::size_t>(nl - begin) : len_ - pos_;
            if (long_.size() + n > kMaxLineBytes)
                return Result::TooLong;
            long_.append(begin, n);
            pos_ += n;
            if (nl) {
                ++pos_;
                line = long_;
                return Result::Line;
            }
        }
    }

  private:
    // False at the end of the stream; throws InputError when reading fails, which is no end.
    bool fill() {
        writer_.flushIfWaiting(fd_);
        pos_ = 0;
        len_ = 0;
        ssize_t n;
        do {
            n = ::read(fd_, buf_, sizeof buf_);
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            throw InputError(std::string("standard input: cannot be read (") +
                             std::strerror(errno) + ").");
        if (n == 0)
            return false;
        len_ = static_cast<std::size_t>(n);
        return true;
    }

    int fd_;
    ResultWriter& writer_;
    char buf_[65536];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::string long_;
};

int runBatch(Library& lib) {
    if (closedAtStart(STDIN_FILENO))
        throw InputError(std::string("standard input: cannot be read (") + std::strerror(EBADF) +
                         ").");
    bool bad = false;
    ResultWriter& out = resultWriter();
    BatchCallReader fast;
    auto reader = std::make_unique<LineReader>(STDIN_FILENO, out);
    std::string_view line;
    std::size_t number = 0;
    Call call;
    // The row of the function the last good line named: a batch mostly names one.
    std::string lastFunction;
    int lastRow = -1;
    for (LineReader::Result r; (r = reader->next(line)) != LineReader::Result::End;) {
        ++number;
        if (r == LineReader::Result::TooLong) {
            // A line this long is no call; where the next one starts cannot be known.
            printResult(Json{{"error", "line " + std::to_string(number) + ": longer than " +
                                           std::to_string(kMaxLineBytes >> 20) +
                                           " MiB; the batch stops here."}}
                            .dump());
            return kExitBadInput;
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        std::string& result = out.buffer();
        const std::size_t lineStart = result.size();
        // A good line is read straight into values; any other is read again by the reader that
        // names its fault.
        if (fast.read(line, call)) {
            if (call.function != lastFunction) {
                lastRow = lib.findFunction(call.function);
                lastFunction = call.function;
            }
            const int row = lastRow;
            if (row >= 0) {
                appendValue(result,
                            lib.call(static_cast<PVSSulong>(row), std::move(call.args)).get());
                out.endLine();
                continue;
            }
        }
        try {
            runLine(lib, std::string(line), number, result);
        } catch (const InputError& e) {
            bad = true;
            result.resize(lineStart);
            result +=
                Json{{"error", e.what()}}.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        // Outside the handler: a result that cannot be written ends the batch.
        out.endLine();
    }
    return bad ? kExitBadInput : kExitOk;
}

// The ARGs in their order: those the verb kept, then those after a "--" that follows FUNCTION.
std::vector<std::string> callArgs(const CLI::App& cmd, const CLI::App& app) {
    std::vector<std::string> args = cmd.remaining();
    // A "--" before FUNCTION is kept with the words as the mark it was; "--" after the mark
    // is a value.
    if (!args.empty() && args[0] == "--" && cmd.remaining_size() < args.size())
        args.erase(args.begin());
    for (const std::string& arg : app.remaining())
        args.push_back(arg);
    return args;
}

int runCall(const CallOptions& options, const GlobalOptions& global) {
    if (options.batch && !options.function.empty()) {
        throw InputError("call --batch reads its calls from standard input; give no FUNCTION.");
    }
    if (!options.batch && options.function.empty()) {
        throw InputError("call needs a FUNCTION (or --batch to read calls from standard input).");
    }
    if (!options.datapoints.empty())
        loadDatapoints(options.datapoints);
    Args args = readArgs(options.args);
    Library lib(libraryPath(global));
    if (options.batch)
        return runBatch(lib);
    const PVSSulong row = lib.functionRow(options.function);
    printResult(printValue(lib.call(row, std::move(args)).get()));
    return kExitOk;
}

}  // namespace

Verb setupCall(CLI::App& app, const GlobalOptions& global) {
    auto options = std::make_shared<CallOptions>();
    CLI::App* cmd =
        app.add_subcommand("call", "Call CTRL functions of the library, print the results");
    cmd->add_option("FUNCTION", options->function, "The CTRL function, such as oxTarvoExt_init");
    // The ARGs are the words after FUNCTION that are no option of the verb, taken as they are:
    // as an option's values CLI11 would split a JSON array "[1,2]" and refuse "-1".
    cmd->allow_extras();
    // After "--" CLI11 hands the words that follow FUNCTION to the top level: they are ARGs of
    // the call, and stay unexpected for every other verb (which inherit allow_extras when they
    // are added after this one).
    app.allow_extras();
    app.final_callback([&app, cmd] {
        if (!cmd->parsed() && !app.remaining(true).empty())
            throw CLI::ExtrasError(app.remaining(true));
    });
    helpFormatter(*cmd).usageTail(*cmd, "[ARG ...]");
    cmd->add_flag("--batch", options->batch, "Read calls from standard input, one a line");
    addDatapointsOption(*cmd, options->datapoints);
    setHelp(
        *cmd,
        "Each ARG, and each result line, is one value JSON text: 5 (integer), 2.5\n"
        "(float), \"TRUE\" (text; in a shell '\"TRUE\"'), true (bit), [...] (dynamic\n"
        "array), {\"char\": 1}, {\"any\": V}, {\"dpe\": \"System1:Tarvo01.Ingress.Status\"},\n"
        "null (no value). With --batch, each line of standard input is one call\n"
        "[\"FUNCTION\", ARG, ...] run in the one loaded library and gets one result line;\n"
        "a bad line gets {\"error\": \"...\"} instead and makes the exit status 2. A\n"
        "datapoints file is a JSON object {\"NAME\": VALUE, ...}.",
        {"tarvo call oxTarvoExt_init    # prints 0", "tarvo call oxTarvoExt_makeStartSequence 291",
         "tarvo call oxTarvoExt_makeResetSequence '[[\"header\"]]' '[{\"char\": 2}]' \\\n"
         "      # prints null",
         "tarvo call --datapoints examples/datapoints.json \\\n"
         "      oxTarvoExt_unpackIngressStatus '\"System1:Tarvo01.Ingress.Status\"'",
         "printf '[\"oxTarvoExt_init\"]\\n[\"oxTarvoExt_init\"]\\n' | tarvo call --batch"});
    return Verb{cmd, [options, cmd, &app, &global] {
                    options->args = callArgs(*cmd, app);
                    return runCall(*options, global);
                }};
}

}  // namespace host
