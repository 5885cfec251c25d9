// Benchmarks of the six CTRL functions called through execute, each beside its raw floor, with
// heap allocations per call and a closing table of the ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <CharVar.hxx>
#include <ConstExpr.hxx>
#include <CtrlThread.hxx>
#include <DpStore.hxx>
#include <DynVar.hxx>
#include <ExprList.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <Manager.hxx>
#include <TextVar.hxx>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocCount.hxx"
#include "bench/BenchInputs.hxx"
#include "bench/RawFloors.hxx"
#include "ext/oxTarvoExt.hxx"
#include "tables/SettingsTable.hxx"
#include "tables/ValueScanner.hxx"

namespace {

using bench::Bytes;

constexpr PVSSulong kInit = 0, kStatus = 1, kConfigure = 2, kReset = 3, kStart = 4, kStop = 5;

// The element whose value the status call asks for, and its value.
constexpr const char* kStatusName = "System1:Tarvo01.Ingress.Status";
constexpr double kStatusValue = 2.5;

std::unique_ptr<oxTarvoExt> ext;

// The argument list and thread of one CTRL call; the arguments are evaluated on every call.
struct CallSite {
    ExprList args;
    CtrlThread thread;
    ExecuteParamRec param;

    CallSite(PVSSulong funcNum, const std::vector<Variable*>& values) {
        for (Variable* v : values)
            args.append(new ConstExpr(v));
        param.funcNum = funcNum;
        param.args = &args;
        param.thread = &thread;
    }
};

// The bytes of a dynamic char array; false when the value is anything else.
bool bytesOf(const Variable* v, Bytes& out) {
    out.clear();
    if (!v || v->isA() == NO_VAR || !isDynType(v->isA()))
        return false;
    const auto* dv = static_cast<const DynVar*>(v);
    for (PVSSulong i = 1; i <= dv->getArrayLength(); ++i) {
        const Variable* e = (*dv)[i];
        if (!e || e->isA() != CHAR_VAR)
            return false;
        out.push_back(static_cast<const CharVar*>(e)->getValue());
    }
    return true;
}

std::string hexOf(const Bytes& b) {
    std::string out;
    for (std::uint8_t x : b) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", x);
        out += buf;
    }
    return out;
}

// What a call answers: a sequence, the integer 0 (init) or no value (status).
enum class Result { Sequence, Zero, None };

struct Case {
    std::string name;
    PVSSulong fn;
    std::function<std::vector<Variable*>()> args;  // a new set of argument values
    std::function<Bytes()> floor;                  // the raw floor's result
    std::string expectedHex;                       // the worked example's bytes, when it is one
    Result result = Result::Sequence;
    std::function<void()> after = nullptr;  // what the platform does after each call, if anything
};

// The worked example of the reset sequence, register by register.
const char* const kResetHex =
    "20 00 00 00 00 11 01 00 22 33 02 00 44 55 03 00 00 66 04 00 77 88 05 00 99 AA 06 00 0A 01 "
    "07 00 02 03 08 00 0A 01 09 00 02 04 0A 00 F2 00 0B 00 00 00 0C 00 40 00 0D 00 00 00 0E 00 "
    "00 00 0F 00 19 02 10 00 00 00 11 00 00 00 12 00 04 00 13 00 01 00 14 00 00 00 15 00 00 00 "
    "16 00 10 00 17 00 07 00 18 00 00 00 19 00 00 00 1A 00 00 00 1B 00 00 00 1C 00 00 00 1D 00 "
    "28 23 1E 00 20 01 1F 00 00 00";

// The worked example of the configure sequence: 31 records.
std::string configureExampleHex() {
    std::string hex = "1F 00";
    for (int i = 0; i < 4; ++i) {
        char block[160];
        if (i == 0) {
            std::snprintf(block, sizeof block,
                          " 18 00 0E 00 18 00 3E 00 18 00 0E 00 1F 00 00 F0 1F 00 01 00"
                          " 1F 00 00 30 1F 00 00 00 18 00 4E 00 18 00 0E 00");
        } else {
            std::snprintf(block, sizeof block,
                          " 18 00 0E %02X 18 00 3E %02X 18 00 0E %02X 1F 00 00 F0 1F 00 01 00"
                          " 18 00 4E %02X 18 00 0E %02X",
                          i, i, i, i, i);
        }
        hex += block;
    }
    return hex + " 14 00 00 00";
}

