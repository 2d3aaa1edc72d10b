// A 400-point performance map (20 speeds x 20 cut-offs) of the two-cylinder locomotive,
// on one thread and on every hardware thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "present/InputTexts.h"
#include "sweep/Sweep.h"
#include "tests/support/ReferenceEngines.h"

namespace {

// Builds the 400-point plan fresh on each call: 20 speeds times 20 cut-offs, the last step giving
// 5 + 5 × 19 = 100 mph and 10 + 3.5 × 19 = 76.5 %.
TSweepPlan Map400() {
    TSweepPlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    for (int i = 0; i < 20; ++i) plan.Speeds.push_back(5 + 5 * i);            // 5 to 100 mph
    for (int i = 0; i < 20; ++i) plan.CutoffPercent.push_back(10 + 3.5 * i);  // 10 to 76.5 %
    plan.TcoverC = 150;
    plan.Cb = 0.9;
    return plan;
}

void Sweep400(benchmark::State& state) {
    const TSweepPlan plan = Map400();
    TSweepOptions options;
    options.Texts = &NoticeTexts(TUnitSystem::Imperial);
    // The thread count comes from the benchmark's argument, so one function serves both
    // registrations.
    options.Threads = static_cast<unsigned>(state.range(0));
    options.SteamTableDir = std::filesystem::path(STEAMCARD_SOURCE_DIR) / "data";
    std::size_t faults = 0;
    for (auto _ : state) {
        const std::vector<TPointResult> points = RunSweep(plan, options);
        // Reset on each iteration, so the faults counter reports only the last sweep run.
        faults = 0;
        for (const TPointResult& point : points) faults += point.Status != TPointStatus::Ok;
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(plan.PointCount());
    state.counters["faults"] = static_cast<double>(faults);
    state.counters["threads"] = options.Threads;
}

}  // namespace

// hardware_concurrency can return 0 when unknown; max keeps the second run at one thread or more.
// Three repetitions of one sweep each are reported only as aggregates.
BENCHMARK(Sweep400)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
