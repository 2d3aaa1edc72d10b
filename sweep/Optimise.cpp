// Optimising an engine for a duty: the plan's checks, and the search of the box of bounds
// on the objective of the candidates' duty points. The start is calculated with the sample
// when it lies inside the box, else on its own first.
#include "sweep/Optimise.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

#include "base/Units.h"
#include "sweep/DutyEvaluation.h"
#include "sweep/Study.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double DutyPower(const TCandidate& candidate, std::size_t duty) {
    return duty < candidate.Duty.size() ? PointValue(candidate.Duty[duty].Point, TFigure::Ihp) : kNaN;
}

const char* OptimiseObjectiveName(TOptimiseObjective objective) {
    return objective == TOptimiseObjective::SteamRate ? "steam-rate" : "steam-for-power";
}

std::optional<TOptimiseObjective> FindOptimiseObjective(std::string_view name) {
    for (const TOptimiseObjective objective :
         {TOptimiseObjective::SteamRate, TOptimiseObjective::SteamForPower})
        if (name == OptimiseObjectiveName(objective))
            return objective;
    return std::nullopt;
}

namespace {

// A field as a plan's problems name it: by `name`, or by its key in `units`.
std::string FieldNamed(const TEngineField& field, TUnitSystem units, const TFieldName& name) {
    return name ? name(field) : EngineFieldKey(field, units);
}

// A bound's field as a plan's problems name it; a gear's dimension by its key.
std::string BoundNamed(const TOptimiseBound& bound, TUnitSystem units, const TFieldName& name) {
    return bound.Field != nullptr ? FieldNamed(*bound.Field, units, name) : bound.Key(units);
}

}  // namespace

std::string TOptimiseBound::Key(TUnitSystem units) const {
    return GearField != nullptr ? GearFieldKey(*GearField, units) : EngineFieldKey(*Field, units);
}

TQuantity TOptimiseBound::Quantity() const {
    return GearField != nullptr ? GearField->Quantity : Field->Quantity;
}

std::string OptimiseBoundProblem(const INDATA& engine, const TOptimiseBound& bound, TUnitSystem units,
                                 const TFieldName& name, const TGearRecord& gear) {
    if (bound.Field == nullptr && bound.GearField == nullptr)
        return "no field given";
    if (std::string problem = bound.GearField != nullptr ? StudyGearFieldProblem(gear, *bound.GearField, units)
                                                         : StudyFieldProblem(engine, bound.Field->Key, units);
        !problem.empty())
        return problem;
    const std::string key = BoundNamed(bound, units, name);
    if (bound.GearField != nullptr ? bound.GearField->IsInteger() : bound.Field->IsInteger())
        return key + " is a whole number: it cannot be varied continuously";
    if (!std::isfinite(bound.Low) || !std::isfinite(bound.High))
        return key + ": the bounds must be numbers";
    if (!(bound.Low < bound.High))
        return key + ": the low bound, " + ProblemNumber(ShownValue(bound.Low, bound.Quantity(), units)) +
               ", must be below the high bound, " + ProblemNumber(ShownValue(bound.High, bound.Quantity(), units));
    return {};
}

std::vector<std::string> OptimisePlanProblems(const TOptimisePlan& plan, TUnitSystem units,
                                              const TFieldName& name) {
    std::vector<std::string> problems;
    if (plan.Vary.empty())
        problems.push_back("no field to vary");
    for (std::size_t i = 0; i < plan.Vary.size(); ++i) {
        if (std::string problem = OptimiseBoundProblem(plan.Engine, plan.Vary[i], units, name, plan.Gear);
            !problem.empty())
            problems.push_back(std::move(problem));
        for (std::size_t j = 0; j < i; ++j)
            if ((plan.Vary[i].Field != nullptr && plan.Vary[i].Field == plan.Vary[j].Field) ||
                (plan.Vary[i].GearField != nullptr && plan.Vary[i].GearField == plan.Vary[j].GearField)) {
                problems.push_back(BoundNamed(plan.Vary[i], units, name) + ": given twice");
                break;
            }
    }
    if (plan.Duty.empty())
        problems.push_back("no duty point");
    const bool cutoffs = plan.Objective == TOptimiseObjective::SteamRate;
    for (std::size_t i = 0; i < plan.Duty.size(); ++i) {
        const TDutyPoint& duty = plan.Duty[i];
        const std::string label = "duty point " + std::to_string(i + 1) + ": ";
        if (!(duty.Speed > 0 && std::isfinite(duty.Speed)))
            problems.push_back(label + "the speed must be above 0");
        if (!(duty.Target > 0 && std::isfinite(duty.Target)))
            problems.push_back(label + (cutoffs ? "the cut-off" : "the power") + " must be above 0");
        else if (cutoffs && duty.Target > 100)
            problems.push_back(label + "the cut-off must be at most 100 %");
        if (!(duty.Weight > 0 && std::isfinite(duty.Weight)))
            problems.push_back(label + "the weight must be above 0");
    }
    if (plan.MaxEvaluations < 2)
        problems.push_back("at least 2 evaluations are needed");
    if (cutoffs && !(plan.MinPowerRatio > 0 && std::isfinite(plan.MinPowerRatio)))
        problems.push_back("the minimum power ratio, " + ProblemNumber(plan.MinPowerRatio) +
                           ", must be above 0 (0.95: at least 95 % of the start's power at each duty point)");
    return problems;
}

