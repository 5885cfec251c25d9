// One status request through the built extension, loaded as the platform loads it, answered
// by the stand-in's event manager.
#include <gtest/gtest.h>
#include <BaseExternHdl.hxx>
#include <DpStore.hxx>
#include <FloatVar.hxx>
#include <Manager.hxx>

#include <memory>

#include "tests/LoadedExtension.hxx"
#include "tests/TestSupport.hxx"

namespace {

TEST(StatusLibrary, RequestThroughTheLoadedExtensionIsAnsweredAtDispatch) {
    DpStore::instance().clear();
    ASSERT_TRUE(DpStore::instance().setValue("System1:Tarvo01.Ingress.Status", new FloatVar(2.5)));

    test::LoadedExtension ext(TARVO_EXTENSION_PATH);
    ASSERT_TRUE(ext.loaded()) << ext.error();
    ASSERT_NE(ext.newExternHdl(), nullptr);

    BaseExternHdl* hdl = ext.createHandler();
    ASSERT_NE(hdl, nullptr);
    const int row = ext.row("oxTarvoExt_unpackIngressStatus");
    ASSERT_GE(row, 0);

    test::Call call(static_cast<PVSSulong>(row), {new TextVar("System1:Tarvo01.Ingress.Status")});
    testing::internal::CaptureStderr();
    std::unique_ptr<const Variable> r(hdl->execute(call.param));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "oxTarvoExt_unpackIngressStatus(): Unpack System1:Tarvo01.Ingress.Status\n"
              "dpGet() called\n");
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(Manager::pendingAnswers(), 1u) << "the extension queues in the shared event manager";

    // The answer object's class lives in the extension: answer it before unloading.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Manager::dispatch(), 1u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "OXTarvo_WaitForAnswer::callback() entered\nGot 2.500000\n");

    DpStore::instance().clear();
}

}  // namespace
