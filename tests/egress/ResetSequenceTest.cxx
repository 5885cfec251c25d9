// The reset sequence: argument count, PROM checks, the PROM copy and the 32-register dump.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ext/oxTarvoExt.hxx"
#include "tests/HeapInUse.hxx"
#include "tests/egress/EgressTestData.hxx"

namespace {

using egress_test::dumpHex;
using egress_test::settingsTable;
using test::hexOf;

constexpr PVSSulong kReset = 3;

using Regs = std::array<std::uint16_t, 32>;

// A PROM array of 36 elements, element k + 1 made from byte k.
DynVar* promOf(const std::vector<int>& bytes, const std::function<Variable*(int)>& element) {
    auto* dv = new DynVar(NOTYPE_VAR);
    for (int b : bytes)
        dv->append(element(b));
    return dv;
}

Variable* asChar(int b) {
    return new CharVar(static_cast<std::uint8_t>(b));
}

// The registers of a board whose PROM bytes are all 255: no sign extension, and nothing of
// the unused PROM bytes or of bits 2-7 of byte 35 reaches a register.
Regs allFFRegs() {
    Regs regs{};
    for (unsigned r : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 29u, 30u})
        regs[r] = 0xFFFF;
    for (unsigned r : {10u, 12u, 22u, 23u})
        regs[r] = 0x00FF;
    regs[15] = 0x0030;
    return regs;
}

class ResetSequence : public ::testing::Test {
  protected:
    ResetSequence() {
        testing::internal::CaptureStdout();
        ext.reset(static_cast<oxTarvoExt*>(newExternHdl(nullptr)));
        testing::internal::GetCapturedStdout();
    }

    struct Result {
        std::string hex;
        std::string err;
        VariableType type;
    };

    // Runs the reset call with args through execute.
    Result run(std::vector<Variable*> args, bool withList = true) {
        test::Call call(kReset, std::move(args), withList);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        std::unique_ptr<const Variable> r(ext->execute(call.param));
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        return {hexOf(r.get()), out + err, r ? r->isA() : NO_VAR};
    }

    std::unique_ptr<oxTarvoExt> ext;
};

TEST_F(ResetSequence, WorkedExample) {
    const Result r =
        run({settingsTable(egress_test::kWorkedSettings), test::bytes(egress_test::kWorkedProm)});
    EXPECT_EQ(r.hex, egress_test::kWorkedResult);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.type, DYNCHAR_VAR);
}