std::vector<Case> cases() {
    static const bench::ConfigureInput example = bench::configureWorkedExample();
    static const bench::ConfigureInput large = bench::configureLarge();
    static const bench::ConfigureInput rows200 = bench::configure200Rows();
    static const bench::ResetInput reset = bench::resetWorkedExample();
    static const bench::ResetInput reset200 = bench::reset200Rows();
    static int floorInitCount = 0;

    auto configureArgs = [](const bench::ConfigureInput& in) {
        return [&in] {
            return std::vector<Variable*>{bench::settingsTable(in.channel),
                                          bench::enableTable(in.enables),
                                          bench::maskTable(in.masks), new TextVar(in.mode)};
        };
    };
    auto resetArgs = [](const bench::ResetInput& in) {
        return [&in] {
            return std::vector<Variable*>{bench::settingsTable(in.egress),
                                          bench::charArray(in.prom)};
        };
    };
    return {
        {"start", kStart, [] { return std::vector<Variable*>{new IntegerVar(bench::kRegin)}; },
         [] { return bench::floorRun(bench::kRegin, true); }, "01 00 0F 00 E3 01"},
        {"stop", kStop, [] { return std::vector<Variable*>{new IntegerVar(bench::kRegin)}; },
         [] { return bench::floorRun(bench::kRegin, false); }, "01 00 0F 00 23 01"},
        {"reset_example", kReset, resetArgs(reset), [] { return bench::floorReset(reset); },
         kResetHex},
        {"reset_200_rows", kReset, resetArgs(reset200), [] { return bench::floorReset(reset200); },
         ""},
        {"configure_example", kConfigure, configureArgs(example),
         [] { return bench::floorConfigure(example); }, configureExampleHex()},
        {"configure_large", kConfigure, configureArgs(large),
         [] { return bench::floorConfigure(large); }, ""},
        {"configure_200_rows", kConfigure, configureArgs(rows200),
         [] { return bench::floorConfigure(rows200); }, ""},
        {"init", kInit, [] { return std::vector<Variable*>{}; },
         [] {
             // The call's work: count, write the line, answer 0.
             std::fprintf(stderr, "oxTarvoExt_init() entered. Count = %d\n", ++floorInitCount);
             return Bytes{};
         },
         "", Result::Zero},
        // A request for a known element, answered by the event manager's next dispatch.
        {"status", kStatus, [] { return std::vector<Variable*>{new TextVar(kStatusName)}; },
         [] {
             // The lines of the request and of its answer.
             std::fprintf(stderr, "oxTarvoExt_unpackIngressStatus(): Unpack %s\n", kStatusName);
             std::fprintf(stderr, "dpGet() called\n");
             std::fprintf(stderr, "OXTarvo_WaitForAnswer::callback() entered\n");
             std::fprintf(stderr, "Got %f\n", kStatusValue);
             return Bytes{};
         },
         "", Result::None, [] { Manager::dispatch(); }},
    };
}

// An empty message when the call's result is the expected one.
std::string checkResult(const Case& c, const Variable* r) {
    if (c.result == Result::None) {
        if (r)
            return "the call gave a value";
        if (c.after)
            c.after();
        return "";
    }
    if (c.result == Result::Zero) {
        if (!r || r->isA() != INTEGER_VAR || static_cast<const IntegerVar*>(r)->getValue() != 0) {
            return "the result is not the integer 0";
        }
        return "";
    }
    Bytes got;
    if (!bytesOf(r, got))
        return "the result is not a dynamic char array";
    const Bytes want = c.floor();
    if (!c.expectedHex.empty() && hexOf(want) != c.expectedHex)
        return "the floor is wrong";
    if (got.empty())
        return "the call returned an empty array";
    if (got != want)
        return "the call's bytes differ from the floor's";
    return "";
}

void setAllocCounters(benchmark::State& state, const bench::AllocTotals& before,
                      std::size_t outBytes) {
    const bench::AllocTotals after = bench::allocTotals();
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(after.allocations - before.allocations) / n;
    state.counters["alloc_bytes"] = static_cast<double>(after.bytes - before.bytes) / n;
    state.counters["out_bytes"] = static_cast<double>(outBytes);
}

void runCall(benchmark::State& state, const Case& c) {
    CallSite site(c.fn, c.args());
    std::unique_ptr<const Variable> first(ext->execute(site.param));
    const std::string problem = checkResult(c, first.get());
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    Bytes out;
    bytesOf(first.get(), out);
    const bench::AllocTotals before = bench::allocTotals();
    for (auto _ : state) {
        const Variable* r = ext->execute(site.param);
        benchmark::DoNotOptimize(r);
        delete r;  // the platform owns and disposes of every result
        if (c.after)
            c.after();
    }
    setAllocCounters(state, before, out.size());
}

