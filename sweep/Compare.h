// Comparisons of engines: the performance maps of several engines over the same speeds
// and cut-offs, one map after another, each point exactly as the engine's own map has it.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

#include "sweep/Sweep.h"

// The maps of `plans`, one after another, each on every worker: map e is what RunSweep
// returns for plans[e]. `progress` counts the points of all the maps together, the maps in
// their order: `done` runs from 1 to the sum of their points, `total` is that sum. A stop
// request leaves the points not yet finished Cancelled, those of the maps not begun too.
// Throws SteamFileError when the steam table cannot be read, before any point runs.
std::vector<std::vector<TPointResult>> RunCompare(std::span<const TSweepPlan> plans,
                                                  const TSweepOptions& options,
                                                  const TSweepProgress& progress = {},
                                                  std::stop_token stop = {});

// Told before the points of map `engine` are streamed.
using TCompareMapStart = std::function<void(std::size_t engine)>;
// Hands over point `index` of map `engine`, as TPointSink does for one map.
using TComparePointSink = std::function<void(std::size_t engine, std::size_t index, TPointResult&& point)>;

// The maps of `plans` as RunCompare calculates them, one after another, each streamed as
// StreamSweep streams it: `start` before each map, then its points to `sink` in plan order.
// `progress` counts as RunCompare's does.
void StreamCompare(std::span<const TSweepPlan> plans, const TSweepOptions& options,
                   const TCompareMapStart& start, const TComparePointSink& sink,
                   const TSweepProgress& progress = {}, std::stop_token stop = {});
