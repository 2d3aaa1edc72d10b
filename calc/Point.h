// One operating point of an engine calculated from start to finish: the inputs checked,
// the warnings on them gathered, the calculation run, and what became of it (figures,
// warnings, the input refused, or the fault that abandoned it and where) handed back for
// the caller to show in its own way. The form, "run" and every point of a performance map
// calculate through it.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/InputChecks.h"
#include "calc/OperatingPoint.h"
#include "calc/ResultChecks.h"
#include "library/Record.h"

class TPCalcUnit;

// What a caller does between the steps of a point, and whether the warnings on the inputs
// are gathered. Hooks left empty are skipped.
struct TPointSteps {
    // The warnings on the inputs (steam below saturation, an odd Loco) are gathered before
    // the calculation runs, from the steam table where the calculation object reads it. A
    // map gives them once for all its points and leaves this false.
    bool GatherInputWarnings = true;
    // Once the inputs have passed the checks, before anything is read or calculated.
    std::function<void()> Accepted;
    // With the warnings on the inputs, just before the calculation runs.
    std::function<void(const std::vector<TInputWarning>& inputWarnings)> Starting;
};

struct TPointOutcome {
    // The first input the model cannot mean: nothing was read or calculated, and no hook
    // was called. The refusal and the warnings are told in the record's units; their texts
    // are made where the units shown are known (present/InputTexts.h).
    std::optional<TInputProblem> Problem;
    // Of the inputs, when gathered, and of the figures (ResultWarnings) when it finished.
    std::vector<TInputWarning> InputWarnings;
    TResultWarnings ResultWarnings;
    // One per result and per derived figure (calc/FigureValues.h), when it finished.
    std::vector<double> Values;
    std::vector<double> Derived;
    // What abandoned the calculation once the inputs had passed: an ArithmeticFault, a
    // CalculationAbandoned (the iteration limit, the steam table) or a CalculationCancelled,
    // to be rethrown where the caller shows its errors; null when it finished or was refused.
    std::exception_ptr Fault;
    std::string FaultMessage;  // its message
    // Where and why the calculation stopped, for an arithmetic fault, the iteration limit or
    // a steam-table lookup outside the table met while it ran (calc/FaultDetails.h); where a
    // steam table that could not be opened was looked for; empty otherwise.
    std::string FaultDetails;
    bool Cancelled = false;  // the fault is a stop request

    bool Finished() const { return !Problem && !Fault; }
};

// Calculates `point` of `engine` on `calc`, which the caller sets up as it needs (display
// slots, message service, result files, steam-table folder, stop token, lent geometry
// caches, the engine's valve gear in calc.Gear, checked with the inputs) and which holds the state and figures of the calculation afterwards. Touches
// nothing else: points may be calculated side by side, each on its own calculation object.
// Errors other than those the outcome holds (an exception of a hook, say) propagate.
TPointOutcome CalculatePoint(TPCalcUnit& calc, const INDATA& engine, const TOperatingPoint& point,
                             const TPointSteps& steps = {});
