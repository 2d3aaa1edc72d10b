// Comparisons of engines: each engine's map runs on every worker in its turn, so that the
// points of each are those of its own map whatever the thread count.
#include "sweep/Compare.h"

#include <numeric>
#include <utility>

namespace {

std::size_t TotalPoints(std::span<const TSweepPlan> plans) {
    return std::accumulate(plans.begin(), plans.end(), std::size_t{0},
                           [](std::size_t sum, const TSweepPlan& plan) { return sum + plan.PointCount(); });
}

// The progress of one map told as that of the whole comparison: the points of the maps
// before it counted first.
TSweepProgress MapProgress(const TSweepProgress& progress, std::size_t before, std::size_t total) {
    if (!progress)
        return {};
    return [&progress, before, total](std::size_t done, std::size_t) { progress(before + done, total); };
}

}  // namespace

std::vector<std::vector<TPointResult>> RunCompare(std::span<const TSweepPlan> plans,
                                                  const TSweepOptions& options,
                                                  const TSweepProgress& progress, std::stop_token stop) {
    const std::size_t total = TotalPoints(plans);
    std::vector<std::vector<TPointResult>> maps;
    maps.reserve(plans.size());
    std::size_t before = 0;
    for (const TSweepPlan& plan : plans) {
        maps.push_back(RunSweep(plan, options, MapProgress(progress, before, total), stop));
        before += plan.PointCount();
    }
    return maps;
}

void StreamCompare(std::span<const TSweepPlan> plans, const TSweepOptions& options,
                   const TCompareMapStart& start, const TComparePointSink& sink,
                   const TSweepProgress& progress, std::stop_token stop) {
    const std::size_t total = TotalPoints(plans);
    std::size_t before = 0;
    for (std::size_t e = 0; e < plans.size(); ++e) {
        if (start)
            start(e);
        StreamSweep(
            plans[e], options,
            [&sink, e](std::size_t index, TPointResult&& point) { sink(e, index, std::move(point)); },
            MapProgress(progress, before, total), stop);
        before += plans[e].PointCount();
    }
}
