// All six CTRL functions called from 8 threads at once on one extension object, with varied
// tables, half of the results deleted on other threads than the ones that made them, and status
// answers delivered by whichever thread dispatches: every result must be the one a single
// thread gets. Run under ThreadSanitizer by the tsan preset.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <DpStore.hxx>
#include <FloatVar.hxx>
#include <Manager.hxx>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ext/oxTarvoExt.hxx"
#include "tests/TestSupport.hxx"
#include "tests/egress/EgressTestData.hxx"
#include "tests/ingress/IngressTestSupport.hxx"

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// Runs a fixed set of calls once on a single thread to record the expected results as text, then
// repeats them from several threads on the same extension object and compares. Results partly
// travel through per-thread Handover queues, so that values are deleted on a thread other than
// their maker, and any thread may dispatch status answers. Standard error is redirected for the
// whole process during both phases, so it is swapped only while no worker runs. At the end the
// queues are emptied, the last answers dispatched, and both mismatches and pending answers must be
// zero.
#define TARVO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
// The __has_feature test is nested because a preprocessor without that macro could not parse its
// call in the same condition.
#define TARVO_SANITIZED 1
#endif
#endif
#ifdef TARVO_SANITIZED
#include <sanitizer/common_interface_defs.h>
#else
// Must come after the #ifdef above, which would also be true for a macro defined as 0; from here
// on the macro is tested with #if.
#define TARVO_SANITIZED 0
#endif

