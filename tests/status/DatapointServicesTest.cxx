// The platform stand-in's datapoint services: the store's names, numbers and values, name
// resolution, and the event manager's request queue with its dispatch step.
#include <gtest/gtest.h>
#include <AnswerGroup.hxx>
#include <AnswerItem.hxx>
#include <DpMsgAnswer.hxx>
#include <DpStore.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <Manager.hxx>
#include <TextVar.hxx>
#include <WaitForAnswer.hxx>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// An integer value that notes its own deletion, to see who deletes a value handed over.
class TrackedVar : public IntegerVar {
  public:
    // Resetting the flag here ties it to this object alone, so one that is already true from
    // earlier use can't pass for this object's deletion.
    explicit TrackedVar(bool& deleted) : IntegerVar(7), deleted_(deleted) { deleted_ = false; }
    ~TrackedVar() override { deleted_ = true; }

  private:
    // Held by reference and written by the destructor, so the flag must outlive the object. A test
    // that stores a TrackedVar has to get it replaced or cleared before the flag's scope ends,
    // because the fixture's own clear runs after the test body has returned.
    bool& deleted_;
};

// "{Dp1.X=2.5 Dp2.Y=-}": each group in braces, each item as its identifier and its value's
// text ("-" for no value, "?" for a value without text).
std::string describe(DpMsgAnswer& answer) {
    std::string out;
    // The walk uses the answer's own position, so describing an answer moves it to the end. A
    // caller that is halfway through its own walk must begin again with getFirstGroup.
    for (AnswerGroup* g = answer.getFirstGroup(); g; g = answer.getNextGroup()) {
        out += "{";
        for (AnswerItem* i = g->getFirstItem(); i; i = g->getNextItem()) {
            // Stays "-" when the item has no value, and is overwritten by toText when there is
            // one. An element without a value thus reads differently from an empty text, which
            // gives nothing after the "=".
            std::string text = "-";
            if (const Variable* v = i->getValuePtr()) {
                if (!v->toText(text))
                    text = "?";
            }
            // The opening brace was appended just before, so back() has a character to read. Right
            // after "{" no space is added; after "{Dp1.X=2.5" the last character is '5', so the
            // next item gets one.
            if (out.back() != '{')
                out += " ";
            out += i->getDpIdentifier().toString() + "=" + text;
        }
        out += "}";
    }
    return out;
}

// An answer object that writes each answer it receives, and its own deletion, into a log;
// onAnswer runs after the answer is logged.
class Recorder : public WaitForAnswer {
  public:
    Recorder(std::string tag, Log& log, std::function<void()> onAnswer = {})
        : tag_(std::move(tag)), log_(log), onAnswer_(std::move(onAnswer)) {}
    // Together with the line from callBack this gives the order of answer and deletion: "a: ..."
    // followed by "deleted a" means called first, then deleted. A lone "deleted a" means dropped
    // without a call.
    ~Recorder() override { log_.push_back("deleted " + tag_); }
    void callBack(DpMsgAnswer& answer) override {
        // Logged before onAnswer_ runs, so whatever the hook causes, such as a nested dispatch,
        // appears after this answer in the log.
        log_.push_back(tag_ + ": " + describe(answer));
        if (onAnswer_)
            onAnswer_();
    }

  private:
    std::string tag_;
    // Shared by the recorders of a test, which is what makes their relative order visible. It must
    // outlive every recorder still queued, since their destructors write to it.
    Log& log_;
    std::function<void()> onAnswer_;
};

// Uses EXPECT rather than ASSERT because a fatal assertion can't be used in a function that
// returns a value. If define fails, the test is marked failed but goes on with the identifier as
// it was left.
DpIdentifier defined(const std::string& name) {
    DpIdentifier id;
    EXPECT_TRUE(DpStore::instance().define(name, id)) << name;
    return id;
}

// The store is one instance shared by the whole process, and clearing it also drops the event
// manager's pending requests, so each test starts and ends with no elements and an empty queue.
// Numbers given to names survive the clear, which is why the tests compare numbers with each other
// and not with fixed values.
class DatapointServices : public ::testing::Test {
  protected:
    DatapointServices() { DpStore::instance().clear(); }
    // A destructor's body runs before the members are destroyed, so recorders still queued after a
    // failed assertion are deleted here while log still exists. Leaving the clear to a later point
    // would let them write into a destroyed vector.
    ~DatapointServices() override { DpStore::instance().clear(); }

