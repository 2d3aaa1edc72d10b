// The optimiser on two threads: the Black Five's lap and lead for the steam rate at three duty
// points, and four of its fields for the steam at six powers; the same on the Castle, each
// with both local searches. Counters: the evaluations used, the calculations they took, the
// objective at the start and at the optimum, and why the search stopped (0 converged, 1 the
// evaluations allowed were used).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "present/InputTexts.h"
#include "sweep/Optimise.h"

namespace {

const std::filesystem::path kDataDir = std::filesystem::path(STEAMCARD_SOURCE_DIR) / "data";

// An engine of the shipped library by its name.
INDATA ShippedEngine(const std::string& name) {
    std::FILE* file = std::fopen((kDataDir / "sample_eng_cyl.dat").c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error("the sample library cannot be read");
    INDATA record{};
    while (std::fread(&record, sizeof record, 1, file) == 1)
        if (RecordName(record) == name) {
            std::fclose(file);
            return record;
        }
    std::fclose(file);
    throw std::runtime_error("no engine '" + name + "' in the sample library");
}

const TEngineField* Field(const char* key) {
    return FindEngineField(key);
}

TOptimisePlan LapAndLeadForSteamRate(const std::string& engine) {
    TOptimisePlan plan;
    plan.Engine = ShippedEngine(engine);
    plan.Objective = TOptimiseObjective::SteamRate;
    plan.Vary = {{Field("lap_in"), 1.0, 2.0}, {Field("lead_in"), 0.0, 0.35}};
    plan.Duty = {{30, 35, 1}, {50, 25, 2}, {70, 18, 1}};
    plan.TcoverC = 180;
    plan.MaxEvaluations = 200;
    return plan;
}

TOptimisePlan FourFieldsForPower(const std::string& engine) {
    TOptimisePlan plan;
    plan.Engine = ShippedEngine(engine);
    plan.Objective = TOptimiseObjective::SteamForPower;
    plan.Vary = {{Field("lap_in"), 1.0, 2.0},
                 {Field("lead_in"), 0.0, 0.35},
                 {Field("lex_in"), -0.25, 0.25},
                 {Field("db_in"), 4.5, 6.0}};
    plan.Duty = {{20, 700, 1}, {30, 900, 1}, {40, 1000, 2}, {50, 1000, 2}, {60, 950, 1}, {70, 900, 1}};
    plan.TcoverC = 180;
    plan.MaxEvaluations = 150;
    return plan;
}

void Run(benchmark::State& state, TOptimisePlan plan) {
    plan.Method = state.range(0) == 0 ? TLocalMethod::Sbplx : TLocalMethod::Bobyqa;
    TSweepOptions options;
    options.Texts = &NoticeTexts(TUnitSystem::Imperial);
    options.Threads = 2;
    options.SteamTableDir = kDataDir;
    TOptimiseResult result;
    for (auto _ : state) {
        result = RunOptimise(plan, options);
        benchmark::DoNotOptimize(result.Evaluations);
    }
    state.SetLabel(LocalMethodName(plan.Method));
    state.counters["evaluations"] = result.Evaluations;
    state.counters["calculations"] = static_cast<double>(result.Calculations);
    state.counters["start"] = result.Start.Objective;
    state.counters["optimum"] = result.Best.Objective;
    state.counters["less_percent"] = result.ImprovementPercent();
    state.counters["stop"] = static_cast<double>(result.Stop);
}

void BlackFiveLapLeadSteamRate(benchmark::State& state) {
    Run(state, LapAndLeadForSteamRate("LMS Black Five 4-6-0"));
}

void CastleLapLeadSteamRate(benchmark::State& state) {
    Run(state, LapAndLeadForSteamRate("GWR Castle 4-6-0"));
}

void BlackFiveFourFieldsSteamForPower(benchmark::State& state) {
    Run(state, FourFieldsForPower("LMS Black Five 4-6-0"));
}

void CastleFourFieldsSteamForPower(benchmark::State& state) {
    Run(state, FourFieldsForPower("GWR Castle 4-6-0"));
}

}  // namespace

// Arg 0: SBPLX, 1: BOBYQA.
BENCHMARK(BlackFiveLapLeadSteamRate)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(CastleLapLeadSteamRate)->DenseRange(0, 1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BlackFiveFourFieldsSteamForPower)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(CastleFourFieldsSteamForPower)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
