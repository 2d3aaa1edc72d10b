// Time of one whole calculation (set-up, passes to convergence, results, card) for the
// reference engines, with its passes and derivative evaluations as counters.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "calc/PCalcUnit.h"
#include "tests/support/ReferenceEngines.h"

namespace {

struct TReference {
    INDATA Engine;
    double Speed, CutoffPercent, Tcover;
};

// The two-cylinder locomotive at 30 mph and 25 % cut-off.
TReference TwoCylinderLoco() {
    return {testsupport::TwoCylinderLoco("Two-cylinder locomotive"), 30, 25, 150};
}

// The typical operating point: the two-cylinder locomotive at 45 mph, 25 % cut-off.
TReference TypicalPoint() {
    return {testsupport::TwoCylinderLoco("Two-cylinder locomotive"), 45, 25, 150};
}

// The slow end of a performance map: a crawl at long cut-off takes millions of evaluations.
TReference CrawlAtLongCutoff() {
    return {testsupport::TwoCylinderLoco("Two-cylinder locomotive"), 5, 75, 150};
}

// The mill engine at 120 rev/min and 30 % cut-off.
TReference MillEngine() {
    return {testsupport::MillEngine(), 120, 30, 150};
}

void RunCalculation(benchmark::State& state, TReference (*reference)()) {
    const TReference r = reference();
    TDisplaySlots slots;
    TCollectedMessages messages;
    TPCalcUnit calc(slots, messages);
    std::uint64_t derivatives = 0;
    for (auto _ : state) {
        const std::uint64_t before = calc.DerivativeCalls;
        calc.RunCalculation(r.Engine, r.Speed, r.CutoffPercent, r.Tcover, 0.9);
        derivatives = calc.DerivativeCalls - before;
        benchmark::DoNotOptimize(calc.Ihp);
    }
    const double perCalculation = static_cast<double>(derivatives);
    state.counters["passes"] = calc.Passes;
    state.counters["derivatives"] = perCalculation;
    // Time of one evaluation, including its share of the integrator and the rest.
    state.counters["s_per_derivative"] = benchmark::Counter(
        perCalculation, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(RunCalculation, TwoCylinderLoco, TwoCylinderLoco)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RunCalculation, TypicalPoint, TypicalPoint)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RunCalculation, CrawlAtLongCutoff, CrawlAtLongCutoff)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(RunCalculation, MillEngine, MillEngine)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