TEST_F(ResetSequence, PromFieldsAndSettingsMeetInOneImage) {
    std::vector<int> zeros(tarvo::kPromBytes, 0);
    const auto withByte35 = [&](int b) {
        std::vector<int> p = zeros;
        p[35] = b;
        return p;
    };
    const Regs none{};
    const Regs allFF = allFFRegs();

    const auto regs = [](Regs base, std::initializer_list<std::pair<unsigned, std::uint16_t>> set) {
        for (const auto& [r, v] : set)
            base[r] = v;
        return base;
    };
    struct Case {
        const char* what;
        std::vector<int> prom;
        bool allSettings;
        Regs expected;
    } cases[] = {
        // A blank board and an empty table: the zero image, all 32 registers in order.
        {"zero PROM, header-only table", zeros, false, none},
        {"all 255, header-only table", std::vector<int>(tarvo::kPromBytes, 0xFF), false, allFF},
        // The polarities: bit 0 of byte 35 to bit 4, bit 1 to bit 5, reserved bits nowhere.
        {"byte 35 = 3", withByte35(3), false, regs(none, {{15, 0x0030}})},
        {"byte 35 = 1", withByte35(1), false, regs(none, {{15, 0x0010}})},
        {"byte 35 = 2", withByte35(2), false, regs(none, {{15, 0x0020}})},
        {"byte 35 = 252", withByte35(252), false, none},
        // Settings and PROM write disjoint bits of register 15 and neither clears the other.
        {"byte 35 = 3, every setting", withByte35(3), true,
         regs(none, {{15, 1999 | 0x0030}, {18, 10}, {19, 17}})},
        {"byte 35 = 252, every setting", withByte35(252), true,
         regs(none, {{15, 1999}, {18, 10}, {19, 17}})},
        {"all 255, every setting", std::vector<int>(tarvo::kPromBytes, 0xFF), true,
         regs(allFF, {{15, 1999 | 0x0030}, {18, 10}, {19, 17}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DynVar* tab = settingsTable(c.allSettings ? egress_test::kAllSettings
                                                  : std::vector<egress_test::Setting>{});
        const Result r = run({tab, test::bytes(c.prom)});
        EXPECT_EQ(r.hex, dumpHex(c.expected));
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(ResetSequence, WrongPromLengthPrintsItAndGivesNoValue) {
    const auto ofLength = [](std::size_t n) { return std::vector<int>(n, 1); };
    struct Case {
        const char* what;
        std::function<DynVar*()> prom;
        const char* err;
    } cases[] = {
        // One short, none at all, one too many.
        {"35", [&] { return test::bytes(ofLength(35)); },
         "oxTarvoExt_makeResetSequence(): Wrong PROM data length=35\n"},
        {"0", [&] { return test::bytes({}); },
         "oxTarvoExt_makeResetSequence(): Wrong PROM data length=0\n"},
        {"37", [&] { return test::bytes(ofLength(37)); },
         "oxTarvoExt_makeResetSequence(): Wrong PROM data length=37\n"},
        // The length is judged before any element.
        {"35 with a text element",
         [&] {
             DynVar* p = test::bytes(ofLength(34));
             p->insertAsFirst(new TextVar("x"));
             return p;
         },
         "oxTarvoExt_makeResetSequence(): Wrong PROM data length=35\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = run({settingsTable(egress_test::kAllSettings), c.prom()});
        EXPECT_EQ(r.hex, "<null>");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(ResetSequence, PromElementThatIsNoByteIsRefusedWithItsPosition) {
    struct Case {
        const char* what;
        int position;  // counted from 1
        std::function<Variable*()> element;
    } cases[] = {
        // Each of these would otherwise be truncated or reinterpreted into some byte.
        {"text at 1", 1, [] { return new TextVar("1"); }},
        {"integer 256 at 36", 36, [] { return new IntegerVar(256); }},
        {"integer -1 at 17", 17, [] { return new IntegerVar(-1); }},
        {"nested dyn at 2", 2, [] { return test::bytes({1}); }},
        {"bit at 9", 9, [] { return new BitVar(true); }},
        {"anytype of a text at 30", 30, [] { return test::any(new TextVar("A")); }},
        {"empty anytype at 35", 35, [] { return new AnyTypeVar(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int k = 0;
        DynVar* prom = promOf(egress_test::kWorkedProm,
                              [&](int b) { return ++k == c.position ? c.element() : asChar(b); });
        const Result r = run({settingsTable(egress_test::kWorkedSettings), prom});
        EXPECT_EQ(r.hex, "<null>");
        EXPECT_EQ(r.err, "oxTarvoExt_makeResetSequence(): Wrong PROM data at element " +
                             std::to_string(c.position) + "\n");
    }
}

TEST_F(ResetSequence, PromBytesMayArriveAsIntegersOrInsideAnytypes) {
    struct Case {
        const char* what;
        std::function<Variable*(int)> element;
    } cases[] = {
        // Integers 0 to 255 stand for their byte; wrappers are looked through.
        {"integers", [](int b) { return new IntegerVar(b); }},
        {"anytype chars", [](int b) { return test::any(asChar(b)); }},
        {"anytype integers", [](int b) { return test::any(new IntegerVar(b)); }},
        {"chars and integers mixed",
         [](int b) { return b % 2 ? asChar(b) : static_cast<Variable*>(new IntegerVar(b)); }},
    };
    // Both ends of the byte range: 0 as the first destination MAC byte, 255 everywhere else.
    std::vector<int> edges(tarvo::kPromBytes, 255);
    edges[8] = 0;
    Regs edgeRegs = allFFRegs();
    edgeRegs[0] = 0xFF00;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result worked = run({settingsTable(egress_test::kWorkedSettings),
                                   promOf(egress_test::kWorkedProm, c.element)});
        EXPECT_EQ(worked.hex, egress_test::kWorkedResult);
        EXPECT_EQ(worked.err, "");
        const Result edge = run({settingsTable({}), promOf(edges, c.element)});
        EXPECT_EQ(edge.hex, dumpHex(edgeRegs));
        EXPECT_EQ(edge.err, "");
    }
}

TEST_F(ResetSequence, WrongArgumentCountGivesEmptyArrayAndSilence) {
    struct Case {
        const char* what;
        std::size_t nargs;
        bool withList;
    } cases[] = {
        // Any count but two, and a call without an argument list, build nothing.
        {"no list", 0, false},
        {"none", 0, true},
        {"one", 1, true},
        {"three", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Variable*> args;
        if (c.nargs > 0)
            args.push_back(settingsTable(egress_test::kAllSettings));
        if (c.nargs > 1)
            args.push_back(test::bytes(egress_test::kWorkedProm));
        if (c.nargs > 2)
            args.push_back(test::bytes(egress_test::kWorkedProm));
        const Result r = run(std::move(args), c.withList);
        EXPECT_EQ(r.hex, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.type, DYNNOTYPE_VAR);
    }
}

// A call keeps nothing: with a 16 MB element path in a settings row (and in the channel and
// enable tables of a configure call), the thread's heap is where it was once the call's
// arguments and result are gone. Buffers kept from call to call would hold twice the path.
TEST_F(ResetSequence, LongElementPathLeavesTheHeapAsItWas) {
    if (!test::kHeapCounted)
        GTEST_SKIP() << "mallinfo2 does not see the sanitizer's allocator";
    const std::string path = std::string(std::size_t{16} << 20, 'x');
    struct Row {
        const char* what;
        std::function<std::string()> call;
        const char* expect;  // a record the call's result holds
    } rows[] = {
        {"reset",
         [&] {
             test::Call c(kReset, {settingsTable({{(path + ".MepEventCount").c_str(), "4", "%hu"}}),
                                   test::bytes(egress_test::kWorkedProm)});
             std::unique_ptr<const Variable> r(ext->execute(c.param));
             return hexOf(r.get());
         },
         "12 00 04 00"},
        {"configure",
         [&] {
             test::Call c(
                 2,
                 {test::table({test::settingsRow(path + ".ZeroSuppress", "TRUE")}),
                  test::table({test::row({test::dpe(".0_3" + path), test::any(new BitVar(true))})}),
                  test::table({}), new TextVar("")});
             std::unique_ptr<const Variable> r(ext->execute(c.param));
             return hexOf(r.get());
         },
         "1F 00 04 00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Less than 1 MB may stay: what the stand-in keeps of the values for reuse.
        const std::size_t before = test::heapInUse();
        const std::string hex = r.call();
        const std::size_t after = test::heapInUse();
        EXPECT_NE(hex.find(r.expect), std::string::npos);
        EXPECT_LT(after, before + (std::size_t{1} << 20))
            << "before " << before << " after " << after;
    }
}

}  // namespace
