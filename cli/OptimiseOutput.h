// What the optimise command writes: the varied fields, the objective and every duty point's
// figures at the start and at the optimum, as a text table or as JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "base/Units.h"
#include "sweep/Optimise.h"

// The search as JSON: the plan, each varied field's bounds, start and optimum, both
// candidates with their duty points, and how the search stopped; `saved` is the name the
// optimum was stored under, empty when it was not.
nlohmann::ordered_json OptimiseJson(const TOptimisePlan& plan, const TOptimiseResult& result,
                                    const std::string& saved, TUnitSystem units);

// The search as a table for people: the varied fields and the objective, then each duty
// point at the start and at the optimum, and how the search stopped.
void PrintOptimum(std::ostream& out, const TOptimisePlan& plan, const TOptimiseResult& result,
                  TUnitSystem units);
