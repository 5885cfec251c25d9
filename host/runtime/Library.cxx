// The extension library loaded and called as the platform does it.
#include "host/runtime/Library.hxx"

#include <dlfcn.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <stdio_ext.h>
#include <unistd.h>
#include <AnyTypeVar.hxx>
#include <ConstExpr.hxx>
#include <ExprList.hxx>
#include <Manager.hxx>
#include <Resources.hxx>

#include <climits>
#include <cstring>
#include <optional>

#include "host/input/Files.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/Shown.hxx"
#include "host/input/Suggest.hxx"

namespace host {

// Calls with up to this many arguments use a kept list; one with more makes its own.
constexpr std::size_t kMostKeptArguments = 16;

struct ArgumentList {
    // An argument expression whose value is set anew for each call. No value evaluates to an
    // empty anytype, as with a ConstExpr, so evaluation never yields null.
    class Item final : public CtrlExpr {
      public:
        const Variable* evaluate(CtrlThread* thread) const override;
        void set(std::unique_ptr<Variable> value) {
            value_ = value ? std::move(value) : std::make_unique<AnyTypeVar>();
        }
        void clear() { value_.reset(); }

      private:
        std::unique_ptr<Variable> value_;
    };

    ExprList list;
    std::vector<Item*> items;  // the list's expressions, which the list owns
    bool inUse = false;        // a call that is not over evaluates them
};

const Variable* ArgumentList::Item::evaluate(CtrlThread*) const {
    return value_.get();
}

std::string defaultLibraryPath() {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return "oxTarvoExt.so";
    const std::string self(exe, static_cast<std::size_t>(n));
    const std::size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) +
           "/oxTarvoExt.so";
}

LibraryVersion probeLibraryVersion(const std::string& file) {
    LibraryVersion v;
    const std::string path = shownPath(file);
    const LibraryOutputToStderr output;
    void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        v.problem = fmt::format("the library {} cannot be loaded ({}).", path,
                                why ? shown(why, kShownPathBytes * 2) : "no reason given");
        return v;
    }
    auto version = reinterpret_cast<const char* (*)()>(dlsym(lib, "getVersionString"));
    const char* answer = version ? version() : nullptr;
    v.versionString = answer ? answer : "";
    v.versionLine = Resources::getAddVersionInfo();
    if (!version) {
        v.problem = fmt::format("the library {} has no entry point getVersionString.", path);
    } else if (v.versionString != kPlatformVersion) {
        v.problem = fmt::format("the library {} is built for version {}; expected \"{}\".", path,
                                inQuotes(v.versionString), kPlatformVersion);
    }
    dlclose(lib);
    return v;
}

Library::Library(const std::string& file, bool withHandler) : path_(shownPath(file)) {
    const std::string& path = path_;
    lib_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib_) {
        const char* why = dlerror();
        throw InputError(fmt::format("the library {} cannot be loaded ({}).", path,
                                     why ? shown(why, kShownPathBytes * 2) : "no reason given"));
    }
    noteInput(file);
    auto version = reinterpret_cast<const char* (*)()>(dlsym(lib_, "getVersionString"));
    auto create = reinterpret_cast<BaseExternHdl* (*)(BaseExternHdl*)>(dlsym(lib_, "newExternHdl"));
    const char* missing = !version ? "getVersionString" : !create ? "newExternHdl" : nullptr;
    const char* answer = version ? version() : nullptr;
    std::string problem;
    if (missing) {
        problem = fmt::format("the library {} has no entry point {}.", path, missing);
    } else if (!answer || std::strcmp(answer, kPlatformVersion) != 0) {
        problem = fmt::format("the library {} is built for version {}; expected \"{}\".", path,
                              inQuotes(answer ? answer : ""), kPlatformVersion);
    }
    versionLine_ = Resources::getAddVersionInfo();
    if (problem.empty() && withHandler) {
        handler_ = create(nullptr);
        if (!handler_)
            problem = fmt::format("the library {} created no handler.", path);
    }
    if (!problem.empty()) {
        dlclose(lib_);
        throw InputError(problem);
    }
}

Library::~Library() {
    delete handler_;
    // Answer objects are of the library's classes: answer or drop them before it goes.
    Manager::dispatch();
    Manager::discardPending();
    dlclose(lib_);
}

BaseExternHdl& Library::handler() {
    if (!handler_) {
        throw InputError(fmt::format("the library {} was loaded without a handler.", path_));
    }
    return *handler_;
}

int Library::findFunction(const std::string& name) {
    return handler().getFuncNum(name.c_str());
}

std::vector<std::string> Library::functionNames() {
    BaseExternHdl& hdl = handler();
    std::vector<std::string> known;
    for (PVSSulong i = 0; i < hdl.getFunctionCount(); ++i) {
        const FunctionListRec* rec = hdl.getFunction(i);
        if (rec && rec->name)
            known.emplace_back(rec->name);
    }
    return known;
}

std::string Library::unknownFunction(const std::string& name) {
    const std::vector<std::string> known = functionNames();
    const std::string nearest = didYouMean(name, known);
    return fmt::format("unknown function {}{}; expected one of {}.", inQuotes(name),
                       nearest.empty() ? "" : " (did you mean " + nearest + "?)",
                       fmt::join(known, ", "));
}

PVSSulong Library::functionRow(const std::string& name) {
    const int row = findFunction(name);
    if (row >= 0)
        return static_cast<PVSSulong>(row);
    throw InputError(unknownFunction(name));
}

ArgumentList* Library::keptList(std::size_t n) {
    if (n == 0 || n > kMostKeptArguments)
        return nullptr;
    if (lists_.size() < n)
        lists_.resize(n);
    std::unique_ptr<ArgumentList>& kept = lists_[n - 1];
    if (!kept) {
        kept = std::make_unique<ArgumentList>();
        for (std::size_t i = 0; i < n; ++i) {
            auto* item = new ArgumentList::Item;
            kept->list.append(item);
            kept->items.push_back(item);
        }
    }
    return kept->inUse ? nullptr : kept.get();
}

std::unique_ptr<const Variable> Library::call(PVSSulong row, Args&& args) {
    // A batch calls with lists made once: their expressions and the list's storage are kept,
    // and only the values change. A call made while another is not over makes its own list.
    std::optional<ExprList> own;
    ExprList* list = nullptr;
    ArgumentList* kept = keptList(args.size());
    // The arguments go when the call is over, as an own list's do.
    struct Release {
        ArgumentList* kept;
        ~Release() {
            if (!kept)
                return;
            for (ArgumentList::Item* item : kept->items)
                item->clear();
            kept->inUse = false;
        }
    } const release{kept};
    if (kept) {
        kept->inUse = true;
        for (std::size_t i = 0; i < args.size(); ++i)
            kept->items[i]->set(std::move(args[i]));
        list = &kept->list;
    } else if (!args.empty()) {
        own.emplace();
        for (auto& arg : args)
            own->append(new ConstExpr(arg.release()));
        list = &*own;
    }
    args.clear();
    ExecuteParamRec param;
    param.funcNum = row;
    param.args = list;
    param.thread = &thread_;
    std::unique_ptr<const Variable> result(handler().execute(param));
    // Most calls request nothing; an empty queue needs no dispatch step.
    if (Manager::pendingAnswers() != 0)
        Manager::dispatch();
    // Only what the library left in the buffers needs a flush; most calls leave nothing.
    if (__fpending(stdout) != 0)
        std::fflush(stdout);
    if (__fpending(stderr) != 0)
        std::fflush(stderr);
    return result;
}

}  // namespace host
