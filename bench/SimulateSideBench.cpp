// Time of one revolution of one side of a typical two-cylinder locomotive, with the
// number of derivative evaluations it takes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"

namespace {

// 18 x 26 in cylinders, 68 in wheels, 200 psig at 300 deg C, 45 mph, 25 % cut-off.
INDATA typicalLocomotive() {
    INDATA r{};
    SetRecordName(r, "Bench Pacific");
    r.Loco = 1;
    r.Lap = 1.0;
    r.lead = 0.125;
    r.Lex = 0.0;
    r.pw = 1.5;
    r.perim = 18.0;
    r.Cd = 0.7;
    r.xicv = 0.1;
    r.n = 1.3;
    r.m = 1.3001;
    r.c_s = 3.0;
    r.po = 200.0;
    r.suptemp = 300.0;
    r.Dp = 18.0;
    r.stroke = 26.0;
    r.Nc = 2;
    r.Db = 5.0;
    r.wdia = 68.0;
    return r;
}

// The chest state of 200 psig and 300 deg C, for a run without the steam table.
void setChestDirectly(TPCalcUnit& calc) {
    calc.Tsat = 197.6797;
    calc.Hs = 3040.914;
    calc.vs = 0.1720295;
    calc.hf = 841.9495;
}

void BM_SimulateSide(benchmark::State& state) {
    TScriptedMessages messages;
    TDisplaySlots slots;
    TPCalcUnit calc(slots, messages);
    ClearFpFlags();
    calc.Speed = 45;
    calc.Cutoff = 0.25;
    calc.Tcover = 150;
    calc.ConvertEngine(typicalLocomotive(), 0.81);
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
