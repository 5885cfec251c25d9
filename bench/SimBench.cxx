// The board model against the number of sequence records it is given: 1x, 4x and 16x of a base
// count of sequences, for configure sequences and for mailbox words transferred after read resets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchInputs.hxx"
#include "bench/RawFloors.hxx"
#include "host/model/BoardSim.hxx"
#include "seq/Geometry.hxx"
#include "seq/MailboxCodec.hxx"

namespace {

using bench::Bytes;

// The number of sequences of the 1x input.
constexpr int kBaseSequences = 64;

void appendRecord(Bytes& out, unsigned reg, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(reg));
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A sequence that fills the mailbox of unit 0 with channel control commands and pixel masks and
// then raises the read reset and the transfer together, with no write reset: the input whose
// cost grew with the square of its length while a read reset re-delivered every earlier word.
Bytes readResetSequence() {
    Bytes out{0, 0};
    appendRecord(out, tarvo::kRegIngressCtl, 0);
    unsigned words = 0;
    const unsigned room = tarvo::kMaxRecords - 2;
    for (unsigned i = 0; words + 5 <= room; ++i) {
        const unsigned ch = i % tarvo::kChannelsPerUnit;
        for (std::uint16_t w : tarvo::mailbox::channelControl(ch, 0))
            appendRecord(out, tarvo::kRegIngressMbx, w);
        for (std::uint16_t w : tarvo::mailbox::pixelMask(ch, i, i))
            appendRecord(out, tarvo::kRegIngressMbx, w);
        words += 5;
    }
    ingress_ctl_t ctl{};
    ctl.set<ingress_ctl_t::cfg_mbx_rdrst>(1);
    ctl.set<ingress_ctl_t::cfg_xfer>(1);
    appendRecord(out, tarvo::kRegIngressCtl, ctl.us);
    out[0] = static_cast<std::uint8_t>((out.size() - tarvo::kHeaderBytes) / tarvo::kRecordBytes);
    return out;
}

// Applies range(0) copies of the sequence to one fresh model per iteration.
void simulate(benchmark::State& state, const Bytes& sequence) {
    const auto copies = static_cast<std::size_t>(state.range(0));
    const std::size_t records = copies * sequence[0];
    for (auto _ : state) {
        host::BoardSim sim;
        std::size_t errors = 0;
        for (std::size_t i = 0; i < copies; ++i)
            errors += sim.apply(sequence).size();
        benchmark::DoNotOptimize(errors);
        if (errors != 0) {
            state.SkipWithError("the model reported errors for the benchmark input");
            return;
        }
    }
    state.SetComplexityN(static_cast<std::int64_t>(records));
    state.counters["records"] = static_cast<double>(records);
    state.counters["per_record"] = benchmark::Counter(
        static_cast<double>(records),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void simulateConfigure(benchmark::State& state) {
    static const Bytes sequence = bench::floorConfigure(bench::configureLarge());
    simulate(state, sequence);
}

void simulateReadReset(benchmark::State& state) {
    static const Bytes sequence = readResetSequence();
    simulate(state, sequence);
}

BENCHMARK(simulateConfigure)
    ->Name("simulate/large_configure")
    ->RangeMultiplier(4)
    ->Range(kBaseSequences, 16 * kBaseSequences)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(simulateReadReset)
    ->Name("simulate/read_reset_transfer")
    ->RangeMultiplier(4)
    ->Range(kBaseSequences, 16 * kBaseSequences)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
