// The extension library loaded and called as the platform does it.
#pragma once

#include <BaseExternHdl.hxx>
#include <CtrlThread.hxx>
#include <Variable.hxx>
#include <memory>
#include <string>
#include <vector>

#include "host/input/Call.hxx"
#include "host/runtime/Output.hxx"

namespace host {

// The argument list of calls with one number of arguments, made once and kept.
struct ArgumentList;

// The version that getVersionString must answer.
constexpr const char* kPlatformVersion = "308000.320";

// oxTarvoExt.so in the directory of the running tarvo program.
std::string defaultLibraryPath();

// What a library tells of its version, as far as it can be loaded.
struct LibraryVersion {
    std::string versionString;  // the answer of getVersionString; empty when there is none
    std::string versionLine;    // the version line it registered when loaded; empty for none
    std::string problem;        // why it is not the extension, one sentence; empty when it is
};

// Loads the library at path only to read its version; never throws for a library that cannot be
// loaded or is another one, but says so in `problem`.
LibraryVersion probeLibraryVersion(const std::string& path);

class Library {
  public:
    // Loads the library at path, checks its version and, with withHandler, creates its handler
    // (newExternHdl(nullptr), once). From then until destruction the library's output goes to
    // standard error. Throws InputError when it cannot be loaded, lacks an entry point, answers
    // another version or creates no handler.
    explicit Library(const std::string& path, bool withHandler = true);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The version line that the library registered with the platform when it was loaded.
    const std::string& versionLine() const { return versionLine_; }

    // The row of the function called name in the handler's table, -1 when there is none.
    int findFunction(const std::string& name);
    // The names of the handler's functions, in table order.
    std::vector<std::string> functionNames();
    // The sentence for a name that is no function of the handler: the nearest names when it
    // looks like a typo, and all of them.
    std::string unknownFunction(const std::string& name);
    // The row of the function called name; throws InputError with unknownFunction(name) when
    // there is none.
    PVSSulong functionRow(const std::string& name);

    // Calls the function of row with args (each becomes one constant argument expression,
    // evaluated on the host's own CTRL thread; no args means no argument list), then lets the
    // event manager deliver its queued answers. The result belongs to the caller; null: no value.
    // args is left empty, with its storage, for the caller's next call.
    std::unique_ptr<const Variable> call(PVSSulong row, Args&& args);

    // The handler and the thread that calls run on, for a caller that builds its own argument
    // lists (tarvo run). Throws InputError as call does when there is no handler.
    BaseExternHdl& extension() { return handler(); }
    CtrlThread& thread() { return thread_; }

    // The same by function name; throws InputError as functionRow does.
    std::unique_ptr<const Variable> call(Call c) {
        return call(functionRow(c.function), std::move(c.args));
    }

  private:
    // The handler; throws InputError when the library was loaded without one.
    BaseExternHdl& handler();
    // The kept argument list for n arguments, null when there is none to use (no arguments, too
    // many, or the list is in use by a call that is not over).
    ArgumentList* keptList(std::size_t n);

    std::string path_;  // the library's file as messages show it
    LibraryOutputToStderr output_;
    void* lib_ = nullptr;
    BaseExternHdl* handler_ = nullptr;
    CtrlThread thread_;
    std::string versionLine_;
    std::vector<std::unique_ptr<ArgumentList>> lists_;  // by number of arguments, from 1
};

}  // namespace host