    DpStore& store = DpStore::instance();
    Log log;
};

// Each name is defined, then compared with an identifier put together by hand from the expected
// parts. A name split in the wrong place would give another datapoint number or another element
// path.
TEST_F(DatapointServices, NamesSplitIntoSystemDatapointAndElement) {
    struct Row {
        const char* name;
        const char* system;
        const char* dp;
        const char* element;
        const char* guards;
    } rows[] = {
        {"System1:Tarvo01.Ingress.Status", "System1", "Tarvo01", ".Ingress.Status", "full name"},
        {"Tarvo01.Ingress.Status", "System1", "Tarvo01", ".Ingress.Status",
         "no system part: the default system"},
        {"System2:Tarvo01.Ingress.Status", "System2", "Tarvo01", ".Ingress.Status",
         "a system part other than the default one is kept"},
        {"Tarvo01", "System1", "Tarvo01", "", "the datapoint itself: empty element path"},
        {"S:D.a.b.c", "S", "D", ".a.b.c", "only the first '.' ends the datapoint name"},
        {"System1:Tarvo01.Ingress.Settings.EmulatorSendEvents", "System1", "Tarvo01",
         ".Ingress.Settings.EmulatorSendEvents",
         "an element path longer than a short string's inline room is found by its view"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " (" + r.guards + ")");
        DpIdentifier id;
        ASSERT_TRUE(store.define(r.name, id));
        // systemNumber and dpNumber give a number to a name they haven't met, so they can't report
        // a wrong split by failing. The comparison catches it instead: had "S:D.a.b.c" been cut at
        // the last '.', its datapoint would be "D.a.b", with a number other than that of "D".
        const DpIdentifier expected(store.systemNumber(r.system), store.dpNumber(r.dp), r.element);
        EXPECT_EQ(id.toString(), expected.toString());
        // Starts as a fresh identifier and not a copy of id, so the comparison below proves that
        // lookup filled it in itself.
        DpIdentifier found;
        EXPECT_TRUE(store.lookup(r.name, found));
        EXPECT_EQ(found.toString(), expected.toString());
    }
    EXPECT_EQ(defined("Tarvo01.Ingress.Status"), defined("System1:Tarvo01.Ingress.Status"))
        << "a name with and without the default system part is one element";
}

// The stored value is the name's index, so an element mixed up with its neighbour shows as a wrong
// number. Each row starts from an empty store and differs only in the order of definition.
TEST_F(DatapointServices, ElementsDefinedInAnyOrderGetTheirOwnIdentifierAndValue) {
    // The store tries the place after the element it defined last before it searches.
    const char* const names[] = {"Order.A", "Order.B",         "Order.C",
                                 "Order.D", "System2:Order.B", "Other.A"};
    const struct Row {
        std::vector<int> order;  // indexes into names
        const char* guards;
    } rows[] = {
        {{0, 1, 2, 3, 4, 5}, "each name after the one before"},
        {{5, 4, 3, 2, 1, 0}, "each name before the one before"},
        {{0, 0, 1, 1, 2, 2}, "each name twice in a row"},
        {{0, 2, 1, 3, 0, 3}, "a name between the last one and the one after it, and repeats"},
        {{3, 0, 4, 1, 5, 2}, "jumps back and forth across datapoints and systems"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.guards);
        store.clear();
        for (const int i : r.order) {
            DpIdentifier id;
            // The value is set before define is called, so define has to find the element setValue
            // made and leave its value in place. In rows with repeats, a later round replaces the
            // value with an equal one.
            ASSERT_TRUE(store.setValue(names[i], new IntegerVar(i)));
            ASSERT_TRUE(store.define(names[i], id));
            DpIdentifier found;
            ASSERT_TRUE(store.lookup(names[i], found));
            EXPECT_EQ(found, id) << names[i];
            std::int32_t value = -1;
            ASSERT_NE(store.getValue(id), nullptr);
            EXPECT_TRUE(store.getValue(id)->toInteger(value));
            EXPECT_EQ(value, i) << names[i];
        }
        // Checks the whole table once the row is done, to catch an insertion that displaced an
        // earlier name. Names the row left out must stay unknown: {0, 2, 1, 3, 0, 3} defines the
        // first four, so "System2:Order.B" and "Other.A" must not be found.
        for (int i = 0; i < 6; ++i) {
            DpIdentifier found;
            const bool named = std::find(r.order.begin(), r.order.end(), i) != r.order.end();
            EXPECT_EQ(store.lookup(names[i], found), named) << names[i];
        }
    }
}