namespace {

constexpr PVSSulong kInit = 0, kStatus = 1, kConfigure = 2, kReset = 3, kStart = 4, kStop = 5;
constexpr int kThreads = 8;
// With the 14 cases below this makes 8 * 100 * 14 = 11200 calls.
constexpr int kRounds = 100;

// One call: the function and a maker of new argument values (each thread makes its own).
struct Case {
    // Names the case in the report of the first mismatch.
    const char* what;
    PVSSulong fn;
    // Invoked by several threads at the same time, so a maker must not change anything it shares.
    std::function<std::vector<Variable*>()> args;
};

std::vector<Case> cases() {
    using ingress_test::enableRow;
    using ingress_test::maskRow;
    using test::settingsRow;
    using test::table;
    // Rows for k = 0 to 35 are named by k / 9 and k % 9: k = 10 gives .1_1, enabled because 10 % 3
    // is 1. Every third row, beginning with k = 0, is disabled.
    auto allEnabled = [] {
        std::vector<DynVar*> rows;
        for (int k = 0; k < 36; ++k)
            rows.push_back(
                enableRow("." + std::to_string(k / 9) + "_" + std::to_string(k % 9), k % 3 != 0));
        return table(rows);
    };
    // Calls that are refused stand beside those that succeed, so the error paths run concurrently
    // too. Each maker must give equal arguments every time, or the recorded result would not
    // apply.
    return {
        {"init", kInit, [] { return std::vector<Variable*>{}; }},
        {"status, known element", kStatus,
         [] { return std::vector<Variable*>{new TextVar("System1:Stress.Ingress.Status")}; }},
        {"status, unknown element", kStatus,
         [] { return std::vector<Variable*>{new TextVar("Nowhere.X")}; }},
        {"configure, worked example", kConfigure,
         [] { return ingress_test::workedArguments("", false); }},
        {"configure, ALICE with a mask", kConfigure,
         [] { return ingress_test::workedArguments("ALICE", true); }},
        {"configure, settings, enables and masks", kConfigure,
         [allEnabled] {
             return std::vector<Variable*>{table({settingsRow(".Ingress.ZeroSuppress", "TRUE"),
                                                  settingsRow(".Ingress.MaskMode", "NAND"),
                                                  settingsRow(".Ingress.Enable", "FALSE")}),
                                           allEnabled(),
                                           table({maskRow({"0 1 2a 4", "3 8 1ff f", "2 4 10 1"})}),
                                           new TextVar("NAND")};
         }},
        {"configure, too many records", kConfigure,
         [allEnabled] {
             std::vector<std::string> masks(60, "1 2 3 4");
             return std::vector<Variable*>{table({}), allEnabled(), table({maskRow(masks)}),
                                           new TextVar("")};
         }},
        {"configure, three arguments", kConfigure,
         [] {
             // Even table({}) holds its header row; what makes this call a refused one is the
             // count, three where configure takes four.
             return std::vector<Variable*>{table({}), table({}), table({})};
         }},
        {"reset, worked example", kReset,
         [] {
             return std::vector<Variable*>{egress_test::settingsTable(egress_test::kWorkedSettings),
                                           test::bytes(egress_test::kWorkedProm)};
         }},
        {"reset, every setting", kReset,
         [] {
             return std::vector<Variable*>{egress_test::settingsTable(egress_test::kAllSettings),
                                           test::bytes(egress_test::kWorkedProm)};
         }},
        {"reset, short PROM", kReset,
         [] {
             // The number of arguments is right here; it is the byte array that is only three
             // long.
             return std::vector<Variable*>{table({}), test::bytes({1, 2, 3})};
         }},
        {"start", kStart, [] { return std::vector<Variable*>{new IntegerVar(0x0123)}; }},
        {"stop", kStop, [] { return std::vector<Variable*>{new IntegerVar(-1)}; }},
        {"start, no argument", kStart, [] { return std::vector<Variable*>{}; }},
    };
}

// A result as text: the bytes of a sequence, "int N", or "<null>".
std::string describe(const Variable* v) {
    // Integers are handled first because hexOf would show any of them as <not a dyn>, hiding a
    // wrong value. A null pointer falls through to hexOf, which accepts it.
    if (v && v->isA() == INTEGER_VAR)
        return "int " + std::to_string(static_cast<const IntegerVar*>(v)->getValue());
    return test::hexOf(v);
}

// Standard error goes to /dev/null while it lives: the calls' lines from eight threads would
// drown the report. A sanitizer's reports still go to the standard error of before.
class QuietStderr {
  public:
    QuietStderr() {
        // Flushed before the switch, so text already buffered still reaches the old destination.
        std::fflush(stderr);
        saved_ = dup(2);
#if TARVO_SANITIZED
        // The sanitizer takes the descriptor number disguised as a pointer; without this its
        // reports would vanish into /dev/null as well.
        __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(saved_)));
#endif
        const int devNull = open("/dev/null", O_WRONLY);
        // If /dev/null cannot be opened, descriptor 2 is left as it was and the output is merely
        // noisy.
        if (devNull >= 0) {
            dup2(devNull, 2);
            // Descriptor 2 is now a duplicate of its own, so the first one is no longer needed.
            close(devNull);
        }
    }
    // A copy would restore and close saved_ a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    ~QuietStderr() {
        // Flushed while descriptor 2 still leads to /dev/null, so leftover text does not appear
        // after the restore.
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
#if TARVO_SANITIZED
            // Reports are pointed back at 2 before saved_ is closed, so they never refer to a
            // closed descriptor.
            __sanitizer_set_report_fd(reinterpret_cast<void*>(std::intptr_t{2}));
#endif
            close(saved_);
        }
    }

  private:
    // Duplicate of the earlier standard error, or -1 if dup failed, in which case the destructor
    // restores nothing.
    int saved_;
};

// Results that other threads made, for this one to delete.
class Handover {
  public:
    void give(const Variable* v) {
        // The queue owns v from here on; the giver must not touch it again, since another thread
        // may delete it at once.
        const std::lock_guard<std::mutex> hold(lock_);
        items_.push_back(v);
    }
    // Deletes up to n results, made by any thread.
    void deleteSome(std::size_t n) {
        std::vector<const Variable*> taken;
        {
            // The lock covers only the moving of pointers. The deletes come after it is released,
            // so they can run in parallel with other threads' work and do not hold up a giver.
            const std::lock_guard<std::mutex> hold(lock_);
            for (; n > 0 && !items_.empty(); --n) {
                taken.push_back(items_.front());
                items_.pop_front();
            }
        }
        for (const Variable* v : taken)
            delete v;
    }
    // -1 converts to the largest size_t, so the loop ends only when the queue is empty.
    void deleteAll() { deleteSome(static_cast<std::size_t>(-1)); }

