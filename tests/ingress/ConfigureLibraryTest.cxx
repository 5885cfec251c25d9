// One configure call through the built extension, loaded as the platform loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <BaseExternHdl.hxx>

#include <memory>

#include "tests/ingress/IngressTestSupport.hxx"

namespace {

// Runs the worked ALICE example through the shared library: loads it, creates the handler, looks
// the function up by name and compares the returned bytes as hex text.
TEST(ConfigureLibrary, WorkedExampleThroughTheLoadedExtension) {
    void* lib = dlopen(TARVO_EXTENSION_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto create = reinterpret_cast<BaseExternHdl* (*)(BaseExternHdl*)>(dlsym(lib, "newExternHdl"));
    ASSERT_NE(create, nullptr);

    testing::internal::CaptureStdout();
    std::unique_ptr<BaseExternHdl> hdl(create(nullptr));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(hdl, nullptr);
    const int row = hdl->getFuncNum("oxTarvoExt_makeConfigureSequence");
    ASSERT_GE(row, 0);

    test::Call call(static_cast<PVSSulong>(row), ingress_test::workedArguments("ALICE", true));
    testing::internal::CaptureStderr();
    std::unique_ptr<const Variable> r(hdl->execute(call.param));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(test::hexOf(r.get()), ingress_test::kWorkedAliceExample);

    // The handler was created by the library and its code lives there, so the result and the
    // handler must be destroyed before dlclose can unload it.
    r.reset();
    hdl.reset();
    dlclose(lib);
}

}  // namespace