// Numbers are given out one after another and kept for the life of the process. The test needs
// names that no other test here defines: had "Numbered.B" been numbered earlier, it would keep
// that number and the sums below would not hold.
TEST_F(DatapointServices, ElementNumbersNameTheElementAndOutliveClear) {
    defined("Numbered.A");
    defined("Numbered.B");
    defined("System2:Numbered.C");
    DpIdentType dp = 0, dpC = 0;
    std::uint32_t root = 0, a = 0, b = 0, c = 0;
    // The datapoint itself has a number although it was not defined by name; defining its first
    // element was enough.
    ASSERT_TRUE(store.numbersOf("System1:Numbered", dp, root));
    ASSERT_TRUE(store.numbersOf("Numbered.A", dp, a));
    ASSERT_TRUE(store.numbersOf("Numbered.B", dp, b));
    ASSERT_TRUE(store.numbersOf("System2:Numbered.C", dpC, c));
    // dp was overwritten by each of the calls for System1, so this checks the value left by the
    // last one, for "Numbered.B".
    EXPECT_EQ(dp, store.dpNumber("Numbered"));
    EXPECT_EQ(dpC, dp) << "one datapoint number in every system";
    EXPECT_EQ(a, root + 1) << "the datapoint is numbered before its first element";
    EXPECT_EQ(b, a + 1);
    // If the root is n, then A is n+1 and B is n+2. Defining "System2:Numbered.C" first numbers
    // "System2:Numbered" as n+3 and then C as n+4, which is b + 2. The same count makes c - 1 the
    // System2 datapoint further down.
    EXPECT_EQ(c, b + 2) << "another system's datapoint comes before its element";
    std::string name;
    ASSERT_TRUE(store.nameOf(dp, b, name));
    EXPECT_EQ(name, "System1:Numbered.B");
    ASSERT_TRUE(store.nameOf(dp, c - 1, name));
    EXPECT_EQ(name, "System2:Numbered");
    EXPECT_FALSE(store.numbersOf("Numbered.Nope", dp, a));
    EXPECT_FALSE(store.numbersOf("System1:", dp, a));
    EXPECT_FALSE(store.nameOf(dp, c + 1000, name));

    store.clear();
    // The number is still reserved for the name, as the end of the test shows, but it can't be
    // turned back into a name while the element is undefined.
    EXPECT_FALSE(store.nameOf(dp, b, name)) << "numbers of elements no longer defined";
    defined("Numbered.B");
    std::uint32_t again = 0;
    ASSERT_TRUE(store.numbersOf("Numbered.B", dp, again));
    EXPECT_EQ(again, b) << "an element defined again keeps its number";
}

// Runs every malformed name through define, lookup, setValue and getId, as each of them takes a
// name and has to refuse it. A refusal must leave the caller's identifier untouched.
TEST_F(DatapointServices, MalformedNamesAreRefusedAndTheirValuesDeleted) {
    struct Row {
        const char* name;
        const char* guards;
    } rows[] = {
        {"", "empty name"},
        {":", "nothing but the separator"},
        {":Tarvo01.Status", "empty system part"},
        {"System1:", "empty datapoint after the system part"},
        {"System1:.Status", "empty datapoint before the element path"},
        {".Status", "element path without a datapoint"},
        {"A:B:C.Status", "two ':' before the element path"},
        {"A:B.Status:X", "a second ':' inside the element path"},
    };
    // Differs from a default identifier in every part, so a refused call that merely reset its
    // output would be noticed too.
    const DpIdentifier sentinel(99, 98, ".sentinel");
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string("\"") + r.name + "\" (" + r.guards + ")");
        DpIdentifier id = sentinel;
        EXPECT_FALSE(store.define(r.name, id));
        EXPECT_EQ(id, sentinel);
        EXPECT_FALSE(store.lookup(r.name, id));
        EXPECT_EQ(id, sentinel);
        bool deleted = false;
        // setValue takes over the value even when it returns false. A caller must therefore not
        // delete it after a refusal, or it would be deleted twice.
        EXPECT_FALSE(store.setValue(r.name, new TrackedVar(deleted)));
        EXPECT_TRUE(deleted);
        EXPECT_FALSE(Manager::getId(r.name, id));
        EXPECT_EQ(id, sentinel);
    }
}

