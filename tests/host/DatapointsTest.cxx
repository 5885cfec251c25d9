// The datapoint store as the host fills it: the names that identifiers print as, and datapoints
// files.
#include <gtest/gtest.h>
#include <DpStore.hxx>

#include <IntegerVar.hxx>

#include <string>
#include <vector>

#include "TempDir.hxx"
#include "host/input/Datapoints.hxx"
#include "host/input/InputError.hxx"

namespace {

// Defines name in the store and returns its identifier. A failed definition is only recorded,
// because gtest's ASSERT macros need a function that returns void, so the caller goes on with
// whatever id then holds.
DpIdentifier defined(const std::string& name) {
    DpIdentifier id;
    EXPECT_TRUE(host::defineElement(name, id)) << name;
    return id;
}

// The store is a singleton shared by the tests of the process, and a spelling outlives clear().
// The datapoint names used here must therefore be spelt first by this test, or an earlier spelling
// would win.
TEST(ElementNames, TheFirstSpellingOfAnElementIsPrintedAlsoAfterClear) {
    DpStore& store = DpStore::instance();
    // The order of the steps is the test: the first step for an element fixes its printed name.
    // Spell01.A comes first without a system, so neither "System1:Spell01.A" before clear() nor
    // the one after it may change what is printed.
    struct Step {
        const char* define;  // null: the store's clear()
        const char* guards;
    } steps[] = {
        {"Spell01.A", "no system: printed without one"},
        {"System1:Spell01.A", "a later spelling with the system does not win"},
        {"System1:Spell02.A", "the system given: printed with it"},
        {"Spell02.A", "a later spelling without the system does not win"},
        {"System2:Spell03.A", "another system than the default one"},
        {"Spell04", "the datapoint itself"},
        {"Spell05.A.B", "an element below a node that is no element"},
        {"Spell07.N.E", "its node .N is numbered by clear() but never defined"},
        {nullptr, "clear() forgets the elements, not how they were spelt"},
        {"System1:Spell01.A", "defined again after clear() with the other spelling"},
        {"Spell02.A", "likewise"},
        {"Spell06.X", "first defined after clear()"},
        {"System1:Spell05.A", "the node defined after clear(), with its system"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.define ? s.define : "clear()") + " (" + s.guards + ")");
        if (s.define)
            defined(s.define);
        else
            store.clear();
    }
    // Every identifier is made by the store's numbers, also for the elements that clear()
    // forgot and a script may still hold.
    const SystemNumType sys1 = store.systemNumber("System1");
    // Spell03.A, Spell04 and Spell05.A.B are not defined again after clear(), so their rows show
    // that the spelling is kept apart from the element itself. Spell05.A is first spelt after
    // clear() and with its system, although its child .A.B was spelt without one.
    const struct Row {
        DpIdentifier id;
        std::string printed;
    } rows[] = {
        {{sys1, store.dpNumber("Spell01"), ".A"}, "Spell01.A"},
        {{sys1, store.dpNumber("Spell02"), ".A"}, "System1:Spell02.A"},
        {{store.systemNumber("System2"), store.dpNumber("Spell03"), ".A"}, "System2:Spell03.A"},
        {{sys1, store.dpNumber("Spell04"), ""}, "Spell04"},
        {{sys1, store.dpNumber("Spell05"), ".A.B"}, "Spell05.A.B"},
        {{sys1, store.dpNumber("Spell05"), ".A"}, "System1:Spell05.A"},
        {{sys1, store.dpNumber("Spell06"), ".X"}, "Spell06.X"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.printed);
        EXPECT_EQ(host::elementName(r.id), r.printed);
    }
    // Identifiers of what was never defined print their numbers: a node above an element, an
    // element of a datapoint whose number is known, an element of another system.
    const DpIdentifier never[] = {
        {sys1, store.dpNumber("Spell05"), ".A.B.C"},
        {sys1, store.dpNumber("Spell07"), ".N"},
        {sys1, store.dpNumber("Spell01"), ".Nope"},
        {store.systemNumber("System2"), store.dpNumber("Spell01"), ".A"},
        {0, 0, ".Lone"},
        {999999, 999999, ".A"},
    };
    // The expected text comes from toString() of the same identifier, so the test does not fix the
    // numbers that the store hands out.
    for (const DpIdentifier& id : never) {
        SCOPED_TRACE(id.toString());
        EXPECT_EQ(host::elementName(id), id.toString());
    }
}

// A repeat counts only within one file. An element that is already known from a value's reference
// or from an earlier file may still get one entry of its own.
TEST(Datapoints, AFileThatNamesAnElementTwiceIsRefusedWhereverTheNamesStand) {
    const hosttest::TempDir dir;
    // The rows build on each other: the Twice4 rows need the elements that the files before them
    // left in the store, so they cannot be reordered.
    const struct Row {
        std::string content;
        const char* refused;  // the end of the message; null when the file is read
        const char* guards;
    } rows[] = {
        {R"({"Twice1.A": 1, "Twice1.B": 2, "Twice1.C": 3, "System1:Twice1.B": 4})",
         "\"System1:Twice1.B\" names the same element as \"Twice1.B\" at ",
         "a repeat after other names"},
        {R"({"Twice2.A": {"dpe": "Twice2.B"}, "Twice2.B": 5})", nullptr,
         "an element that a value named before its own entry"},
        {R"({"Twice3.A": {"dpe": "Twice3.B"}, "Twice3.B": 1, "Twice3.C": 2, "System1:Twice3.B": 3})",
         "\"System1:Twice3.B\" names the same element as \"Twice3.B\" at ",
         "a repeat after an element that a value named"},
        {R"({"Twice4.A": 1})", nullptr, "an element for the next row"},
        {R"({"Twice4.A": 2, "Twice4.B": 3})", nullptr, "an element that an earlier file named"},
        {R"({"Twice4.B": 4, "System1:Twice4.B": 5})",
         "\"System1:Twice4.B\" names the same element as \"Twice4.B\" at ",
         "a repeat of an element that an earlier file named"},
    };
    // Each row gets a file of its own, dp1.json to dp6.json.
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.guards);
        const std::string path = dir.write("dp" + std::to_string(++n) + ".json", r.content);
        if (!r.refused) {
            EXPECT_NO_THROW(host::loadDatapoints(path));
            continue;
        }
        // ADD_FAILURE is reached only when loading returns normally. An exception of another type
        // passes this handler and fails the test in gtest.
        try {
            host::loadDatapoints(path);
            ADD_FAILURE() << "read";
        } catch (const host::InputError& e) {
            // The text is searched for within the message. It stops after "at ", so the position
            // that follows is not compared.
            EXPECT_NE(std::string(e.what()).find(r.refused), std::string::npos) << e.what();
        }
    }
    // The values of the files that were read, each under its element.
    const struct Value {
        const char* name;
        std::int32_t value;
    } values[] = {{"Twice2.B", 5}, {"System1:Twice4.A", 2}};
    for (const Value& v : values) {
        SCOPED_TRACE(v.name);
        DpIdentifier id;
        // ASSERT ends the test here and at the null check, since the lines below use the
        // identifier and dereference the value.
        ASSERT_TRUE(DpStore::instance().lookup(v.name, id));
        const Variable* value = DpStore::instance().getValue(id);
        ASSERT_NE(value, nullptr);
        std::int32_t got = 0;
        EXPECT_TRUE(value->toInteger(got));
        EXPECT_EQ(got, v.value);
    }
}

}  // namespace
