// The platform stand-in's value classes: conversions, dynamic arrays, identifiers, call plumbing.
#include <gtest/gtest.h>
#include <AnyTypeVar.hxx>
#include <BaseExternHdl.hxx>
#include <BitVar.hxx>
#include <CharVar.hxx>
#include <ConstExpr.hxx>
#include <DpIdentifierVar.hxx>
#include <DynVar.hxx>
#include <ExprList.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <Resources.hxx>
#include <TextVar.hxx>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "tests/HeapInUse.hxx"

namespace {

// Exercises the value classes on their own: conversion between kinds, deep copies, list order,
// expression lists, handler lookup and the memory kept for reuse. Lists and anytypes take over the
// raw pointers handed to them, so the tests make elements with new and delete only the outermost
// owner. List indices run from 1 to the length, and an index outside gives null. Tests that use
// threads join each one before going on, so values move between threads without two of them
// touching one at a time.
std::unique_ptr<Variable> dynOf(std::initializer_list<int> ints) {
    auto dv = std::make_unique<DynVar>(INTEGER_VAR);
    for (int i : ints)
        dv->append(new IntegerVar(i));
    return dv;
}

// One source value and what four kinds of target must hold after it is assigned to them. Zero, the
// empty text and false also stand for a source with no reading of that kind, so -42 expects 0 as a
// char because it lies outside 0 to 255.
struct ConversionRow {
    const char* what;
    std::function<std::unique_ptr<Variable>()> make;
    std::int32_t asInteger;
    const char* asText;
    bool asBit;
    std::uint8_t asChar;
};

// Each target reads the source by its own rules, so one row can mix results: 1e12 has no integer
// reading but is a true bit, and the text 17 with blanks around it is an integer but neither a bit
// nor a char.
TEST(PlatformValues, AssignmentConvertsOrGivesTheEmptyValue) {
    const ConversionRow rows[] = {
        // plain values convert by value
        {"integer", [] { return std::make_unique<IntegerVar>(-42); }, -42, "-42", true, 0},
        {"integer in char range", [] { return std::make_unique<IntegerVar>(200); }, 200, "200",
         true, 200},
        {"char", [] { return std::make_unique<CharVar>(65); }, 65, "A", true, 65},
        {"bit true", [] { return std::make_unique<BitVar>(true); }, 1, "TRUE", true, 1},
        {"bit false", [] { return std::make_unique<BitVar>(false); }, 0, "FALSE", false, 0},
        // floats truncate toward zero; out of 32 bits has no integer reading
        {"float", [] { return std::make_unique<FloatVar>(-2.75); }, -2, "-2.75", true, 0},
        {"huge float", [] { return std::make_unique<FloatVar>(1e12); }, 0, "1e+12", true, 0},
        // texts read strictly: one whole number, or TRUE/FALSE for bits
        {"numeric text", [] { return std::make_unique<TextVar>(" 17 "); }, 17, " 17 ", false, 0},
        {"text with trailing junk", [] { return std::make_unique<TextVar>("17x"); }, 0, "17x",
         false, 0},
        {"text beyond 32 bits", [] { return std::make_unique<TextVar>("2147483648"); }, 0,
         "2147483648", false, 0},
        {"text TRUE", [] { return std::make_unique<TextVar>("TRUE"); }, 0, "TRUE", true, 0},
        {"one-char text", [] { return std::make_unique<TextVar>("Z"); }, 0, "Z", false, 'Z'},
        // anytypes are looked through, nested or not
        {"wrapped integer",
         [] { return std::make_unique<AnyTypeVar>(new AnyTypeVar(new IntegerVar(5))); }, 5, "5",
         true, 5},
        {"empty anytype", [] { return std::make_unique<AnyTypeVar>(); }, 0, "", false, 0},
        // values with no scalar reading give the empty value
        {"dyn",
         [] {
             return dynOf({1, 2});
         },
         0, "", false, 0},
        {"identifier", [] { return std::make_unique<DpIdentifierVar>(DpIdentifier(0, 0, ".A.B")); },
         0, ".A.B", false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const auto v = r.make();
        // The targets start with values that differ from the empty one, so an assignment that
        // fails to convert and leaves the old value in place is noticed.
        IntegerVar i(99);
        i = *v;
        EXPECT_EQ(i.getValue(), r.asInteger);
        TextVar t("old");
        t = *v;
        EXPECT_STREQ(t.getValue(), r.asText);
        BitVar b(true);
        b = *v;
        EXPECT_EQ(b.getValue(), r.asBit);
        CharVar c(9);
        c = *v;
        EXPECT_EQ(c.getValue(), r.asChar);
    }
}

TEST(PlatformValues, DynAssignmentCopiesDeeplyOrEmpties) {
    auto src = dynOf({1, 2, 3});
    // The anytype owns its value, so it gets a clone and src stays with the test for the
    // comparison below.
    AnyTypeVar wrapped(src->clone());
    DynVar local;
    local = wrapped;
    ASSERT_EQ(local.getArrayLength(), 3u);
    // Changing the copy must not reach the source: a shallow copy would show 100 in src as well.
    static_cast<IntegerVar*>(local[1])->setValue(100);
    EXPECT_EQ(static_cast<IntegerVar*>((*static_cast<DynVar*>(src.get()))[1])->getValue(), 1);

    // A value that is no list empties the target instead of becoming its single element.
    local = IntegerVar(5);
    EXPECT_EQ(local.getArrayLength(), 0u);

    // Assigning a list that holds the target's own contents must not read freed elements.
    auto* outer = new DynVar();
    // release hands the inner list to outer, and holder then owns outer, so nothing here needs a
    // delete.
    outer->append(dynOf({7, 8}).release());
    DynVar& inner = *static_cast<DynVar*>((*outer)[1]);
    AnyTypeVar holder(outer);
    // The source contains the target. Clearing inner first would destroy the 7 and 8 that are
    // still to be copied, so the copy has to be complete before the old elements go.
    inner = *holder.getVar();
    // inner now holds a copy of outer's one element, which is the integer list it used to be
    // itself.
    EXPECT_EQ(inner.getArrayLength(), 1u);
    EXPECT_EQ(inner[1]->isA(), DYNINTEGER_VAR);
}

TEST(PlatformValues, DynVarOrderCursorAndIndex) {
    DynVar dv(CHAR_VAR);
    EXPECT_EQ(dv.isA(), DYNCHAR_VAR);
    EXPECT_EQ(DynVar().isA(), DYNNOTYPE_VAR);
    EXPECT_EQ(dv.getFirst(), nullptr);
    dv.append(new CharVar(2));
    dv.append(new CharVar(3));
    dv.insertAsFirst(new CharVar(1));
    // A null element is refused and adds nothing, which the length of 3 below confirms.
    EXPECT_FALSE(dv.append(nullptr));
    ASSERT_EQ(dv.getArrayLength(), 3u);

    std::string walked;
    // The walk uses a cursor kept in the list itself, so two walks over the same list cannot be
    // nested.
    for (Variable* v = dv.getFirstVar(); v; v = dv.getNextVar()) {
        walked += std::to_string(static_cast<CharVar*>(v)->getValue());
    }
    EXPECT_EQ(walked, "123");
    EXPECT_EQ(dv.getNext(), nullptr);  // stays past the end

    EXPECT_EQ(dv[0], nullptr);
    EXPECT_EQ(static_cast<CharVar*>(dv[1])->getValue(), 1);
    EXPECT_EQ(static_cast<CharVar*>(dv[3])->getValue(), 3);
    EXPECT_EQ(dv[4], nullptr);

    // Clearing the source afterwards shows that the copy has its own elements and keeps the
    // element type.
    DynVar copy(dv);
    dv.clear();
    EXPECT_EQ(copy.getArrayLength(), 3u);
    EXPECT_EQ(copy.isA(), DYNCHAR_VAR);
}

// A cleared system or datapoint number leaves out its whole part of the text, prefix included, so
// no System0: or Dp0 appears and only the element path remains.
TEST(PlatformValues, IdentifierTextDropsClearedNumbers) {
    DpIdentifier id(3, 12, ".Ingress.Settings.Enable");
    EXPECT_EQ(id.toString(), "System3:Dp12.Ingress.Settings.Enable");
    id.setSystem(SystemNumType());
    id.setDp(0);
    EXPECT_EQ(id.toString(), ".Ingress.Settings.Enable");
    EXPECT_EQ(DpIdentifier().toString(), "");
}

TEST(PlatformValues, ExprListEvaluatesInOrderAndNeverToNull) {
    ExprList list;
    list.append(new ConstExpr(new IntegerVar(1)));
    // An expression without a value still evaluates to an object, an anytype, so callers may use
    // the result without a null check.
    list.append(new ConstExpr(nullptr));
    EXPECT_EQ(list.getNumberOfItems(), 2u);
    CtrlExpr* first = list.getFirst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->evaluate(nullptr)->isA(), INTEGER_VAR);
    CtrlExpr* second = list.getNext();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->evaluate(nullptr), nullptr);
    EXPECT_EQ(second->evaluate(nullptr)->isA(), ANYTYPE_VAR);
    EXPECT_EQ(list.getNext(), nullptr);
}

