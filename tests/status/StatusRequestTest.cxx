// The status request and its answer callback, at the level of the extension's members, with
// the stand-in's datapoint store and event manager behind them.
#include <gtest/gtest.h>
#include <AnswerGroup.hxx>
#include <DpMsgAnswer.hxx>
#include <DpStore.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <Manager.hxx>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ext/oxTarvoExt.hxx"
#include "tests/TestSupport.hxx"

namespace {

// Number of the status function in the extension's function table, passed as the call's function
// number. It has to follow the table if entries are moved.
constexpr PVSSulong kStatus = 1;
constexpr const char* kName = "System1:Tarvo01.Ingress.Status";
// The callback writes this line for every answer, even one without a value. It is a plain char
// pointer, so one side of each "+" must be a std::string for the texts to be joined.
constexpr const char* kEntered = "OXTarvo_WaitForAnswer::callback() entered\n";

std::string unpackLine(const std::string& name) {
    return "oxTarvoExt_unpackIngressStatus(): Unpack " + name + "\n";
}

// Creates the handler directly and drives it in two steps, as a script call would: call() runs
// execute, which may queue a request, and dispatch() delivers the answer. Each step captures
// standard error for itself, so a line written too early or too late lands in the wrong half.
class StatusRequest : public ::testing::Test {
  protected:
    StatusRequest() {
        DpStore::instance().clear();
        // Catches whatever creating the handler prints on standard output and drops it, to keep it
        // out of the test's own output.
        testing::internal::CaptureStdout();
        // newExternHdl returns the base type; the cast relies on the object being an oxTarvoExt.
        // The fixture owns it from here on.
        ext.reset(static_cast<oxTarvoExt*>(newExternHdl(nullptr)));
        testing::internal::GetCapturedStdout();
    }
    ~StatusRequest() override { DpStore::instance().clear(); }

    struct Outcome {
        bool noValue;
        std::string err;
    };

    // Runs the status call with args through execute.
    Outcome call(std::vector<Variable*> args, bool withList = true) {
        test::Call c(kStatus, std::move(args), withList);
        testing::internal::CaptureStderr();
        std::unique_ptr<const Variable> r(ext->execute(c.param));
        // The text is fetched after execute has returned. Every capture has to be ended this way
        // before the next begins, since the test framework allows one capture of standard error at
        // a time.
        return {r == nullptr, testing::internal::GetCapturedStderr()};
    }

    // Runs the event manager's dispatch step; what it delivered and what was written.
    std::pair<std::size_t, std::string> dispatch() {
        testing::internal::CaptureStderr();
        const std::size_t n = Manager::dispatch();
        return {n, testing::internal::GetCapturedStderr()};
    }