  private:
    // Guards items_. A mutex can be neither copied nor moved, so the vector of queues is created
    // at its full size and not grown.
    std::mutex lock_;
    // Raw pointers that no destructor frees; whatever is still here must go through deleteAll.
    std::deque<const Variable*> items_;
};

TEST(ThreadStress, SixFunctionsOnEightThreadsGiveTheSingleThreadResults) {
    // Set before the first call, so the known status element has the same value in both phases.
    DpStore::instance().setValue("System1:Stress.Ingress.Status", new FloatVar(2.5));
    testing::internal::CaptureStdout();
    std::unique_ptr<oxTarvoExt> ext(static_cast<oxTarvoExt*>(newExternHdl(nullptr)));
    testing::internal::GetCapturedStdout();
    const std::vector<Case> all = cases();

    // Parallel to all: expected[i] belongs to all[i].
    std::vector<std::string> expected;
    {
        const QuietStderr quiet;
        for (const Case& c : all) {
            test::Call call(c.fn, c.args());
            std::unique_ptr<const Variable> r(ext->execute(call.param));
            expected.push_back(describe(r.get()));
        }
        // Delivers the answers that the status calls of this phase asked for, before the threads
        // start.
        Manager::dispatch();
    }

    // Thread t hands every other result to thread t + 1, which deletes it.
    std::vector<Handover> handovers(kThreads);
    // Workers only count mismatches; the verdict is left to the main thread after the join.
    std::atomic<int> mismatches{0};
    std::mutex firstLock;
    std::string first;  // the first mismatch, for the report
    {
        // Lives from before the first thread starts until after the last has joined, because
        // descriptor 2 belongs to the whole process.
        const QuietStderr quiet;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value since the loop goes on changing it; everything else is shared
            // by reference and outlives the join.
            threads.emplace_back([&, t] {
                for (int round = 0; round < kRounds; ++round) {
                    // Thread 1 in round 0 begins at case 1 and steps by 3: 1, 4, 7, 10, 13, 2. The
                    // start moves on by one each round, so over 14 rounds each thread reaches
                    // every case.
                    for (std::size_t k = 0; k < all.size(); ++k) {
                        // Each thread walks the cases in its own order.
                        const std::size_t i = (k * static_cast<std::size_t>(2 * t + 1) +
                                               static_cast<std::size_t>(t + round)) %
                                              all.size();
                        test::Call call(all[i].fn, all[i].args());
                        const Variable* r = ext->execute(call.param);
                        // Rendered before the result is given away, as it may be gone right
                        // afterwards.
                        const std::string got = describe(r);
                        if (got != expected[i]) {
                            ++mismatches;
                            const std::lock_guard<std::mutex> hold(firstLock);
                            if (first.empty())
                                first = std::string(all[i].what) + ": " + got;
                        }
                        if (k % 2 == 0) {
                            // The receivers form a ring: thread 7 gives to thread 0.
                            handovers[static_cast<std::size_t>((t + 1) % kThreads)].give(r);
                        } else {
                            delete r;
                        }
                        // At most one deletion per call, while the neighbour gives on every other
                        // call, so the queues tend to stay short.
                        handovers[static_cast<std::size_t>(t)].deleteSome(1);
                        // True for k = 0, 5 and 10, so each thread dispatches three times a round,
                        // for its own or other threads' answers.
                        if (k % 5 == 0)
                            Manager::dispatch();
                    }
                }
            });
        }
        // All threads must have ended before the queues are emptied, or a late give would leave a
        // result behind. The join also makes it valid to read first without its lock.
        for (std::thread& th : threads)
            th.join();
        for (Handover& h : handovers)
            h.deleteAll();
        // Status calls made after a thread's last dispatch can still have answers waiting; the
        // final check needs them delivered.
        Manager::dispatch();
    }
    EXPECT_EQ(mismatches.load(), 0) << first;
    EXPECT_EQ(Manager::pendingAnswers(), 0u);
}

}  // namespace
