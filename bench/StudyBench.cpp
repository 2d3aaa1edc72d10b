// A parameter study of 10 steam laps x 20 speeds x 5 cut-offs (1,000 points) of the
// two-cylinder locomotive beside a 1,000-point map of the same engine (50 speeds x 20
// cut-offs over the same ranges), both on two worker threads: the study should take at
// most twice the map's time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "library/EngineFields.h"
#include "present/InputTexts.h"
#include "sweep/Study.h"
#include "tests/support/ReferenceEngines.h"

namespace {

constexpr unsigned kThreads = 2;

TSweepOptions Options() {
    TSweepOptions options;
    options.Texts = &NoticeTexts(TUnitSystem::Imperial);
    options.Threads = kThreads;
    options.SteamTableDir = std::filesystem::path(STEAMCARD_SOURCE_DIR) / "data";
    return options;
}

TStudyPlan Study1000() {
    TStudyPlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    plan.Field = FindEngineField("lap_in");
    for (int i = 0; i < 10; ++i) plan.Values.push_back(0.875 + 0.0625 * i);  // 0.875 to 1.4375 in
    for (int i = 0; i < 20; ++i) plan.Speeds.push_back(5 + 5 * i);           // 5 to 100 mph
    for (int i = 0; i < 5; ++i) plan.CutoffPercent.push_back(15 + 15 * i);   // 15 to 75 %
    plan.TcoverC = 150;
    return plan;
}

TSweepPlan Map1000() {
    TSweepPlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    for (int i = 0; i < 50; ++i) plan.Speeds.push_back(5 + 2 * i);             // 5 to 103 mph
    for (int i = 0; i < 20; ++i) plan.CutoffPercent.push_back(15 + 3.15 * i);  // 15 to 74.85 %
    plan.TcoverC = 150;
    return plan;
}

template <class Points>
void Count(benchmark::State& state, const Points& points) {
    std::size_t faults = 0;
    for (const TPointResult& point : points) faults += point.Status != TPointStatus::Ok;
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["faults"] = static_cast<double>(faults);
    state.counters["threads"] = kThreads;
}

void Study1000Points(benchmark::State& state) {
    const TStudyPlan plan = Study1000();
    std::vector<TPointResult> points;
    for (auto _ : state) {
        points = RunStudy(plan, Options());
        benchmark::DoNotOptimize(points.data());
    }
    Count(state, points);
}

void Map1000Points(benchmark::State& state) {
    const TSweepPlan plan = Map1000();
    std::vector<TPointResult> points;
    for (auto _ : state) {
        points = RunSweep(plan, Options());
        benchmark::DoNotOptimize(points.data());
    }
    Count(state, points);
}

}  // namespace

BENCHMARK(Map1000Points)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(Study1000Points)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
