// One operating point from the input checks to its figures, or to the fault that
// abandoned it, told the same way whoever asked for it.
#include "calc/Point.h"

#include <utility>

#include "base/Errors.h"
#include "calc/FaultDetails.h"
#include "calc/FigureValues.h"
#include "calc/PCalcUnit.h"
#include "calc/ResultChecks.h"

namespace {

void Abandon(TPointOutcome& outcome, const std::exception& error) {
    outcome.Fault = std::current_exception();
    outcome.FaultMessage = error.what();
}

}  // namespace

TPointOutcome CalculatePoint(TPCalcUnit& calc, const INDATA& engine, const TOperatingPoint& point,
                             const TPointSteps& steps) {
    TPointOutcome outcome;
    outcome.Problem = FindInputProblemButMechanism(engine, calc.Gear, point);
    // A link motion is set up here, once: refused, the point is; else the calculation takes it.
    if (!outcome.Problem && IsLinkMotion(calc.Gear)) {
        try {
            calc.PrepareLinkMotion(engine, point.CutoffPercent);
        } catch (const InputProblemError& refused) {
            outcome.Problem = refused.Problem();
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
            outcome.InputWarnings = InputWarnings(engine, calc.SteamTableDir, calc.SteamTableBesideExe);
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
    outcome.ResultWarnings = ResultWarnings(calc);
    outcome.Values.reserve(kResultCount);
    for (std::size_t i = 0; i < kResultCount; ++i)
        outcome.Values.push_back(FigureValue(calc, static_cast<TFigure>(i)));
    outcome.Derived.reserve(kDerivedCount);
    for (std::size_t i = kResultCount; i < kFigureCount; ++i)
        outcome.Derived.push_back(FigureValue(calc, static_cast<TFigure>(i)));
    return outcome;
}