// Systems and datapoints are numbered by name, independently of whether any element is defined:
// the first calls here work on an empty store.
TEST_F(DatapointServices, NumbersAreNonZeroPerNameAndSurviveClear) {
    const SystemNumType sysA = store.systemNumber("SysA");
    const SystemNumType sysB = store.systemNumber("SysB");
    const DpIdentType dpA = store.dpNumber("DpA");
    const DpIdentType dpB = store.dpNumber("DpB");
    EXPECT_NE(sysA, 0u);
    EXPECT_NE(sysB, 0u);
    EXPECT_NE(sysA, sysB);
    EXPECT_EQ(store.systemNumber("SysA"), sysA);
    EXPECT_NE(dpA, 0u);
    EXPECT_NE(dpB, 0u);
    EXPECT_NE(dpA, dpB);
    EXPECT_EQ(store.dpNumber("DpA"), dpA);

    const DpIdentifier x = defined("SysA:DpA.X");
    EXPECT_EQ(x, DpIdentifier(sysA, dpA, ".X"));
    EXPECT_EQ(defined("SysA:DpA.X"), x) << "defining twice gives the same identifier";
    EXPECT_EQ(defined("SysA:DpA.Y"), DpIdentifier(sysA, dpA, ".Y"));
    // The same datapoint name in another system keeps its datapoint number, so only the system
    // number tells the two elements apart.
    EXPECT_EQ(defined("SysB:DpA.X"), DpIdentifier(sysB, dpA, ".X"));

    store.clear();
    DpIdentifier id;
    EXPECT_FALSE(store.lookup("SysA:DpA.X", id)) << "clear forgets the elements";
    EXPECT_EQ(store.systemNumber("SysA"), sysA);
    EXPECT_EQ(store.dpNumber("DpB"), dpB);
    // x was made before the clear and still equals the new identifier, so identifiers held by a
    // caller fit again once the element is redefined.
    EXPECT_EQ(defined("SysA:DpA.X"), x) << "numbers given before clear stay";
}

// Follows one element through having no value, a value, replaced values and none again. The store
// owns what it is given, so getValue's result is only borrowed.
TEST_F(DatapointServices, ValuesAreOwnedReplacedAndForgotten) {
    const DpIdentifier x = defined("Tarvo01.X");
    EXPECT_TRUE(store.isDefined(x));
    EXPECT_EQ(store.getValue(x), nullptr) << "defined without a value";

    ASSERT_TRUE(store.setValue("Tarvo01.X", new FloatVar(2.5)));
    const Variable* v = store.getValue(x);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->isA(), FLOAT_VAR);
    EXPECT_EQ(static_cast<const FloatVar*>(v)->getValue(), 2.5);
    defined("Tarvo01.X");
    // Compares addresses: define must neither replace nor copy the value. The pointer v is still
    // valid here because nothing has been set since it was read; the next setValue ends that.
    EXPECT_EQ(store.getValue(x), v) << "defining an existing element keeps its value";

    bool firstDeleted = false;
    bool secondDeleted = false;
    ASSERT_TRUE(store.setValue("Tarvo01.X", new TrackedVar(firstDeleted)));
    // Replacing needs two tracked values: the first flag shows that the old one is deleted, the
    // second that the new one is not deleted along with it.
    ASSERT_TRUE(store.setValue("Tarvo01.X", new TrackedVar(secondDeleted)));
    EXPECT_TRUE(firstDeleted) << "a replaced value is deleted";
    EXPECT_FALSE(secondDeleted);
    ASSERT_TRUE(store.setValue("Tarvo01.X", nullptr));
    EXPECT_TRUE(secondDeleted);
    EXPECT_TRUE(store.isDefined(x));
    EXPECT_EQ(store.getValue(x), nullptr) << "a null value leaves the element without one";

    ASSERT_TRUE(store.setValue("System3:Tarvo09.New", new TextVar("on")));
    DpIdentifier fresh;
    ASSERT_TRUE(store.lookup("System3:Tarvo09.New", fresh)) << "setValue defines a new element";
    ASSERT_NE(store.getValue(fresh), nullptr);
    EXPECT_EQ(store.getValue(fresh)->isA(), TEXT_VAR);

    // The explicit clear below also keeps the flag's reference valid, as it deletes the value
    // while keptDeleted is still in scope.
    bool keptDeleted = false;
    ASSERT_TRUE(store.setValue("Tarvo01.X", new TrackedVar(keptDeleted)));
    store.clear();
    EXPECT_TRUE(keptDeleted) << "clear deletes the values";
    EXPECT_FALSE(store.isDefined(x));
    EXPECT_EQ(store.getValue(x), nullptr);
}