// Answers with the row number plus base, so a result tells both which handler ran and which row it
// was asked for. The using declaration for execute is needed because the override would otherwise
// hide the overload that takes a function name.
class EchoHdl : public BaseExternHdl {
  public:
    using BaseExternHdl::BaseExternHdl;
    using BaseExternHdl::execute;
    const Variable* execute(ExecuteParamRec& param) override {
        return new IntegerVar(static_cast<std::int32_t>(param.funcNum) + base);
    }
    std::int32_t base = 0;
};

// getFuncNum looks only in the handler's own table, while execute by name goes on to the next
// handler: b0 gives -1 from hdl but runs as row 0 of next, which returns 0 + 100.
TEST(PlatformValues, HandlerFindsRowsByNameAndChains) {
    static const FunctionListRec second[] = {{INTEGER_VAR, "b0", "()", false}};
    static const FunctionListRec first[] = {{INTEGER_VAR, "a0", "()", false},
                                            {INTEGER_VAR, "a1", "()", false}};
    // next is declared before hdl and so outlives it, as hdl keeps a pointer to it.
    EchoHdl next(nullptr, 1, second);
    next.base = 100;
    EchoHdl hdl(&next, 2, first);
    EXPECT_EQ(hdl.getFunctionCount(), 2u);
    EXPECT_EQ(hdl.getFuncNum("a1"), 1);
    EXPECT_EQ(hdl.getFuncNum("b0"), -1);
    EXPECT_EQ(hdl.getFunction(2), nullptr);

    bool found = false;
    // The caller owns what execute returns, and each reset below frees the previous result.
    std::unique_ptr<const Variable> r(hdl.execute("a1", nullptr, nullptr, nullptr, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(static_cast<const IntegerVar*>(r.get())->getValue(), 1);
    r.reset(hdl.execute("b0", nullptr, nullptr, nullptr, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(static_cast<const IntegerVar*>(r.get())->getValue(), 100);
    // found is still true from the call before, so this also checks that a failed lookup sets it
    // to false.
    r.reset(hdl.execute("zz", nullptr, nullptr, nullptr, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(r, nullptr);
}

TEST(PlatformValues, ResourcesKeepTheVersionLine) {
    Resources::setAddVersionInfo("line");
    EXPECT_STREQ(Resources::getAddVersionInfo(), "line");
    // Null clears the line, and reading it back gives an empty text and not null.
    Resources::setAddVersionInfo(nullptr);
    EXPECT_STREQ(Resources::getAddVersionInfo(), "");
}

// The list keeps free room in front of its first element; inserting at the front and appending
// in any mix, on new, reserved, copied and cleared lists, must keep the order of a plain model.
TEST(PlatformValues, DynVarFrontInsertsAndAppendsKeepOrder) {
    struct Row {
        const char* what;
        std::function<void(DynVar&)> prepare;
        // Each operation inserts its own position in the string, so faaf on an empty list must end
        // as 3 0 1 2.
        const char* ops;  // 'f': insert at the front, 'a': append
    } rows[] = {
        {"header in front of a record", [](DynVar&) {}, "aaaaff"},
        {"front room used up, then more", [](DynVar&) {}, "ffffffffaaff"},
        {"front inserts only", [](DynVar&) {}, "ffffffffffffffffffff"},
        {"reserved list", [](DynVar& dv) { dv.reserve(130); }, "aaaaaaaafaf"},
        {"copy of a list, which has no front room",
         [](DynVar& dv) {
             // src ends with this lambda, so the list can only keep working if the assignment
             // copied the elements. The negative values keep them apart from those the operations
             // insert.
             DynVar src;
             for (int i = 0; i < 5; ++i)
                 src.append(new IntegerVar(-1 - i));
             dv = src;
         },
         "fafff"},
        {"list cleared and filled again",
         [](DynVar& dv) {
             dv.append(new IntegerVar(99));
             dv.insertAsFirst(new IntegerVar(98));
             dv.clear();
         },
         "faaf"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        DynVar dv;
        r.prepare(dv);
        std::vector<std::int32_t> model;
        // The model starts from what prepare left in the list, since the copied list already has
        // five elements before the first operation.
        for (PVSSulong i = 1; i <= dv.getArrayLength(); ++i) {
            model.push_back(static_cast<IntegerVar*>(dv[i])->getValue());
        }
        std::int32_t next = 0;
        for (const char* op = r.ops; *op; ++op, ++next) {
            if (*op == 'f') {
                dv.insertAsFirst(new IntegerVar(next));
                model.insert(model.begin(), next);
            } else {
                dv.append(new IntegerVar(next));
                model.push_back(next);
            }
        }
        std::vector<std::int32_t> walked;
        for (Variable* v = dv.getFirst(); v; v = dv.getNext()) {
            walked.push_back(static_cast<IntegerVar*>(v)->getValue());
        }
        EXPECT_EQ(walked, model);
        ASSERT_EQ(dv.getArrayLength(), model.size());
        // front and back need a model with at least one element, which holds because no row has an
        // empty ops string.
        EXPECT_EQ(static_cast<IntegerVar*>(dv[1])->getValue(), model.front());
        EXPECT_EQ(static_cast<IntegerVar*>(dv[dv.getArrayLength()])->getValue(), model.back());
        EXPECT_EQ(dv[dv.getArrayLength() + 1], nullptr);
        DynVar copy(dv);
        EXPECT_EQ(copy.getArrayLength(), model.size());
        EXPECT_EQ(static_cast<IntegerVar*>(copy[1])->getValue(), model.front());
    }
}

std::vector<std::int32_t> integersOf(const DynVar& dv) {
    std::vector<std::int32_t> out;
    for (PVSSulong i = 1; i <= dv.getArrayLength(); ++i)
        out.push_back(static_cast<const IntegerVar*>(dv[i])->getValue());
    return out;
}

// Lists keep their element pointers in blocks that a thread reuses once lists give them back.
// Lists that grow in turn past every kept block size (and beyond), with lists deleted in
// between, on this thread and on another, must each keep exactly their own elements.
TEST(PlatformValues, ListsGrowingPastEveryBlockSizeKeepTheirElements) {
    constexpr std::size_t kLists = 6;
    std::vector<std::unique_ptr<DynVar>> lists;
    std::vector<std::vector<std::int32_t>> model(kLists);
    for (std::size_t k = 0; k < kLists; ++k)
        lists.push_back(std::make_unique<DynVar>(INTEGER_VAR));
    // The lists grow side by side, 1000 insertions each, with every seventh value going to the
    // front. This makes them outgrow and give back blocks in turn, so a block handed to two lists
    // at once would mix their values.
    for (std::int32_t i = 0; i < 6000; ++i) {
        const auto k = static_cast<std::size_t>(i) % kLists;
        if (i % 7 == 0) {
            lists[k]->insertAsFirst(new IntegerVar(i));
            model[k].insert(model[k].begin(), i);
        } else {
            lists[k]->append(new IntegerVar(i));
            model[k].push_back(i);
        }
        if (i % 1000 == 999) {
            // Replaces a list other than the one that just grew: at i = 999 that is list 3, so
            // list 0 goes. The later steps replace 4, 2, 0, 4 and 2, while lists 1, 3 and 5 keep
            // growing throughout.
            const std::size_t gone = (k + 3) % kLists;
            lists[gone] = std::make_unique<DynVar>(INTEGER_VAR);
            model[gone].clear();
        }
    }
    // Asks for more room than the 1000 elements need, so the list must move them and still append
    // after the last.
    lists[1]->reserve(5000);
    lists[1]->append(new IntegerVar(-1));
    model[1].push_back(-1);
    const DynVar copy(*lists[2]);
    // Deletes the list on a thread that ends at once, so its block is given back away from the
    // thread that took it. The list made next on this thread must not be disturbed by that.
    std::thread([&lists] { lists[4].reset(); }).join();
    lists[4] = std::make_unique<DynVar>(INTEGER_VAR);
    model[4].clear();
    for (std::int32_t i = 0; i < 300; ++i) {
        lists[4]->append(new IntegerVar(i));
        model[4].push_back(i);
    }
    for (std::size_t k = 0; k < kLists; ++k) {
        SCOPED_TRACE("list " + std::to_string(k));
        EXPECT_EQ(integersOf(*lists[k]), model[k]);
    }
    EXPECT_EQ(integersOf(copy), model[2]);
}

// CharVars come from a free list outside sanitizer builds: blocks that are given back and taken
// again, across several chunks and across threads, must hold each value apart.
TEST(PlatformValues, CharVarsMadeAndDeletedInAnyOrderKeepTheirValues) {
    std::vector<std::unique_ptr<CharVar>> live;
    for (int i = 0; i < 1000; ++i)
        live.push_back(std::make_unique<CharVar>(i & 0xFF));
    // Freeing every second value leaves gaps between live ones, and the next loop fills them with
    // the complement, so slot 2 changes from 2 to 0xFD. A block still in use that was handed out
    // again would show as a wrong neighbour.
    for (std::size_t i = 0; i < live.size(); i += 2)
        live[i].reset();
    for (std::size_t i = 0; i < live.size(); i += 2) {
        live[i] = std::make_unique<CharVar>(static_cast<std::uint8_t>(~i & 0xFF));
    }
    std::unique_ptr<CharVar> fromThread;
    // The value is made on a thread that ends before it is read, so its memory must outlast that
    // thread.
    std::thread([&fromThread] { fromThread = std::make_unique<CharVar>(0x5A); }).join();
    std::thread([&live] { live[1].reset(); }).join();
    // Puts back the value slot 1 had before, so the rule for odd slots below holds without an
    // exception.
    live[1] = std::make_unique<CharVar>(1);

    // Collects the positions of wrong values, so one failure lists them all instead of up to a
    // thousand separate ones.
    std::string wrong;
    for (std::size_t i = 0; i < live.size(); ++i) {
        const std::uint8_t want =
            i % 2 ? static_cast<std::uint8_t>(i & 0xFF) : static_cast<std::uint8_t>(~i & 0xFF);
        if (live[i]->getValue() != want)
            wrong += " " + std::to_string(i);
    }
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(fromThread->getValue(), 0x5A);
}

// What the stand-in keeps of freed values for reuse stays bounded when values are made on one
// thread and deleted on another, and goes back to the heap when threads end. A pool that kept
// every block it was given grew by the whole lot (1M chars made on one thread and freed on
// another: +94 MB; 20,000 short-lived threads: +80 MB).
TEST(PlatformValues, KeptValuesStayBoundedAcrossThreadsAndGoBackWhenThreadsEnd) {
    if (!test::kHeapCounted)
        GTEST_SKIP() << "the sanitizer builds keep nothing and allocate through their own heap";
    constexpr std::size_t kChars = 1'000'000;
    constexpr std::size_t kBound = std::size_t{1} << 20;  // what a few threads may keep
    // Measured once, before all the rows, so memory kept by one row still counts against the next
    // and small remainders add up.
    const std::size_t start = test::heapInUse();
    struct Row {
        const char* what;
        std::function<void()> run;
    } rows[] = {
        {"made on one thread, deleted on another",
         [] {
             // The list of pointers is local to the row, so its own several megabytes are gone
             // before the heap is measured.
             std::vector<CharVar*> made;
             made.reserve(kChars);
             std::thread([&made] {
                 for (std::size_t i = 0; i < kChars; ++i)
                     made.push_back(new CharVar(static_cast<std::uint8_t>(i)));
             }).join();
             // Starts only after the first thread has ended, so all million blocks are freed on a
             // thread that allocated none of them.
             std::thread([&made] {
                 for (CharVar* c : made)
                     delete c;
             }).join();
         }},
        {"tables of every kind of small value, made on one thread, deleted on another",
         [] {
             std::unique_ptr<DynVar> tab;
             std::thread([&tab] {
                 tab = std::make_unique<DynVar>(NOTYPE_VAR);
                 for (int i = 0; i < 100'000; ++i) {
                     auto* row = new DynVar(NOTYPE_VAR);
                     // Nests an identifier inside an anytype, so one cell gives back blocks of two
                     // kinds when the table is deleted.
                     row->append(new AnyTypeVar(new DpIdentifierVar(DpIdentifier(1, 7, ".E"))));
                     row->append(new AnyTypeVar(new TextVar("TRUE")));
                     row->append(new IntegerVar(i));
                     row->append(new BitVar(true));
                     tab->append(row);
                 }
             }).join();
             std::thread([&tab] { tab.reset(); }).join();
         }},
        {"short-lived threads",
         [] {
             // Makes a million values in all, but at most 500 live at a time. With 2000 threads
             // the bound leaves about 524 bytes for each, so threads that left their kept blocks
             // behind would exceed it.
             for (int t = 0; t < 2000; ++t) {
                 std::thread([] {
                     std::vector<std::unique_ptr<CharVar>> live;
                     for (int i = 0; i < 500; ++i)
                         live.push_back(std::make_unique<CharVar>(static_cast<std::uint8_t>(i)));
                 }).join();
             }
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.run();
        const std::size_t now = test::heapInUse();
        // Adds the bound to start instead of subtracting start from now: the sizes are unsigned,
        // and a heap that had shrunk below start would wrap to a huge difference.
        EXPECT_LT(now, start + kBound) << "start " << start << " now " << now;
    }
}

}  // namespace
