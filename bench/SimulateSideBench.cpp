// Time of one revolution of one side of a typical two-cylinder locomotive, with the
// number of derivative evaluations it takes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "tests/support/ReferenceEngines.h"

namespace {

// The chest state of 200 psig and 300 deg C, for a run without the steam table.
void setChestDirectly(TPCalcUnit& calc) {
    calc.Tsat = 197.6797;
    calc.Hs = 3040.914;
    calc.vs = 0.1720295;
    calc.hf = 841.9495;
}

void BM_SimulateSide(benchmark::State& state) {
    TCollectedMessages messages;
    TDisplaySlots slots;
    TPCalcUnit calc(slots, messages);
    ClearFpFlags();
    // The test Pacific at 45 mph and 25 % cut-off.
    calc.Speed = 45;
    calc.Cutoff = 0.25;
    calc.Tcover = 150;
    calc.ConvertEngine(testsupport::TestPacific("Bench Pacific"), 0.81);
    if (!TStmData::FindFile(calc.SteamTableDir).empty()) {
        calc.SteamChestState();
    } else {
        setChestDirectly(calc);
    }
    calc.SetUpValveGear();
    calc.BackRatio = 0.1;
    calc.BackSide = 0;
    calc.DerivativeCalls = 0;
    for (auto _ : state) {
        const TSideResult result = calc.SimulateSide(1.0, 0.0);
        benchmark::DoNotOptimize(result);
    }
    state.counters["derivs_per_run"] = benchmark::Counter(static_cast<double>(calc.DerivativeCalls) /
                                                          static_cast<double>(state.iterations()));
    state.counters["derivs_per_s"] =
        benchmark::Counter(static_cast<double>(calc.DerivativeCalls), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateSide)->Unit(benchmark::kMillisecond);

}  // namespace