// The first lookup is repeated after getId, so the test fails if either call had quietly created
// the element.
TEST_F(DatapointServices, AskingDefinesNothing) {
    DpIdentifier id;
    EXPECT_FALSE(store.lookup("Fresh.X", id));
    EXPECT_FALSE(Manager::getId("Fresh.X", id));
    EXPECT_FALSE(store.lookup("Fresh.X", id)) << "a failed lookup must not define the element";

    defined("Fresh");
    EXPECT_TRUE(store.lookup("Fresh", id));
    EXPECT_FALSE(store.lookup("Fresh.X", id)) << "an element of a known datapoint is not known";
    // Takes the system and datapoint numbers from the successful lookup of "Fresh" and adds an
    // element path by hand. Such an identifier is well formed but not defined, and asking for its
    // value gives null.
    EXPECT_EQ(store.getValue(DpIdentifier(id.getSystem(), id.getDp(), ".X")), nullptr);
}

// Rows that must not resolve lie close to the defined name, one step up, one step down, another
// system or another case, so a match by prefix or without regard to case would be caught.
TEST_F(DatapointServices, GetIdResolvesDefinedElementsOnly) {
    const DpIdentifier status = defined("System1:Tarvo01.Ingress.Status");
    struct Row {
        const char* name;
        bool resolves;
        const char* guards;
    } rows[] = {
        {"System1:Tarvo01.Ingress.Status", true, "the defined name"},
        {"Tarvo01.Ingress.Status", true, "the same element without the default system part"},
        {"Tarvo01.Ingress", false, "the parent of a defined element is not defined"},
        {"Tarvo01.Ingress.Status.Sub", false, "nor is a child"},
        {"System2:Tarvo01.Ingress.Status", false, "the same path in another system"},
        {"tarvo01.Ingress.Status", false, "names are case-sensitive"},
        {"", false, "empty name"},
    };
    const DpIdentifier sentinel(99, 98, ".sentinel");
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string("\"") + r.name + "\" (" + r.guards + ")");
        DpIdentifier id = sentinel;
        EXPECT_EQ(Manager::getId(r.name, id), r.resolves);
        EXPECT_EQ(id, r.resolves ? status : sentinel);
    }
    DpIdentifier id = sentinel;
    // A null name is refused like an empty one, and the output is left alone here as well.
    EXPECT_FALSE(Manager::getId(nullptr, id));
    EXPECT_EQ(id, sentinel);
}

