// The workers of the maps and the cut-off searches: the jobs of a list shared among threads,
// each worker lending its geometry caches from one of its jobs to the next.
#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>

#include "calc/AngleCache.h"
#include "sweep/Sweep.h"

// One job of the list: the index of the job, the token that asks it to stop, and the caches of
// the worker that runs it. Returns whether it finished; a job that was stopped is not counted.
using TWorkerJob = std::function<bool(std::size_t index, std::stop_token stop, TAngleCaches& carried)>;

// Throws SteamFileError when the steam table of `options` cannot be read: a run checks it
// once before it starts rather than faulting every point with the same message.
void RequireSteamTable(const TSweepOptions& options);

// Runs the jobs 0 to total - 1 on options.Threads workers (one per hardware thread when 0, never
// more than the jobs), the calling thread being one of them. `progress` is told after every
// finished job, calls never overlapping. A stop request leaves the jobs not yet started unrun;
// the first exception out of a job stops the others and is rethrown once all have ended.
void RunOnWorkers(std::size_t total, const TSweepOptions& options, const TSweepProgress& progress,
                  std::stop_token stop, const TWorkerJob& job);