    std::unique_ptr<oxTarvoExt> ext;
};

// The element is defined and has a value, so a call that ignored the count and used the first
// argument would succeed and be noticed in the log and the queue.
TEST_F(StatusRequest, WrongArgumentCountGivesNoValueAndSilence) {
    ASSERT_TRUE(DpStore::instance().setValue(kName, new FloatVar(2.5)));
    struct Row {
        std::vector<Variable*> args;
        bool withList;
        const char* guards;
    } rows[] = {
        {{}, true, "an empty argument list"},
        {{new TextVar(kName), new TextVar(kName)},
         true,
         "two arguments, the first a known name: still refused"},
        {{new TextVar(kName)}, false, "no argument list at all"},
    };
    // The rows are not const because each argument vector is moved into the call, which takes over
    // the values; a row can thus be run once.
    for (auto& r : rows) {
        SCOPED_TRACE(r.guards);
        const Outcome out = call(std::move(r.args), r.withList);
        EXPECT_TRUE(out.noValue);
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(Manager::pendingAnswers(), 0u);
    }
}

// A different element is defined, so the store isn't empty and a loose match would have something
// to find. The exact comparison also shows that the name is printed character by character, "%s
// %n" included.
TEST_F(StatusRequest, UnresolvedNameIsLoggedAndNotRequested) {
    ASSERT_TRUE(DpStore::instance().setValue(kName, new FloatVar(2.5)));
    struct Row {
        const char* name;
        const char* guards;
    } rows[] = {
        {"System1:Tarvo01.Ingress.Missing", "an element that was never defined"},
        {"", "the empty name: logged empty, resolved like any other text"},
        {"A:B:C.Status", "a malformed name"},
        {"Tarvo01.Ingress.Status %s %n", "format directives in the name are only text"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string("\"") + r.name + "\" (" + r.guards + ")");
        const Outcome out = call({new TextVar(r.name)});
        EXPECT_TRUE(out.noValue);
        EXPECT_EQ(out.err, unpackLine(r.name) + "Unable to get dp ID from name\n");
        EXPECT_EQ(Manager::pendingAnswers(), 0u);
        EXPECT_EQ(dispatch(), std::make_pair(std::size_t{0}, std::string()));
    }
}

// None of the texts names an element, so every row ends at the failed resolution; the logged name
// is what shows the result of the conversion.
TEST_F(StatusRequest, ArgumentThatIsNoTextIsConvertedToOne) {
    struct Row {
        Variable* arg;
        const char* logged;
        const char* guards;
    } rows[] = {
        {new IntegerVar(12), "12", "an integer reads as its decimal text"},
        {test::any(new IntegerVar(12)), "12", "also inside an anytype"},
        {test::any(nullptr), "", "an empty anytype reads as the empty text"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.guards);
        const Outcome out = call({r.arg});
        EXPECT_TRUE(out.noValue);
        EXPECT_EQ(out.err, unpackLine(r.logged) + "Unable to get dp ID from name\n");
        EXPECT_EQ(Manager::pendingAnswers(), 0u);
    }
}

TEST_F(StatusRequest, ResolvedNameIsRequestedAndTheAnswerLoggedAtDispatch) {
    ASSERT_TRUE(DpStore::instance().setValue(kName, new FloatVar(2.5)));
    struct Row {
        Variable* arg;
        const char* logged;
        const char* guards;
    } rows[] = {
        {new TextVar(kName), kName, "the full name"},
        {new TextVar("Tarvo01.Ingress.Status"), "Tarvo01.Ingress.Status",
         "the same element without the default system part"},
        {test::any(new TextVar(kName)), kName, "an argument in an anytype is read as its text"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.guards);
        const Outcome out = call({r.arg});
        EXPECT_TRUE(out.noValue);
        // execute returns before there is an answer, so a script gets no value from the call and
        // the number appears only in the later dispatch.
        EXPECT_EQ(out.err, unpackLine(r.logged) + "dpGet() called\n")
            << "both lines at once, nothing of the answer yet";
        EXPECT_EQ(Manager::pendingAnswers(), 1u);
        EXPECT_EQ(dispatch(),
                  std::make_pair(std::size_t{1}, kEntered + std::string("Got 2.500000\n")));
        EXPECT_EQ(Manager::pendingAnswers(), 0u);
    }
}

// Sends each kind of value through the whole path of store, request and dispatch. A number is
// printed with six decimals after conversion to double: 2147483647 comes out exactly, where a
// single-precision float would give 2147483648.
TEST_F(StatusRequest, AnswerValueIsLoggedAsANumberOnlyWhenItIsOne) {
    struct Row {
        Variable* value;  // null: the element has no value
        // The text after the entry line. Empty means that the callback was entered but had no
        // value to report, which is different from a value that is not a number.
        const char* logged;
        const char* guards;
    } rows[] = {
        {new FloatVar(2.5), "Got 2.500000\n", "a float"},
        {new FloatVar(-0.125), "Got -0.125000\n", "a negative float"},
        {new IntegerVar(-7), "Got -7.000000\n", "an integer is converted, not reinterpreted"},
        {new IntegerVar(2147483647), "Got 2147483647.000000\n", "the largest integer"},
        {new CharVar(255), "Got 255.000000\n", "a char is an unsigned byte"},
        {new BitVar(true), "Got 1.000000\n", "a true bit"},
        {new BitVar(false), "Got 0.000000\n", "a false bit"},
        {new TextVar("2.5"), "Got a value that is not a number\n",
         "a text stays a text even when it reads as a number"},
        {test::bytes({1, 2}), "Got a value that is not a number\n", "a dynamic array"},
        {new DpIdentifierVar(DpIdentifier(1, 2, ".X")), "Got a value that is not a number\n",
         "an identifier"},
        {test::any(new FloatVar(1.5)), "Got 1.500000\n", "an anytype is looked through"},
        {test::any(test::any(new IntegerVar(3))), "Got 3.000000\n", "nested anytypes as well"},
        {test::any(new TextVar("x")), "Got a value that is not a number\n",
         "an anytype holding a text"},
        {new AnyTypeVar(), "", "an empty anytype carries no value"},
        {nullptr, "", "an element without a value"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.guards);
        // The element is the same in every row, so clearing makes sure that the rows with no value
        // don't find the one from the row before.
        DpStore::instance().clear();
        EXPECT_TRUE(DpStore::instance().setValue(kName, r.value));
        EXPECT_EQ(call({new TextVar(kName)}).err, unpackLine(kName) + "dpGet() called\n");
        EXPECT_EQ(dispatch(), std::make_pair(std::size_t{1}, kEntered + std::string(r.logged)));
    }
}

// An answer made of groups of items; an item without a number carries no value.
using AnswerShape = std::vector<std::vector<std::optional<double>>>;

void build(const AnswerShape& shape, DpMsgAnswer& answer) {
    for (const auto& items : shape) {
        auto* group = new AnswerGroup;
        for (const auto& item : items) {
            // The condition asks whether the optional holds a number, not whether the number is
            // zero, so 0.0 would still give an item with a value. The null pointer makes an item
            // without one.
            group->appendItem(
                new AnswerItem(DpIdentifier(1, 2, ".X"), item ? new FloatVar(*item) : nullptr));
        }
        // Appended even when the inner list is empty, as the rows with an empty first group depend
        // on it: skipping it would turn {{}, {1.0}} into an answer whose first group has a value.
        answer.appendGroup(group);
    }
}

// Calls the callback directly on hand-made answers, because the tests through the event manager
// give one group with one item and can't show what is ignored.
TEST_F(StatusRequest, CallbackReadsOnlyTheFirstItemOfTheFirstGroup) {
    struct Row {
        AnswerShape shape;
        const char* logged;
        const char* guards;
    } rows[] = {
        {{}, "", "an answer without a group"},
        {{{}}, "", "a first group without an item"},
        {{{}, {1.0}}, "", "a value in the second group is not looked at"},
        {{{std::nullopt, 2.0}}, "", "a first item without a value ends it"},
        {{{1.0, 2.0}, {3.0}}, "Got 1.000000\n", "one line, for the first item only"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.guards);
        DpMsgAnswer answer;
        build(r.shape, answer);
        // Lives on the stack, which is fine here because no request is queued and nothing takes
        // ownership of it.
        oxTarvoExt::OxTarvo_WaitForAnswer wait;
        testing::internal::CaptureStderr();
        wait.callBack(answer);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), kEntered + std::string(r.logged));
    }
}

