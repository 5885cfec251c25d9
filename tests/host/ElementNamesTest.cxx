// The names that identifiers print as: the spelling an element was first defined with.
#include <gtest/gtest.h>
#include <DpStore.hxx>

#include <string>

#include "host/input/Datapoints.hxx"

namespace {

DpIdentifier defined(const std::string& name) {
    DpIdentifier id;
    EXPECT_TRUE(host::defineElement(name, id)) << name;
    return id;
}

TEST(ElementNames, TheFirstSpellingOfAnElementIsPrintedAlsoAfterClear) {
    DpStore& store = DpStore::instance();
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
    for (const DpIdentifier& id : never) {
        SCOPED_TRACE(id.toString());
        EXPECT_EQ(host::elementName(id), id.toString());
    }
}

}  // namespace
