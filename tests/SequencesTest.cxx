// Register-write sequences, dispatch and the call counter, at the level of the members.
#include <gtest/gtest.h>
#include <CtrlThread.hxx>

#include <cstring>

#include "ext/oxTarvoExt.hxx"
#include "tests/TestSupport.hxx"

namespace {

using test::Call;
using test::hexOf;

// Calls the extension by row number through execute, as a CTRL script would, and also calls its
// sequence-building members directly, then compares the resulting bytes as hex text. A finished
// sequence is a two-byte record count followed by four bytes per record, register then value, each
// low byte first. The fixture obtains an extension object for each test, but the init counter
// outlives these objects, so its test measures from a starting count. These constants are the row
// numbers and must follow the order of the function table.
constexpr PVSSulong kInit = 0, kStatus = 1, kConfigure = 2, kReset = 3, kStart = 4, kStop = 5;

// GoogleTest builds a new fixture for each test, so tests do not share ext; the unique_ptr deletes
// the object when the test ends.
class Sequences : public ::testing::Test {
  protected:
    Sequences() {
        // The load line is printed during newExternHdl, so the capture has to surround that call;
        // the text is kept for the one test that checks it.
        testing::internal::CaptureStdout();
        ext.reset(static_cast<oxTarvoExt*>(newExternHdl(nullptr)));
        loadLine = testing::internal::GetCapturedStdout();
    }

    // Runs row funcNum with args through execute; returns the result's hex and what the call
    // wrote on standard error.
    std::pair<std::string, std::string> run(PVSSulong funcNum, std::vector<Variable*> args,
                                            bool withList = true) {
        // Has to outlive execute, because call.param only points at the argument list and the
        // thread held inside it.
        Call call(funcNum, std::move(args), withList);
        // Started after the call is built, so the text holds only what execute itself writes.
        testing::internal::CaptureStderr();
        // The caller owns the returned value; it is rendered by hexOf before r deletes it on
        // return.
        std::unique_ptr<const Variable> r(ext->execute(call.param));
        const std::string err = testing::internal::GetCapturedStderr();
        return {hexOf(r.get()), err};
    }

    std::unique_ptr<oxTarvoExt> ext;
    std::string loadLine;
};

TEST_F(Sequences, HandlerAnnouncesItselfAndListsSixFunctions) {
    EXPECT_EQ(loadLine, "oxTarvoExt ctrl extensions loaded\n");
    EXPECT_STREQ(getVersionString(), "308000.320");
    ASSERT_EQ(ext->getFunctionCount(), 6u);
    // Ties the table to the constants above: the stop function must be row 5, as kStop says.
    EXPECT_EQ(ext->getFuncNum("oxTarvoExt_makeStopSequence"), 5);
    EXPECT_EQ(ext->getFunction(2)->retType, DYNCHAR_VAR);
    EXPECT_EQ(ext->getFunction(1)->retType, NO_VAR);
}

// Both functions write one record for register 15. Start sets the bits 0x00C0: 0x0123 becomes
// 0x01E3, sent as E3 01. Stop clears the same bits: 0x03FF becomes 0x033F, sent as 3F 03.
TEST_F(Sequences, StartAndStopWorkedExamples) {
    struct Row {
        PVSSulong fn;
        // Signed like the CTRL integer; -1 keeps its low 16 bits, 0xFFFF, from which stop makes
        // 0xFF3F.
        std::int32_t regin;
        const char* expected;
    } rows[] = {
        {kStart, 0x0123, "01 00 0F 00 E3 01"},
        {kStop, 0x0123, "01 00 0F 00 23 01"},
        {kStart, 0x03FF, "01 00 0F 00 FF 03"},
        {kStop, 0x03FF, "01 00 0F 00 3F 03"},
        {kStart, 0, "01 00 0F 00 C0 00"},
        {kStart, 0x12345, "01 00 0F 00 C5 23"},  // bits 16-31 dropped
        {kStart, -1, "01 00 0F 00 FF FF"},
        {kStop, -1, "01 00 0F 00 3F FF"},
        {kStart, 0x00C0 | 0x0123, "01 00 0F 00 E3 01"},  // bits already set change nothing
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.regin);
        const auto [hex, err] = run(r.fn, {new IntegerVar(r.regin)});
        EXPECT_EQ(hex, r.expected);
        EXPECT_EQ(err, "");
    }
}

