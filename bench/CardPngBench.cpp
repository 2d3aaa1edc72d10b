// Encoding the indicator card as PNG, as "run --card" writes it: time and file size.
#include <benchmark/benchmark.h>

#include "calc/PCalcUnit.h"
#include "tests/support/ReferenceEngines.h"

namespace {

void EncodeCardPng(benchmark::State& state) {
    TDisplaySlots slots;
    TCollectedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.RunCalculation(testsupport::TwoCylinderLoco(), 30, 25, 150, 0.9);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> png = slots.IndCard.EncodePng();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EncodeCardPng);

}  // namespace
