// The built extension loaded as the platform loads it, for tests: dlopen, the two entry points,
// one handler, and everything closed again in the right order.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <BaseExternHdl.hxx>

#include <memory>
#include <string>

namespace test {

class LoadedExtension {
  public:
    using VersionFn = const char* (*)();
    using CreateFn = BaseExternHdl* (*)(BaseExternHdl*);

    // Loads the library at path and looks up both entry points; no handler is made yet.
    explicit LoadedExtension(const char* path) : lib_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
        if (!lib_) {
            const char* why = dlerror();
            error_ = why ? why : "dlopen failed";
            return;
        }
        version_ = reinterpret_cast<VersionFn>(dlsym(lib_, "getVersionString"));
        create_ = reinterpret_cast<CreateFn>(dlsym(lib_, "newExternHdl"));
    }

    LoadedExtension(const LoadedExtension&) = delete;
    LoadedExtension& operator=(const LoadedExtension&) = delete;

    // The handler's code lives in the library, so it goes before the library is closed.
    ~LoadedExtension() {
        hdl_.reset();
        if (lib_)
            dlclose(lib_);
    }

    bool loaded() const { return lib_ != nullptr; }
    // Why the library did not load; empty when it did.
    const std::string& error() const { return error_; }

    // The entry points; null when the library lacks one (or did not load).
    VersionFn versionString() const { return version_; }
    CreateFn newExternHdl() const { return create_; }

    // Creates the handler as the platform does, with no next handler, and keeps it until the
    // library is closed. What newExternHdl wrote to standard output is in createdOutput().
    // Null when there is no newExternHdl.
    BaseExternHdl* createHandler() {
        if (!create_)
            return nullptr;
        testing::internal::CaptureStdout();
        hdl_.reset(create_(nullptr));
        createdOutput_ = testing::internal::GetCapturedStdout();
        return hdl_.get();
    }

    BaseExternHdl* handler() const { return hdl_.get(); }
    const std::string& createdOutput() const { return createdOutput_; }

    // The handler's table row of the function called name; -1 without such a row or handler.
    int row(const char* name) const { return hdl_ ? hdl_->getFuncNum(name) : -1; }

  private:
    void* lib_;
    std::string error_;
    VersionFn version_ = nullptr;
    CreateFn create_ = nullptr;
    std::unique_ptr<BaseExternHdl> hdl_;
    std::string createdOutput_;
};

}  // namespace test
