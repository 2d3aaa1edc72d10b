// The 400-point maps (20 speeds x 20 cut-offs at 150 deg C) of the sample engines, on every
// hardware thread, with what the passes cost: the derivative evaluations and passes of the
// whole map, and how many points carry a warning that their figures had not settled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "calc/Convergence.h"
#include "calc/PCalcUnit.h"
#include "tests/support/GoldenPoints.h"

namespace {

struct TMapCost {
    std::uint64_t Derivatives = 0;
    std::uint64_t Passes = 0;
    std::uint64_t Warned = 0;
    std::uint64_t Faults = 0;
};

TMapCost RunMap(const INDATA& engine) {
    const bool loco = engine.Loco != 0;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            points.emplace_back(loco ? 5 + 5.0 * i : 20 + 20.0 * i, 10 + 3.5 * j);  // mph or rev/min, %
    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> derivatives{0}, passes{0}, warned{0}, faults{0};
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
            workers.emplace_back([&] {
                for (std::size_t i; (i = next++) < points.size();) {
                    TDisplaySlots slots;
                    TCollectedMessages messages;
                    TPCalcUnit calc(slots, messages);
                    calc.SteamTableDir = std::filesystem::path(STEAMCARD_SOURCE_DIR) / "data";
                    try {
                        calc.RunCalculation(engine, points[i].first, points[i].second, 150, 0.9);
                        warned += ConvergenceWarning(calc).has_value();
                        passes += static_cast<std::uint64_t>(calc.Passes);
                    } catch (const std::exception&) {
                        ++faults;
                    }
                    derivatives += calc.DerivativeCalls;
                }
            });
        }
    }
    return {derivatives, passes, warned, faults};
}

void SampleMap400(benchmark::State& state, const std::string& name) {
    const INDATA engine = testsupport::SampleEngine(STEAMCARD_SOURCE_DIR, name);
    TMapCost cost;
    for (auto _ : state) cost = RunMap(engine);
    state.counters["derivatives"] = static_cast<double>(cost.Derivatives);
    state.counters["passes"] = static_cast<double>(cost.Passes);
    state.counters["warned"] = static_cast<double>(cost.Warned);
    state.counters["faults"] = static_cast<double>(cost.Faults);
}

}  // namespace

BENCHMARK_CAPTURE(SampleMap400, BlackFive, std::string("LMS Black Five 4-6-0"))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(SampleMap400, Castle, std::string("GWR Castle 4-6-0"))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(SampleMap400, A4, std::string("LNER A4 4-6-2"))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(SampleMap400, MillEngine, std::string("Mill engine 14x28 slide valve"))
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
