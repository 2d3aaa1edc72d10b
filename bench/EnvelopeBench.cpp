// The boiler-limited curve of the two-cylinder locomotive over 20 speeds (5 to 100 mph) at
// three steam supplies, on two threads: the time, and the calculations a speed takes on
// average (the two ends of the cut-off range and the search between them).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "present/InputTexts.h"
#include "sweep/Envelope.h"
#include "tests/support/ReferenceEngines.h"

namespace {

void Envelope20(benchmark::State& state) {
    TEnvelopePlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    plan.SteamLbPerH = static_cast<double>(state.range(0));
    for (int i = 0; i < 20; ++i) plan.Speeds.push_back(5 + 5 * i);
    plan.TcoverC = 150;
    TSweepOptions options;
    options.Texts = &NoticeTexts(TUnitSystem::Imperial);
    options.Threads = 2;
    options.SteamTableDir = std::filesystem::path(STEAMCARD_SOURCE_DIR) / "data";
    int calculations = 0, found = 0, searched = 0, searchedCalculations = 0;
    for (auto _ : state) {
        const std::vector<TEnvelopeRow> rows = RunEnvelope(plan, options);
        calculations = found = searched = searchedCalculations = 0;
        for (const TEnvelopeRow& row : rows) {
            calculations += row.Calculations;
            found += row.Status == TEnvelopeStatus::Found;
            // A speed whose supply lies between the two ends: the root was searched for.
            if (row.Calculations > 2 || row.Status == TEnvelopeStatus::Found) {
                ++searched;
                searchedCalculations += row.Calculations;
            }
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["speeds"] = static_cast<double>(plan.Speeds.size());
    state.counters["found"] = found;
    state.counters["calcs_per_speed"] =
        static_cast<double>(calculations) / static_cast<double>(plan.Speeds.size());
    state.counters["calcs_per_searched"] = searched != 0 ? static_cast<double>(searchedCalculations) / searched : 0;
}

}  // namespace

BENCHMARK(Envelope20)
    ->Arg(12000)
    ->Arg(20000)
    ->Arg(28000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