// The text 291 is decimal for 0x0123, and an AnyTypeVar is looked through to its content. An empty
// dynamic array counts as 0; stop is used there because start would turn the 0 into 0x00C0.
TEST_F(Sequences, StartArgumentIsConvertedAsAnInteger) {
    EXPECT_EQ(run(kStart, {new TextVar("291")}).first, "01 00 0F 00 E3 01");
    EXPECT_EQ(run(kStart, {test::any(new IntegerVar(0x0123))}).first, "01 00 0F 00 E3 01");
    EXPECT_EQ(run(kStop, {new DynVar()}).first, "01 00 0F 00 00 00");
}

// The accepted counts are one for start, stop and status, four for configure and two for reset. A
// missing list is treated like an empty one.
TEST_F(Sequences, WrongArgumentCountGivesEmptyArrayAndSilence) {
    struct Row {
        const char* what;
        PVSSulong fn;
        std::size_t nargs;
        bool withList;
        // An empty string means an array without even the two header bytes; status returns no
        // value at all, which hexOf shows as <null>.
        const char* expected;
    } rows[] = {
        {"start, no list", kStart, 0, false, ""},
        {"start, empty list", kStart, 0, true, ""},
        {"start, two", kStart, 2, true, ""},
        {"stop, two", kStop, 2, true, ""},
        {"configure, three", kConfigure, 3, true, ""},
        {"configure, five", kConfigure, 5, true, ""},
        {"reset, one", kReset, 1, true, ""},
        {"reset, three", kReset, 3, true, ""},
        {"status, two", kStatus, 2, true, "<null>"},
        {"status, none", kStatus, 0, false, "<null>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<Variable*> args;
        for (std::size_t i = 0; i < r.nargs; ++i)
            args.push_back(new IntegerVar(1));
        // Copying args copies only the pointers, and this one Call is the sole user of the values.
        const auto [hex, err] = run(r.fn, args, r.withList);
        EXPECT_EQ(hex, r.expected);
        EXPECT_EQ(err, "");
    }
}

TEST_F(Sequences, InitCountsEveryCallAndAnswersZero) {
    // The counter lives as long as the library; earlier tests in this process may have called.
    Call probe(kInit);
    // The helper run is not used here because hexOf renders an integer only as <not a dyn>, and
    // the test needs the type and value.
    testing::internal::CaptureStderr();
    std::unique_ptr<const Variable> r(ext->execute(probe.param));
    const std::string first = testing::internal::GetCapturedStderr();
    int base = 0;
    // sscanf returns 1 only if the number was read; without it base would stay 0 and the later
    // comparisons would mean nothing.
    ASSERT_EQ(std::sscanf(first.c_str(), "oxTarvoExt_init() entered. Count = %d", &base), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->isA(), INTEGER_VAR);
    EXPECT_EQ(static_cast<const IntegerVar*>(r.get())->getValue(), 0);
    // Odd rounds pass no argument list and even ones a list with one value; the count must rise by
    // one either way, from base + 1 to base + 10.
    for (int i = 1; i <= 10; ++i) {
        // Arguments are ignored, whatever their number.
        Call call(kInit, {new IntegerVar(i)}, i % 2 == 0);
        testing::internal::CaptureStderr();
        std::unique_ptr<const Variable> res(ext->execute(call.param));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "oxTarvoExt_init() entered. Count = " + std::to_string(base + i) + "\n");
        EXPECT_EQ(static_cast<const IntegerVar*>(res.get())->getValue(), 0);
    }
}

TEST_F(Sequences, ExecuteClearsTheCallersErrorsAndRefusesUnknownRows) {
    Call call(kStart, {new IntegerVar(0)});
    call.thread.appendLastError("earlier statement failed");
    std::unique_ptr<const Variable> r(ext->execute(call.param));
    EXPECT_TRUE(call.thread.getLastErrors().empty());

    // A row the table does not have is refused with one line and touches nothing else,
    // not even the caller's errors.
    Call bad(6);
    bad.thread.appendLastError("earlier statement failed");
    testing::internal::CaptureStderr();
    std::unique_ptr<const Variable> none(ext->execute(bad.param));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "oxTarvoExt::execute(): Unknown function number=6\n");
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(bad.thread.getLastErrors(), std::vector<std::string>{"earlier statement failed"});
}