// Builds an answer by hand, without store or event manager. The groups and items are handed over
// to their containers, so the test doesn't delete them and uses first and second afterwards only
// to compare addresses.
TEST_F(DatapointServices, AnswerWalksGroupsAndItemsInOrder) {
    DpMsgAnswer answer;
    EXPECT_EQ(answer.getFirstGroup(), nullptr);
    EXPECT_EQ(answer.getNextGroup(), nullptr);
    EXPECT_FALSE(answer.appendGroup(nullptr));
    EXPECT_EQ(answer.getNumberOfGroups(), 0u);

    auto* first = new AnswerGroup;
    EXPECT_EQ(first->getFirstItem(), nullptr);
    EXPECT_FALSE(first->appendItem(nullptr));
    EXPECT_TRUE(first->appendItem(new AnswerItem(DpIdentifier(1, 2, ".A"), new FloatVar(1.5))));
    EXPECT_TRUE(first->appendItem(new AnswerItem(DpIdentifier(1, 2, ".B"))));
    EXPECT_EQ(first->getNumberOfItems(), 2u);
    EXPECT_TRUE(answer.appendGroup(first));
    auto* second = new AnswerGroup;
    EXPECT_TRUE(second->appendItem(new AnswerItem(DpIdentifier(3, 4, ""), new TextVar("x"))));
    EXPECT_TRUE(answer.appendGroup(second));
    EXPECT_TRUE(answer.appendGroup(new AnswerGroup));
    EXPECT_EQ(answer.getNumberOfGroups(), 3u);

    // The second item was made without a value and shows as "-", the item with an empty element
    // path ends at the datapoint, and the third group, which has no items, still appears as "{}".
    EXPECT_EQ(describe(answer), "{System1:Dp2.A=1.5 System1:Dp2.B=-}{System3:Dp4=x}{}");
    EXPECT_EQ(describe(answer), describe(answer)) << "getFirstGroup restarts the walk";
    EXPECT_EQ(answer.getFirstGroup(), first);
    EXPECT_EQ(answer.getNextGroup(), second);
    // The third group was created in the call that appended it, so there is no address to compare
    // with and only its presence is checked.
    EXPECT_NE(answer.getNextGroup(), nullptr);
    EXPECT_EQ(answer.getNextGroup(), nullptr);
    EXPECT_EQ(answer.getNextGroup(), nullptr) << "stays at the end";
}

// The last argument 1 hands each recorder to the manager, which deletes it after its answer. Four
// kinds of element are asked for: with a number, without a value, in another system and not
// defined.
TEST_F(DatapointServices, DispatchAnswersInRequestOrderWithTheValueAtDispatch) {
    ASSERT_TRUE(store.setValue("Tarvo01.A", new FloatVar(1.5)));
    const DpIdentifier a = defined("Tarvo01.A");
    const DpIdentifier b = defined("Tarvo01.B");
    ASSERT_TRUE(store.setValue("System2:Tarvo02.C", new TextVar("on")));
    const DpIdentifier c = defined("System2:Tarvo02.C");
    // Built from known numbers and a path that was not defined. The request is accepted all the
    // same and answered without a value, since whether the element exists doesn't decide whether
    // dpGet succeeds.
    const DpIdentifier unknown(a.getSystem(), a.getDp(), ".Unknown");

    EXPECT_TRUE(Manager::dpGet(a, Manager::eventId, new Recorder("a", log), 1));
    EXPECT_TRUE(Manager::dpGet(b, Manager::eventId, new Recorder("b", log), 1));
    EXPECT_TRUE(Manager::dpGet(c, Manager::eventId, new Recorder("c", log), 1));
    EXPECT_TRUE(Manager::dpGet(unknown, Manager::eventId, new Recorder("u", log), 1));
    EXPECT_EQ(Manager::pendingAnswers(), 4u);
    EXPECT_TRUE(log.empty()) << "nothing is answered before dispatch";

    // Changes the value between request and dispatch. The answer must show 4.25 and not 1.5, so
    // the value is read when the answer is made and not when the request is queued.
    ASSERT_TRUE(store.setValue("Tarvo01.A", new FloatVar(4.25)));
    EXPECT_EQ(Manager::dispatch(), 4u);
    // Each deletion comes directly after its own answer, so an object is gone before the next one
    // is called; deleting them all at the end would give another log.
    const Log expected = {
        "a: {" + a.toString() + "=4.25}",    "deleted a",
        "b: {" + b.toString() + "=-}",       "deleted b",
        "c: {" + c.toString() + "=on}",      "deleted c",
        "u: {" + unknown.toString() + "=-}", "deleted u",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Manager::pendingAnswers(), 0u);
    EXPECT_EQ(Manager::dispatch(), 0u) << "each request is answered once";
    EXPECT_EQ(log, expected);
}

