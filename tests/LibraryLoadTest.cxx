// Loads the built extension as the platform does and checks what loading and the entry
// points do.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <BaseExternHdl.hxx>
#include <Resources.hxx>

#include <cstring>
#include <regex>

namespace {

TEST(LibraryLoad, LoadRegistersVersionLineAndEntryPointsServeTheTable) {
    testing::internal::CaptureStdout();
    void* lib = dlopen(TARVO_EXTENSION_PATH, RTLD_NOW | RTLD_LOCAL);
    const std::string atLoad = testing::internal::GetCapturedStdout();
    ASSERT_NE(lib, nullptr) << dlerror();
    EXPECT_EQ(atLoad, "");
    EXPECT_TRUE(std::regex_match(
        Resources::getAddVersionInfo(),
        std::regex(R"(3\.8  SP1 linked at [A-Z][a-z]{2} [ 0-9]\d \d{4} \d{2}:\d{2}:\d{2})")))
        << Resources::getAddVersionInfo();

    auto version = reinterpret_cast<const char* (*)()>(dlsym(lib, "getVersionString"));
    auto create = reinterpret_cast<BaseExternHdl* (*)(BaseExternHdl*)>(dlsym(lib, "newExternHdl"));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(create, nullptr);
    EXPECT_STREQ(version(), "308000.320");

    testing::internal::CaptureStdout();
    BaseExternHdl* hdl = create(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "oxTarvoExt ctrl extensions loaded\n");
    ASSERT_NE(hdl, nullptr);

    struct Row {
        const char* name;
        VariableType retType;
        const char* params;
    } rows[] = {
        {"oxTarvoExt_init", INTEGER_VAR, "()"},
        {"oxTarvoExt_unpackIngressStatus", NO_VAR, "(TextVar dpe)"},
        {"oxTarvoExt_makeConfigureSequence", DYNCHAR_VAR,
         "(DynVar tab, DynVar enbtab, DynVar masktab, string mode)"},
        {"oxTarvoExt_makeResetSequence", DYNCHAR_VAR, "(DynVar tab, DynVar promData)"},
        {"oxTarvoExt_makeStartSequence", DYNCHAR_VAR, "(IntegerVar regin)"},
        {"oxTarvoExt_makeStopSequence", DYNCHAR_VAR, "(IntegerVar regin)"},
    };
    ASSERT_EQ(hdl->getFunctionCount(), 6u);
    for (PVSSulong i = 0; i < 6; ++i) {
        SCOPED_TRACE(rows[i].name);
        const FunctionListRec* rec = hdl->getFunction(i);
        ASSERT_NE(rec, nullptr);
        EXPECT_STREQ(rec->name, rows[i].name);
        EXPECT_EQ(rec->retType, rows[i].retType);
        EXPECT_STREQ(rec->paramList, rows[i].params);
        EXPECT_FALSE(rec->threadCallPossible);
        EXPECT_EQ(hdl->getFuncNum(rows[i].name), static_cast<int>(i));
    }
    delete hdl;
    dlclose(lib);
}

}  // namespace
