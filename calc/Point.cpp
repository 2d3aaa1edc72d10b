// One operating point from the input checks to its figures, or to the fault that
// abandoned it, told the same way whoever asked for it.
#include "calc/Point.h"

#include <utility>

#include "base/Errors.h"
#include "calc/FaultDetails.h"
#include "calc/PCalcUnit.h"
#include "calc/ResultChecks.h"
#include "calc/ResultFields.h"

namespace {

void Abandon(TPointOutcome& outcome, const std::exception& error) {
    outcome.Fault = std::current_exception();
    outcome.FaultMessage = error.what();
}

}  // namespace

std::vector<std::string> TPointOutcome::Warnings() const {
    std::vector<std::string> warnings = InputWarnings;
    warnings.insert(warnings.end(), ResultWarnings.begin(), ResultWarnings.end());
    return warnings;
}

TPointOutcome CalculatePoint(TPCalcUnit& calc, const INDATA& engine, const TOperatingPoint& point,
                             const TPointSteps& steps) {
    TPointOutcome outcome;
    outcome.Problem = FindInputProblemButMechanism(engine, calc.Gear, point, steps.Units);
    // A link motion is set up here, once: refused, the point is; else the calculation takes it.
    if (!outcome.Problem && IsLinkMotion(calc.Gear)) {
        try {
            calc.PrepareLinkMotion(engine, point.CutoffPercent);
        } catch (const InputCheckError& refused) {
            outcome.Problem = TInputProblem{refused.Field(), refused.what()};
        }
    }
    if (outcome.Problem)
        return outcome;
    if (steps.Accepted)
        steps.Accepted();
    // The details tell the state the calculation left, so only a fault of its own has them:
    // reading the warnings' steam table leaves nothing of this point to tell.
    bool running = false;
    try {
        if (steps.GatherInputWarnings)
            outcome.InputWarnings =
                InputWarnings(engine, calc.SteamTableDir, calc.SteamTableBesideExe, steps.Units);
        if (steps.Starting)
            steps.Starting(outcome.InputWarnings);
        running = true;
        calc.RunCalculation(engine, point.Speed, point.CutoffPercent, point.Tcover, point.Cb);
    } catch (const ArithmeticFault& fault) {
        Abandon(outcome, fault);
        if (running)
            outcome.FaultDetails = FaultDetails(calc, false);
        return outcome;
    } catch (const IterationLimitError& limit) {
        Abandon(outcome, limit);
        if (running)
            outcome.FaultDetails = FaultDetails(calc, true);
        return outcome;
    } catch (const SteamTableRangeError& outside) {
        Abandon(outcome, outside);
        outcome.FaultDetails = FaultDetails(calc, outside);
        return outcome;
    } catch (const SteamFileError& steam) {
        Abandon(outcome, steam);
        outcome.FaultDetails = steam.Details();
        return outcome;
    } catch (const CalculationAbandoned& abandoned) {
        Abandon(outcome, abandoned);
        return outcome;
    } catch (const CalculationCancelled& cancelled) {
        Abandon(outcome, cancelled);
        outcome.Cancelled = true;
        return outcome;
    }
    // Figures no engine can deliver are kept; the warnings say so.
    outcome.ResultWarnings = ResultWarnings(calc, steps.Units);
    for (const TResultField& field : ResultFields()) outcome.Values.push_back(field.Value(calc));
    for (const TResultField& field : DerivedFields()) outcome.Derived.push_back(field.Value(calc));
    return outcome;
}
