#include "present/OptimiseTexts.h"

#include <limits>

const TResultField& ObjectiveField(TOptimiseObjective objective) {
    return ResultField(objective == TOptimiseObjective::SteamRate ? TFigure::SteamRate : TFigure::Stcons);
}

std::string OptimiseObjectiveUnitIn(TOptimiseObjective objective, TUnitSystem units) {
    return std::string(ObjectiveField(objective).UnitIn(units));
}

std::string OptimiseObjectiveTitle(TOptimiseObjective objective, TUnitSystem units) {
    return std::string(objective == TOptimiseObjective::SteamRate ? "Weighted mean steam rate ("
                                                                  : "Weighted mean steam consumption (") +
           OptimiseObjectiveUnitIn(objective, units) + ")";
}

double OptimiseObjectiveIn(TOptimiseObjective objective, double value, TUnitSystem units) {
    return FromImperial(value, ObjectiveField(objective).Quantity, units);
}

TPowerChange DutyPowerChange(const TOptimiseResult& result, std::size_t duty, TUnitSystem units) {
    const double start = DutyPower(result.Start, duty);
    const double best =
        result.Found ? DutyPower(result.Best, duty) : std::numeric_limits<double>::quiet_NaN();
    return {FromImperial(best - start, TQuantity::Power, units),
            start > 0 ? best / start : std::numeric_limits<double>::quiet_NaN()};
}

std::string OptimiseStopText(TOptimiseStop stop, TStopReader reader) {
    const bool window = reader == TStopReader::Window;
    switch (stop) {
        case TOptimiseStop::Converged:
            return window ? "converged" : "the local searches converged";
        case TOptimiseStop::MaxEvaluations:
            return std::string("the evaluations allowed were used") + (window ? "" : " (--max-evals)");
        case TOptimiseStop::Stopped:
            break;
    }
    return "stopped";
}