void runFloor(benchmark::State& state, const Case& c) {
    const std::size_t size = c.floor().size();
    const bench::AllocTotals before = bench::allocTotals();
    for (auto _ : state) {
        Bytes b = c.floor();
        benchmark::DoNotOptimize(b.data());
    }
    setAllocCounters(state, before, size);
}

// The arguments of a call of fn evaluated and assigned to locals of the classes that the call
// assigns them to, and the locals deleted, as the platform's contract has every call do.
void copyArguments(CallSite& site, PVSSulong fn) {
    bool first = true;
    const auto next = [&]() -> const Variable& {
        CtrlExpr* e = first ? site.args.getFirst() : site.args.getNext();
        first = false;
        return *e->evaluate(&site.thread);
    };
    if (fn == kConfigure) {
        DynVar tab, enbtab, masktab;
        TextVar mode;
        tab = next();
        enbtab = next();
        masktab = next();
        mode = next();
        benchmark::DoNotOptimize(mode.getValue());
    } else if (fn == kReset) {
        DynVar tab, promData;
        tab = next();
        promData = next();
        benchmark::DoNotOptimize(promData.getArrayLength());
    } else if (fn == kStart || fn == kStop) {
        IntegerVar regin;
        regin = next();
        benchmark::DoNotOptimize(regin.getValue());
    } else if (fn == kStatus) {
        TextVar dpe;
        dpe = next();
        benchmark::DoNotOptimize(dpe.getValue());
    }
}

// The floor that keeps the platform's value model: the call's arguments copied into locals as
// the call must copy them, then the raw floor's bytes, each one a CharVar appended to a dynamic
// char array reserved once, and the array deleted as a result is. No call that answers a
// sequence can do with less.
void runModelFloor(benchmark::State& state, const Case& c) {
    CallSite site(c.fn, c.args());
    const std::size_t size = c.floor().size();
    const bench::AllocTotals before = bench::allocTotals();
    for (auto _ : state) {
        copyArguments(site, c.fn);
        const Bytes b = c.floor();
        if (c.result == Result::Sequence) {
            auto* dv = new DynVar(CHAR_VAR);
            dv->reserve(b.size());
            for (std::uint8_t x : b)
                dv->append(new CharVar(x));
            benchmark::DoNotOptimize(dv);
            delete dv;
        }
    }
    setAllocCounters(state, before, size);
}

// The value scanner alone on the 50 mask texts of the large configure call.
void runScanMasks(benchmark::State& state) {
    const bench::ConfigureInput in = bench::configureLarge();
    for (auto _ : state) {
        for (const bench::MaskRow& row : in.masks) {
            for (const std::string& text : row.masks) {
                std::uint32_t ing = 0, ch = 0;
                std::uint16_t addr = 0, mask = 0;
                const tarvo::ScanTarget t[4] = {
                    {tarvo::ScanTarget::Kind::I32, nullptr, nullptr, &ing},
                    {tarvo::ScanTarget::Kind::I32, nullptr, nullptr, &ch},
                    {tarvo::ScanTarget::Kind::U16, nullptr, &addr},
                    {tarvo::ScanTarget::Kind::U16, nullptr, &mask}};
                benchmark::DoNotOptimize(tarvo::scanValue(text, "%d %d %hx %hx", t, 4));
            }
        }
    }
}

// What reading a settings row costs in the platform's value model before any key is matched or
// value scanned, which the floors (reading plain structs) do not pay: the walk over the row's
// values and its element text (identifier copied, numbers cleared, rendered) and suffix, over
// the 200-row channel table.
void runRowRead(benchmark::State& state) {
    const std::unique_ptr<DynVar> tab(bench::settingsTable(bench::configure200Rows().channel));
    for (auto _ : state) {
        std::size_t rows = 0;
        tarvo::walkSettings(*tab, [&rows](const tarvo::TableRow& r, std::string_view suffix) {
            benchmark::DoNotOptimize(r.format);
            benchmark::DoNotOptimize(suffix.data());
            ++rows;
        });
        benchmark::DoNotOptimize(rows);
    }
}

