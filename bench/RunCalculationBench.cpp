// Time of one whole calculation (set-up, passes to convergence, results, card) for the
// reference engines, with its passes and derivative evaluations as counters.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "calc/PCalcUnit.h"

namespace {

struct TReference {
    INDATA Engine;
    double Speed, CutoffPercent, Tcover;
};

// A two-cylinder express locomotive, 18 x 26 in, 6 ft 2 in wheels, 200 psig, at 30 mph.
TReference TwoCylinderLoco() {
    INDATA e{};
    SetRecordName(e, "Two-cylinder locomotive");
    e.Loco = 1;
    e.Lap = 1.125;
    e.lead = 0.1875;
    e.pw = 1.75;
    e.perim = 12;
    e.Cd = 0.7;
    e.xicv = 0.09;
    e.n = 1.3;
    e.m = 1.3001;
    e.c_s = 3.2;
    e.po = 200;
    e.suptemp = 330;
    e.Dp = 18;
    e.stroke = 26;
    e.Nc = 2;
    e.Db = 5;
    e.wdia = 74;
    return {e, 30, 25, 150};
}

// A single-cylinder mill engine, 14 x 24 in, 120 psig, at 120 rev/min.
TReference MillEngine() {
    INDATA e{};
    SetRecordName(e, "Mill engine");
    e.Lap = 0.75;
    e.lead = 0.0625;
    e.pw = 1.25;
    e.perim = 16;
    e.Cd = 0.7;
    e.xicv = 0.07;
    e.n = 1.3;
    e.m = 1.3001;
    e.c_s = 2.5;
    e.po = 120;
    e.suptemp = 250;
    e.Dp = 14;
    e.stroke = 24;
    e.Nc = 1;
    e.Db = 4;
    e.pex = 2;
    return {e, 120, 30, 150};
}

void RunCalculation(benchmark::State& state, TReference (*reference)()) {
    const TReference r = reference();
    TDisplaySlots slots;
    TScriptedMessages messages;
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
BENCHMARK_CAPTURE(RunCalculation, MillEngine, MillEngine)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
