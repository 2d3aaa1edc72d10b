// The core's own time for the points that bench/python_module.py calculates through the
// Python module's run: the sample library's Black Five at 25 speeds (20 to 80 mph in steps of
// 2.5) x 40 cut-offs (15 to 34.5 % in steps of 0.5), 1,000 points, each on a fresh
// calculation object as "run" makes it, one after another on one thread.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/Dialogs.h"
#include "calc/PCalcUnit.h"
#include "calc/Point.h"
#include "library/Shed.h"
#include "sweep/ValueList.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(STEAMCARD_SOURCE_DIR) / "data";

INDATA SampleEngine(const char* name) {
    TCollectedMessages messages;
    TShed shed((kData / "sample_eng_cyl.dat").string(), messages);
    shed.ReadAll();
    INDATA engine{};
    shed.FindEngine(name, engine);
    return engine;
}

void CorePointsOfRun(benchmark::State& state) {
    const INDATA engine = SampleEngine("LMS Black Five 4-6-0");
    const std::vector<double> speeds = ParseValueList("20:80:2.5");
    const std::vector<double> cutoffs = ParseValueList("15:34.5:0.5");
    std::size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (const double speed : speeds)
            for (const double cutoff : cutoffs) {
                TDisplaySlots slots;
                TCollectedMessages messages;
                TPCalcUnit calc(slots, messages);
                calc.SteamTableDir = kData;
                calc.SteamTableBesideExe = false;
                const TPointOutcome outcome = CalculatePoint(calc, engine, {speed, cutoff, 150, 0.9});
                benchmark::DoNotOptimize(outcome.Values.data());
                ++points;
            }
    }
    state.counters["points"] = static_cast<double>(points);
}

}  // namespace

BENCHMARK(CorePointsOfRun)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