// Both requests are queued before the first dispatch, so each call needs an answer object of its
// own; the two elements differ in value and type to show which answer came first.
TEST_F(StatusRequest, TwoCallsAreAnsweredSeparatelyInOrder) {
    ASSERT_TRUE(DpStore::instance().setValue("Tarvo01.Ingress.A", new FloatVar(1.25)));
    ASSERT_TRUE(DpStore::instance().setValue("Tarvo02.Ingress.B", new IntegerVar(-3)));
    EXPECT_EQ(call({new TextVar("Tarvo01.Ingress.A")}).err,
              unpackLine("Tarvo01.Ingress.A") + "dpGet() called\n");
    EXPECT_EQ(call({new TextVar("Tarvo02.Ingress.B")}).err,
              unpackLine("Tarvo02.Ingress.B") + "dpGet() called\n");
    EXPECT_EQ(Manager::pendingAnswers(), 2u);
    EXPECT_EQ(dispatch(), std::make_pair(std::size_t{2}, kEntered + std::string("Got 1.250000\n") +
                                                             kEntered + "Got -3.000000\n"));
    // A further step delivers nothing and writes nothing, so neither request was left in the queue
    // or answered twice.
    EXPECT_EQ(dispatch(), std::make_pair(std::size_t{0}, std::string()));
}

}  // namespace
