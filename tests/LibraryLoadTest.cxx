// Loads the built extension as the platform does and checks what loading and the entry
// points do.
#include <gtest/gtest.h>
#include <BaseExternHdl.hxx>
#include <Resources.hxx>

#include <regex>
#include <string>

#include "tests/LoadedExtension.hxx"

namespace {

// Follows one library from loading through its version string to its function table, with ext
// holding the library and the handler until the test ends. Output is checked in two separate
// spans: loading alone must print nothing, and creating the handler prints the greeting. Checks
// that later steps depend on are ASSERTs, so a null entry point or handler ends the test instead
// of being used.
TEST(LibraryLoad, LoadRegistersVersionLineAndEntryPointsServeTheTable) {
    testing::internal::CaptureStdout();
    test::LoadedExtension ext(TARVO_EXTENSION_PATH);
    const std::string atLoad = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ext.loaded()) << ext.error();
    EXPECT_EQ(atLoad, "");
    EXPECT_TRUE(std::regex_match(
        Resources::getAddVersionInfo(),
        std::regex(R"(3\.8  SP1 linked at [A-Z][a-z]{2} [ 0-9]\d \d{4} \d{2}:\d{2}:\d{2})")))
        << Resources::getAddVersionInfo();

    ASSERT_NE(ext.versionString(), nullptr);
    ASSERT_NE(ext.newExternHdl(), nullptr);
    EXPECT_STREQ(ext.versionString()(), "308000.320");

    // createHandler captures standard output itself, and googletest allows one capture at a time,
    // so the one around loading has to be closed by now.
    BaseExternHdl* hdl = ext.createHandler();
    EXPECT_EQ(ext.createdOutput(), "oxTarvoExt ctrl extensions loaded\n");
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
        // The row's index is the function's number, so the order of rows counts:
        // oxTarvoExt_makeStopSequence must be 5.
        EXPECT_EQ(hdl->getFuncNum(rows[i].name), static_cast<int>(i));
    }
}

}  // namespace