double TOptimiseResult::ImprovementPercent() const {
    if (!Start.Feasible || !Found || !Best.Feasible || Start.Objective == 0)
        return kNaN;
    return (Start.Objective - Best.Objective) / Start.Objective * 100;
}

INDATA OptimisedEngine(const TOptimisePlan& plan, const std::vector<double>& values) {
    INDATA engine = plan.Engine;
    for (std::size_t i = 0; i < plan.Vary.size() && i < values.size(); ++i)
        if (plan.Vary[i].Field != nullptr)
            SetEngineField(engine, *plan.Vary[i].Field, values[i]);
    return engine;
}

TGearRecord OptimisedGear(const TOptimisePlan& plan, const std::vector<double>& values) {
    TGearRecord gear = plan.Gear;
    for (std::size_t i = 0; i < plan.Vary.size() && i < values.size(); ++i)
        if (plan.Vary[i].GearField != nullptr)
            SetGearField(gear, *plan.Vary[i].GearField, values[i]);
    return gear;
}

TOptimiseResult RunOptimise(const TOptimisePlan& plan, const TSweepOptions& options,
                            const TOptimiseProgress& progress, std::stop_token stop) {
    if (const std::vector<std::string> problems = OptimisePlanProblems(plan, options.Units);
        !problems.empty())
        throw std::invalid_argument(problems.front());
    std::vector<double> start;
    for (const TOptimiseBound& bound : plan.Vary)
        start.push_back(bound.GearField != nullptr ? GearFieldValue(plan.Gear, *bound.GearField)
                                                   : EngineFieldValue(plan.Engine, *bound.Field));
    TCandidateEvaluator evaluator(plan, options, stop, start);
    std::map<std::vector<double>, TCandidate> candidates;

    TOptimiseResult result;
    bool startInside = true;
    for (std::size_t i = 0; i < start.size(); ++i)
        startInside = startInside && start[i] >= plan.Vary[i].Low && start[i] <= plan.Vary[i].High;

    // The start outside the box is calculated on its own, as the first evaluation.
    int offset = 0;
    if (!startInside) {
        result.Start = std::move(evaluator.Evaluate({start}).front());
        if (evaluator.Cancelled(result.Start)) {
            result.Stop = TOptimiseStop::Stopped;
            result.Best = result.Start;
            result.Calculations = evaluator.Calculations();
            return result;
        }
        offset = 1;
        if (progress)
            progress(1, plan.MaxEvaluations, kNaN);
    }

    TBoxSearch search;
    for (const TOptimiseBound& bound : plan.Vary) {
        search.Low.push_back(bound.Low);
        search.High.push_back(bound.High);
    }
    search.MaxEvaluations = plan.MaxEvaluations - offset;
    search.Method = plan.Method;
    if (startInside)
        search.Start = start;
    // Enough candidates at once to keep the workers busy, few enough that progress is told often.
    search.BatchSize =
        static_cast<int>(std::max<std::size_t>(1, (16 + plan.Duty.size() - 1) / plan.Duty.size()));

    const TBatchObjective objective = [&](const std::vector<std::vector<double>>& batch) {
        std::vector<TCandidate> evaluated = evaluator.Evaluate(batch);
        std::vector<TBoxValue> values(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) {
            TCandidate& candidate = evaluated[i];
            if (evaluator.Cancelled(candidate))
                values[i].State = TBoxValue::Cancelled;
            else if (candidate.Feasible)
                values[i] = {TBoxValue::Feasible, candidate.Objective};
            else
                values[i].State = TBoxValue::Infeasible;
            if (values[i].State != TBoxValue::Cancelled)
                candidates.insert_or_assign(batch[i], std::move(candidate));
        }
        return values;
    };
    const TOptimiseProgress told = [&](int evaluations, int, double best) {
        if (progress)
            progress(evaluations + offset, plan.MaxEvaluations, best);
    };
    const TBoxResult box = SearchBox(search, objective, told, stop);

    if (startInside) {
        if (const auto found = candidates.find(start); found != candidates.end())
            result.Start = found->second;
        else
            result.Start.Values = start;  // stopped before the start was calculated
    }
    result.Found = !box.Best.empty();
    result.Best = result.Found ? candidates.at(box.Best) : result.Start;
    result.Evaluations = box.Evaluations + offset;
    result.Calculations = evaluator.Calculations();
    result.Stop = box.Stop;
    return result;
}