// Keeps what each benchmark measured for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    struct Figure {
        double ns = 0;
        double allocs = 0;
        double allocBytes = 0;
        double outBytes = 0;
        std::string error;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions, the median stands for the benchmark.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            Entry& f = figures_[r.run_name.function_name];
            if (r.run_type == Run::RT_Iteration && f.fromMedian)
                continue;
            f.fromMedian = r.run_type == Run::RT_Aggregate;
            f.fig.ns =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
            f.fig.error = r.error_occurred ? r.error_message : "";
            auto counter = [&](const char* name) {
                auto it = r.counters.find(name);
                return it == r.counters.end() ? 0.0 : it->second.value;
            };
            f.fig.allocs = counter("allocs");
            f.fig.allocBytes = counter("alloc_bytes");
            f.fig.outBytes = counter("out_bytes");
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printTable(const std::vector<Case>& all) const {
        std::printf("\n%-20s %10s %10s %10s %8s %8s %8s %10s %10s\n", "call", "call ns", "raw ns",
                    "model ns", "/raw", "/model", "allocs", "alloc B", "out bytes");
        for (const Case& c : all) {
            const Figure* a = find("call/" + c.name);
            const Figure* f = find("floor/" + c.name);
            const Figure* m = find("model/" + c.name);
            if (!a || !f || !m)
                continue;
            if (!a->error.empty()) {
                std::printf("%-20s skipped: %s\n", c.name.c_str(), a->error.c_str());
                continue;
            }
            std::printf("%-20s %10.1f %10.1f %10.1f %8.2f %8.2f %8.1f %10.0f %10.0f\n",
                        c.name.c_str(), a->ns, f->ns, m->ns, a->ns / f->ns, a->ns / m->ns,
                        a->allocs, a->allocBytes, a->outBytes);
        }
        // A settings-table row: what the 200-row table costs beyond the worked example, per row.
        const struct {
            const char* name;
            const char* small;
            const char* large;
            double extraRows;  // 200 data rows against the example's 5 egress rows, or none
        } perRow[] = {{"reset row", "reset_example", "reset_200_rows", 195},
                      {"configure row", "configure_example", "configure_200_rows", 200}};
        for (const auto& r : perRow) {
            const auto cost = [&](const char* kind) {
                const Figure* lo = find(std::string(kind) + "/" + r.small);
                const Figure* hi = find(std::string(kind) + "/" + r.large);
                return lo && hi ? (hi->ns - lo->ns) / r.extraRows : 0.0;
            };
            const double call = cost("call"), raw = cost("floor"), model = cost("model");
            if (call > 0 && raw > 0 && model > 0) {
                std::printf("%-20s %10.1f %10.1f %10.1f %8.2f %8.2f\n", r.name, call, raw, model,
                            call / raw, call / model);
            }
        }
        // Beside them, the part of a row that only the value model has (see runRowRead).
        if (const Figure* read = find("rows/read_200_rows")) {
            std::printf("%-20s %10.1f\n", "row read (values)", read->ns / 200);
        }
    }

  private:
    const Figure* find(const std::string& name) const {
        const auto it = figures_.find(name);
        return it == figures_.end() ? nullptr : &it->second.fig;
    }

    struct Entry {
        Figure fig;
        bool fromMedian = false;
    };
    std::map<std::string, Entry> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    ext.reset(static_cast<oxTarvoExt*>(newExternHdl(nullptr)));
    DpStore::instance().setValue(kStatusName, new FloatVar(kStatusValue));
    const std::vector<Case> all = cases();
    for (const Case& c : all) {
        benchmark::RegisterBenchmark(("call/" + c.name).c_str(),
                                     [&c](benchmark::State& s) { runCall(s, c); });
        benchmark::RegisterBenchmark(("floor/" + c.name).c_str(),
                                     [&c](benchmark::State& s) { runFloor(s, c); });
        benchmark::RegisterBenchmark(("model/" + c.name).c_str(),
                                     [&c](benchmark::State& s) { runModelFloor(s, c); });
    }
    benchmark::RegisterBenchmark("scanner/50_mask_texts", runScanMasks);
    benchmark::RegisterBenchmark("rows/read_200_rows", runRowRead);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // The lines that init writes would drown the report: standard error goes to /dev/null
    // while the benchmarks run (the floor of init writes to the same place).
    std::fflush(stderr);
    const int savedErr = dup(2);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0)
        dup2(devNull, 2);

    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::fflush(stderr);
    if (savedErr >= 0)
        dup2(savedErr, 2);
    reporter.printTable(all);
    benchmark::Shutdown();
    return 0;
}