// Record bytes by example: register 24 is 18 00, and the value 0x8001 is 01 80.
TEST_F(Sequences, RecordsAndRegisterBlockDump) {
    DynVar dv(CHAR_VAR);
    ext->mailboxAppend(&dv, 24, 0x8001);
    EXPECT_EQ(hexOf(&dv), "18 00 01 80");

    const std::uint16_t words[2] = {0x1234, 0xABCD};
    // getDCCcpc numbers the words from 0, so the second word becomes a record for register 1.
    std::unique_ptr<DynVar> two(ext->getDCCcpc(words, 2));
    EXPECT_EQ(hexOf(two.get()), "02 00 00 00 34 12 01 00 CD AB");
    std::unique_ptr<DynVar> none(ext->getDCCcpc(words, 0));
    // Zero words still give a header with count 0, unlike a refused sequence, which has no bytes
    // at all.
    EXPECT_EQ(hexOf(none.get()), "00 00");

    l1map_t l1;
    std::memset(&l1, 0, sizeof l1);
    std::unique_ptr<DynVar> all(ext->getDCCcpc(&l1, tarvo::kEgressRegisters));
    // Two header bytes plus 4 * 32 record bytes; this holds only while kEgressRegisters is 32.
    ASSERT_EQ(all->getArrayLength(), 130u);
    std::string expected = "20 00";
    for (int n = 0; n < 32; ++n) {
        // Each piece is 12 characters and a terminator, so 16 is enough.
        char rec[16];
        std::snprintf(rec, sizeof rec, " %02X 00 00 00", n);
        expected += rec;
    }
    EXPECT_EQ(hexOf(all.get()), expected);
}

TEST_F(Sequences, HeaderCountsWholeRecordsAndRefusesMoreThan255) {
    auto* dv = new DynVar(CHAR_VAR);
    ext->mailboxAppend(dv, 1, 2);
    dv->append(new CharVar(0x77));  // a stray byte is not a record
    // Five bytes hold one whole record, so the count is 1; the stray byte is not removed and stays
    // at the end. The text argument is the name that starts an error line.
    std::unique_ptr<DynVar> done(ext->finishSequence(dv, "t()"));
    EXPECT_EQ(hexOf(done.get()), "01 00 01 00 02 00 77");

    auto* full = new DynVar(CHAR_VAR);
    for (int i = 0; i < 255; ++i)
        ext->mailboxAppend(full, 31, 0);
    done.reset(ext->finishSequence(full, "t()"));
    // 255 is the largest count accepted, giving 1022 bytes.
    EXPECT_EQ(done->getArrayLength(), 2u + 4u * 255u);
    EXPECT_EQ(hexOf(done.get()).substr(0, 5), "FF 00");

    auto* over = new DynVar(CHAR_VAR);
    for (int i = 0; i < 256; ++i)
        ext->mailboxAppend(over, 31, 0);
    testing::internal::CaptureStderr();
    done.reset(ext->finishSequence(over, "oxTarvoExt_makeConfigureSequence()"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "oxTarvoExt_makeConfigureSequence(): Too many records=256\n");
    // Refusal yields an empty array, not a shortened sequence.
    EXPECT_EQ(done->getArrayLength(), 0u);

    // The register-block dump has its own header and the same limit.
    const std::vector<std::uint16_t> image(256, 0x0102);
    done.reset(ext->getDCCcpc(image.data(), 255));
    EXPECT_EQ(done->getArrayLength(), 2u + 4u * 255u);
    EXPECT_EQ(hexOf(done.get()).substr(0, 5), "FF 00");
    testing::internal::CaptureStderr();
    done.reset(ext->getDCCcpc(image.data(), 256));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "oxTarvoExt::getDCCcpc(): Too many records=256\n");
    EXPECT_EQ(done->getArrayLength(), 0u);
}

}  // namespace