TEST_F(DatapointServices, AnswerCarriesACopyOfTheValue) {
    ASSERT_TRUE(store.setValue("Tarvo01.A", new FloatVar(1.5)));
    const DpIdentifier a = defined("Tarvo01.A");
    // Looks at the answer's value while the answer exists.
    struct Peek : WaitForAnswer {
        const Variable* inStore = nullptr;
        bool called = false;
        // A fatal assertion in here leaves only callBack, not the test. The flag called is
        // therefore set first and checked after dispatch, so that a callback that was not run
        // can't pass unnoticed.
        void callBack(DpMsgAnswer& answer) override {
            called = true;
            AnswerGroup* g = answer.getFirstGroup();
            AnswerItem* i = g ? g->getFirstItem() : nullptr;
            const Variable* v = i ? i->getValuePtr() : nullptr;
            ASSERT_NE(v, nullptr);
            EXPECT_NE(v, inStore) << "the answer holds its own copy, not the store's value";
            ASSERT_EQ(v->isA(), FLOAT_VAR);
            EXPECT_EQ(static_cast<const FloatVar*>(v)->getValue(), 1.5);
        }
    } peek;
    peek.inStore = store.getValue(a);
    // The last argument must be 0 because peek lives on the stack; with 1 the manager would delete
    // it.
    ASSERT_TRUE(Manager::dpGet(a, Manager::eventId, &peek, 0));
    EXPECT_EQ(Manager::dispatch(), 1u);
    EXPECT_TRUE(peek.called);
    EXPECT_EQ(store.getValue(a), peek.inStore) << "the store keeps its value";
}

TEST_F(DatapointServices, DelZeroLeavesTheAnswerObjectToTheCaller) {
    const DpIdentifier a = defined("Tarvo01.A");
    // The unique_ptr stays the owner throughout and must outlive the dispatch, as the queue holds
    // just the bare pointer.
    auto kept = std::make_unique<Recorder>("k", log);
    ASSERT_TRUE(Manager::dpGet(a, Manager::eventId, kept.get(), 0));
    EXPECT_EQ(Manager::dispatch(), 1u);
    EXPECT_EQ(log, Log({"k: {" + a.toString() + "=-}"}));
    kept.reset();
    EXPECT_EQ(log, Log({"k: {" + a.toString() + "=-}", "deleted k"}));
}

// Ownership on refusal follows the same rule as on success: with del 1 the call deletes the
// object, with 0 it remains the caller's. The return value alone doesn't tell a caller whether to
// delete.
TEST_F(DatapointServices, RefusedRequestsQueueNothing) {
    const DpIdentifier a = defined("Tarvo01.A");
    struct Row {
        ManagerIdentifier mgr;
        bool withWait;
        unsigned del;
        bool deletedByCall;
        const char* guards;
    } rows[] = {
        {ManagerIdentifier(ManagerIdentifier::kEventManagerType + 1, 0), true, 1, true,
         "another manager: refused, the handed-over object deleted"},
        {ManagerIdentifier(ManagerIdentifier::kEventManagerType, 1), true, 1, true,
         "the event manager's type with another number is another manager"},
        {ManagerIdentifier(), true, 0, false, "refused with del 0: the caller keeps the object"},
        {Manager::eventId, false, 1, false, "no answer object"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.guards);
        // Needed in each round, because deleting the object at the end of the row with del 0
        // writes a line that would otherwise show up in the next row.
        log.clear();
        auto* wait = r.withWait ? new Recorder("r", log) : nullptr;
        EXPECT_FALSE(Manager::dpGet(a, r.mgr, wait, r.del));
        EXPECT_EQ(Manager::pendingAnswers(), 0u);
        EXPECT_EQ(Manager::dispatch(), 0u);
        EXPECT_EQ(log, r.deletedByCall ? Log({"deleted r"}) : Log());
        // Reached for the object kept under del 0 and for the row without an object, where wait is
        // null and the delete does nothing.
        if (!r.deletedByCall)
            delete wait;
    }
}

TEST_F(DatapointServices, RequestFromACallbackWaitsForTheNextDispatch) {
    const DpIdentifier a = defined("Tarvo01.A");
    const DpIdentifier b = defined("Tarvo01.B");
    // The hook captures by reference and uses b and log, so it must run while this test body is
    // active; both dispatch calls below do.
    auto* first = new Recorder("a", log, [&] {
        EXPECT_TRUE(Manager::dpGet(b, Manager::eventId, new Recorder("b", log), 1));
    });
    ASSERT_TRUE(Manager::dpGet(a, Manager::eventId, first, 1));
    // Returns 1 although two requests were made by the time it ends: dispatch answers what was
    // queued when it began. Otherwise a callback that always asks again would keep it running
    // forever.
    EXPECT_EQ(Manager::dispatch(), 1u);
    EXPECT_EQ(log, Log({"a: {" + a.toString() + "=-}", "deleted a"}));
    EXPECT_EQ(Manager::pendingAnswers(), 1u);
    EXPECT_EQ(Manager::dispatch(), 1u);
    EXPECT_EQ(log, Log({"a: {" + a.toString() + "=-}", "deleted a", "b: {" + b.toString() + "=-}",
                        "deleted b"}));
}

