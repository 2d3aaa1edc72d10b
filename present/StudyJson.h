// A parameter study as JSON: the map's JSON with the varied field's value in each point.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/Units.h"
#include "sweep/Study.h"

// The varied field's value as stored, in the units shown: 28.575 for a lap of 1.125 in.
double ShownFieldValue(const TStudyPlan& plan, double value, TUnitSystem units);

// The study's JSON: the engine, the varied field's key and values, the operating
// conditions, the warnings about its inputs, the count of faults and every point with the
// field's value and the map's figures of the point (MapPointJson), in `units`.
nlohmann::ordered_json StudyJson(const TStudyPlan& plan, const std::vector<TPointResult>& points,
                                 const std::vector<std::string>& warnings, TUnitSystem units);
