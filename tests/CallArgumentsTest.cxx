// Arguments are assigned to their locals as they are evaluated: a later argument's evaluation
// that changes, replaces or reuses an earlier argument's value does not reach the sequence.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/TestSupport.hxx"
#include "tests/egress/EgressTestData.hxx"
#include "tests/ingress/IngressFixture.hxx"

namespace {

constexpr PVSSulong kConfigure = 2;
constexpr PVSSulong kReset = 3;

// An argument expression whose evaluation may do something else first, as a CTRL expression
// with a side effect can, and which may hand out one value object shared by all arguments (an
// evaluator that keeps one result per thread), overwritten by each evaluation.
class TestExpr : public CtrlExpr {
  public:
    TestExpr(Variable* value, AnyTypeVar* shared, std::string& log, char name)
        : value(value), shared_(shared), log_(log), name_(name) {}

    const Variable* evaluate(CtrlThread*) const override {
        log_ += name_;
        if (sideEffect)
            sideEffect();
        if (!shared_)
            return value.get();
        *shared_ = *value;
        return shared_;
    }

    std::unique_ptr<Variable> value;
    std::function<void()> sideEffect;

  private:
    AnyTypeVar* shared_;
    std::string& log_;
    char name_;
};

// One call of funcNum with the given argument values, each in a TestExpr.
struct TestCall {
    ExprList list;
    CtrlThread thread;
    ExecuteParamRec param;
    std::vector<TestExpr*> exprs;
    AnyTypeVar shared;
    std::string log;

    TestCall(PVSSulong funcNum, const std::vector<Variable*>& values, bool shareOneValue) {
        char name = '1';
        for (Variable* v : values) {
            auto* e = new TestExpr(v, shareOneValue ? &shared : nullptr, log, name++);
            exprs.push_back(e);
            list.append(e);
        }
        param.funcNum = funcNum;
        param.args = &list;
        param.thread = &thread;
    }
};

// The channel table of the issue's example: zero suppression on, so C = 0x0004.
std::vector<Variable*> configureArgs() {
    return {test::table({test::settingsRow(".Ingress.Settings.ZeroSuppress", "TRUE")}),
            test::table({ingress_test::enableRow(".0_3", true)}),
            test::table({ingress_test::maskRow({"2 4 1a 5"})}), new TextVar("")};
}

std::vector<Variable*> resetArgs() {
    return {egress_test::settingsTable(egress_test::kWorkedSettings),
            test::bytes(egress_test::kWorkedProm)};
}

DynVar& dynOf(TestExpr* e) {
    return *static_cast<DynVar*>(e->value.get());
}

class CallArguments : public ingress_test::IngressTest {
  protected:
    std::string run(TestCall& call) {
        std::unique_ptr<const Variable> r(ext->execute(call.param));
        return test::hexOf(r.get());
    }
};

TEST_F(CallArguments, LaterEvaluationsDoNotReachEarlierArguments) {
    using Mutate = std::function<void(TestCall&)>;
    struct Row {
        const char* what;
        PVSSulong fn;
        std::size_t during;  // the argument whose evaluation runs the side effect
        Mutate mutate;
    } rows[] = {
        // The issue's example: the settings table emptied by the enable table's evaluation.
        {"configure: the second empties the first", kConfigure, 1,
         [](TestCall& c) { dynOf(c.exprs[0]).clear(); }},
        {"configure: the fourth empties the enable table", kConfigure, 3,
         [](TestCall& c) { dynOf(c.exprs[1]).clear(); }},
        {"configure: the third grows the settings table", kConfigure, 2,
         [](TestCall& c) {
             for (int i = 0; i < 500; ++i)
                 dynOf(c.exprs[0]).append(test::settingsRow(".Ingress.Settings.Alice", "TRUE"));
         }},
        {"configure: the fourth deletes the mask table", kConfigure, 3,
         [](TestCall& c) { c.exprs[2]->value.reset(new TextVar("gone")); }},
        {"configure: the second deletes the first", kConfigure, 1,
         [](TestCall& c) { c.exprs[0]->value.reset(new IntegerVar(0)); }},
        {"reset: the second empties the settings table", kReset, 1,
         [](TestCall& c) { dynOf(c.exprs[0]).clear(); }},
        {"reset: the second deletes the settings table", kReset, 1,
         [](TestCall& c) { c.exprs[0]->value.reset(new DynVar(NOTYPE_VAR)); }},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto args = r.fn == kConfigure ? configureArgs : resetArgs;
        TestCall plain(r.fn, args(), false);
        const std::string want = run(plain);

        TestCall call(r.fn, args(), false);
        call.exprs[r.during]->sideEffect = [&call, &r] { r.mutate(call); };
        EXPECT_EQ(run(call), want);
        EXPECT_EQ(call.log, plain.log) << "each argument once, in call order";

        // The side effect changes what the same call gives when it runs first, so the
        // comparison above would see an argument read after it.
        TestCall changed(r.fn, args(), false);
        r.mutate(changed);
        EXPECT_NE(run(changed), want);
    }
}

TEST_F(CallArguments, IssueExampleKeepsTheBroadcastAndChannelWords) {
    TestCall call(kConfigure, configureArgs(), false);
    call.exprs[1]->sideEffect = [&call] { dynOf(call.exprs[0]).clear(); };
    std::unique_ptr<const Variable> r(ext->execute(call.param));
    const std::vector<ingress_test::Record> recs = ingress_test::recordsOf(r.get());
    ASSERT_EQ(recs.size(), 34u);
    // "05 00" and "04 00": the table's zero suppression is in both words; read after the
    // table was emptied they would be "01 00" and "00 00".
    EXPECT_EQ(ingress_test::hexOfRecords(recs, 4, 1), ingress_test::rec(31, 0x0005));
    EXPECT_EQ(ingress_test::hexOfRecords(recs, 6, 1), ingress_test::rec(31, 0x0004));
}

TEST_F(CallArguments, OneValueObjectReusedByEveryEvaluation) {
    for (PVSSulong fn : {kConfigure, kReset}) {
        SCOPED_TRACE(fn);
        auto args = fn == kConfigure ? configureArgs : resetArgs;
        TestCall plain(fn, args(), false);
        TestCall shared(fn, args(), true);
        EXPECT_EQ(run(shared), run(plain));
    }
    // The worked examples, byte for byte, through one shared value.
    TestCall configure(kConfigure, ingress_test::workedArguments("ALICE", true), true);
    EXPECT_EQ(run(configure), ingress_test::kWorkedAliceExample);
    TestCall reset(kReset, resetArgs(), true);
    EXPECT_EQ(run(reset), egress_test::kWorkedResult);
}

}  // namespace