// The outer dispatch has already taken a out of the queue, so the inner one finds just b and can't
// answer a a second time.
TEST_F(DatapointServices, DispatchFromACallbackAnswersWhatWasQueuedSince) {
    const DpIdentifier a = defined("Tarvo01.A");
    const DpIdentifier b = defined("Tarvo01.B");
    const DpIdentifier c = defined("Tarvo01.C");
    std::size_t inner = 0;
    auto* first = new Recorder("a", log, [&] {
        EXPECT_TRUE(Manager::dpGet(b, Manager::eventId, new Recorder("b", log), 1));
        inner = Manager::dispatch();
        // Queued after the inner step: waits for the next one, not lost when the outer step
        // hands its storage back to the queue.
        EXPECT_TRUE(Manager::dpGet(c, Manager::eventId, new Recorder("c", log), 1));
    });
    ASSERT_TRUE(Manager::dpGet(a, Manager::eventId, first, 1));
    // Each dispatch counts its own answers: b was delivered by the inner step and is reported in
    // inner, not here.
    EXPECT_EQ(Manager::dispatch(), 1u);
    EXPECT_EQ(inner, 1u);
    // The outer step deletes a only after its callback has returned, so "deleted a" comes last.
    // Deleting it sooner would destroy the hook while it is still running.
    EXPECT_EQ(log, Log({"a: {" + a.toString() + "=-}", "b: {" + b.toString() + "=-}", "deleted b",
                        "deleted a"}));
    EXPECT_EQ(Manager::pendingAnswers(), 1u);
    EXPECT_EQ(Manager::dispatch(), 1u);
    EXPECT_EQ(log.back(), "deleted c");
    EXPECT_EQ(Manager::pendingAnswers(), 0u);
}

TEST_F(DatapointServices, DroppedRequestsAreDeletedUnanswered) {
    const DpIdentifier a = defined("Tarvo01.A");
    struct Row {
        const char* how;
        std::function<void()> drop;
    } rows[] = {
        {"store clear", [] { DpStore::instance().clear(); }},
        {"discardPending", [] { Manager::discardPending(); }},
    };
    // The first row clears the store, so a is no longer defined in the second. That doesn't
    // matter, as dpGet accepts identifiers of undefined elements.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.how);
        log.clear();
        auto kept = std::make_unique<Recorder>("k", log);
        ASSERT_TRUE(Manager::dpGet(a, Manager::eventId, new Recorder("a", log), 1));
        ASSERT_TRUE(Manager::dpGet(a, Manager::eventId, kept.get(), 0));
        r.drop();
        EXPECT_EQ(Manager::pendingAnswers(), 0u);
        EXPECT_EQ(log, Log({"deleted a"})) << "handed over: deleted without a call";
        EXPECT_EQ(Manager::dispatch(), 0u);
        kept.reset();
        EXPECT_EQ(log, Log({"deleted a", "deleted k"})) << "del 0: left to the caller";
    }
}

// Writes its deletion on standard error, so a child process can show what exit did with it.
class NoisyAnswer : public WaitForAnswer {
  public:
    // Writes to the stream and not to a Log, because a vector filled in the child process would
    // not be visible to the parent.
    ~NoisyAnswer() override { std::fputs("answer object deleted\n", stderr); }
    void callBack(DpMsgAnswer&) override { std::fputs("answer object called\n", stderr); }
};

TEST(DatapointServicesExit, PendingHandedOverAnswerIsDeletedUncalledAtExit) {
    // The statement runs in a child process. std::exit destroys static objects but not the locals
    // of the block, so the deletion has to come from the manager's clean-up at exit. The matcher
    // compares the whole output, so a line from callBack, or a second deletion, would fail the
    // test.
    EXPECT_EXIT(
        {
            DpIdentifier id;
            DpStore::instance().define("Tarvo01.A", id);
            Manager::dpGet(id, Manager::eventId, new NoisyAnswer, 1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Eq(std::string("answer object deleted\n")));
}

}  // namespace
