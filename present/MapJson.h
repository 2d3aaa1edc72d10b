// A performance map as JSON, alike for the maps of the command line's commands.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/Units.h"
#include "sweep/Sweep.h"

// A point of `engine` as the JSON of a map: speed, cut-off, status, message, passes,
// warnings, the results and the map's derived figures (null when it faulted), in `units`
// under their names in `units`.
nlohmann::ordered_json MapPointJson(const TPointResult& point, const INDATA& engine, TUnitSystem units);

// The "units" of a map's JSON: the unit of each figure a point publishes (MapPointJson).
nlohmann::ordered_json MapUnitsJson(TUnitSystem units);

// The members of a map's JSON that say how it was calculated, after the engine: the
// speed's unit, the cover temperature, the blast-pipe coefficient and the warnings about
// the inputs.
void AddMapConditionsJson(nlohmann::ordered_json& json, const INDATA& engine, double tcoverC, double cb,
                          const std::vector<std::string>& warnings, TUnitSystem units);

// The JSON of one engine's map: the engine, the operating conditions, the warnings about
// its inputs, the count of faults and every point with its results, in `units`.
nlohmann::ordered_json MapJson(const TSweepPlan& plan, const std::vector<TPointResult>& points,
                               const std::vector<std::string>& warnings, TUnitSystem units);

// The points that did not come out ok.
std::size_t FaultCount(const std::vector<TPointResult>& points);
