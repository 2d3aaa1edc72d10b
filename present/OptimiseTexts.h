// The optimiser's objective and its end as people read them, alike in the window and on
// the command line.
#pragma once

#include <cstddef>
#include <string>

#include "base/Units.h"
#include "present/Figures.h"
#include "sweep/Optimise.h"

// The result field the objective's value is a mean of: its name, unit and quantity.
const TResultField& ObjectiveField(TOptimiseObjective objective);

// The unit of the objective's value in `units`: "lb/(hp h)" or "lb/h", in metric "kg/kWh"
// or "kg/h".
std::string OptimiseObjectiveUnitIn(TOptimiseObjective objective, TUnitSystem units);
// The title of the objective's value in `units`: "Weighted mean steam rate (lb/(hp h))".
std::string OptimiseObjectiveTitle(TOptimiseObjective objective, TUnitSystem units);
// The objective's value, as calculated, in `units`.
double OptimiseObjectiveIn(TOptimiseObjective objective, double value, TUnitSystem units);

// How a duty point's indicated power changed from the start to the optimum: optimum less
// start in `units` (hp or kW), and the optimum's as a fraction of the start's. Not numbers
// where either has no figures.
struct TPowerChange {
    double Change = 0;
    double Ratio = 0;
};
TPowerChange DutyPowerChange(const TOptimiseResult& result, std::size_t duty, TUnitSystem units);

// Who reads why the search stopped: the window's result, or the command line's summary,
// which names the option that bounds the evaluations.
enum class TStopReader { Window, CommandLine };

// Why the search stopped, for people: in the window "converged", "the evaluations allowed
// were used", "stopped"; on the command line "the local searches converged", "the
// evaluations allowed were used (--max-evals)", "stopped".
std::string OptimiseStopText(TOptimiseStop stop, TStopReader reader);
