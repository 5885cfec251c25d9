// One reset call through the built extension, loaded as the platform loads it.
#include <gtest/gtest.h>
#include <BaseExternHdl.hxx>

#include <memory>

#include "tests/LoadedExtension.hxx"
#include "tests/egress/EgressTestData.hxx"

namespace {

// Finds the reset function by name in the loaded library, calls it with the worked settings and
// PROM bytes, and compares the dump with the text the in-process reset test also expects.
TEST(ResetLibrary, WorkedExampleThroughTheLoadedExtension) {
    test::LoadedExtension ext(TARVO_EXTENSION_PATH);
    ASSERT_TRUE(ext.loaded()) << ext.error();
    ASSERT_NE(ext.newExternHdl(), nullptr);

    BaseExternHdl* hdl = ext.createHandler();
    ASSERT_NE(hdl, nullptr);
    const int row = ext.row("oxTarvoExt_makeResetSequence");
    // A negative row would turn into a huge number in the unsigned cast below.
    ASSERT_GE(row, 0);

    test::Call call(static_cast<PVSSulong>(row),
                    {egress_test::settingsTable(egress_test::kWorkedSettings),
                     test::bytes(egress_test::kWorkedProm)});
    testing::internal::CaptureStderr();
    std::unique_ptr<const Variable> r(hdl->execute(call.param));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(test::hexOf(r.get()), egress_test::kWorkedResult);
}

}  // namespace
