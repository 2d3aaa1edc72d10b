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

TQuantity TOptimiseBound::Quantity() const {
    return GearField != nullptr ? GearField->Quantity : Field->Quantity;
}

std::optional<TPlanProblem> FindOptimiseBoundProblem(const INDATA& engine, const TOptimiseBound& bound,
                                                     const TGearRecord& gear) {
    TPlanProblem problem;
    problem.Field = bound.Field;
    problem.GearField = bound.GearField;
    if (bound.Field == nullptr && bound.GearField == nullptr)
        return problem;
    if (const std::optional<TStudyFieldRule> rule = bound.GearField != nullptr
                                                        ? FindStudyGearFieldProblem(gear, *bound.GearField)
                                                        : FindStudyFieldProblem(engine, bound.Field->Key)) {
        problem.Rule = TPlanRule::NotStudyField;
        problem.StudyRule = *rule;
        return problem;
    }
    if (bound.GearField != nullptr ? bound.GearField->IsInteger() : bound.Field->IsInteger()) {
        problem.Rule = TPlanRule::WholeNumber;
        return problem;
    }
    if (!std::isfinite(bound.Low) || !std::isfinite(bound.High)) {
        problem.Rule = TPlanRule::BoundsNotNumbers;
        return problem;
    }
    if (!(bound.Low < bound.High)) {
        problem.Rule = TPlanRule::LowNotBelowHigh;
        problem.Low = bound.Low;
        problem.High = bound.High;
        return problem;
    }
    return std::nullopt;
}

std::vector<TPlanProblem> FindOptimisePlanProblems(const TOptimisePlan& plan) {
    std::vector<TPlanProblem> problems;
    const auto add = [&problems](TPlanRule rule, std::size_t index = 0) {
        TPlanProblem problem;
        problem.Rule = rule;
        problem.Index = index;
        problems.push_back(problem);
        return &problems.back();
    };
    if (plan.Vary.empty())
        add(TPlanRule::NothingToVary);
    for (std::size_t i = 0; i < plan.Vary.size(); ++i) {
        if (std::optional<TPlanProblem> problem = FindOptimiseBoundProblem(plan.Engine, plan.Vary[i], plan.Gear))
            problems.push_back(*problem);
        for (std::size_t j = 0; j < i; ++j)
            if ((plan.Vary[i].Field != nullptr && plan.Vary[i].Field == plan.Vary[j].Field) ||
                (plan.Vary[i].GearField != nullptr && plan.Vary[i].GearField == plan.Vary[j].GearField)) {
                TPlanProblem* twice = add(TPlanRule::GivenTwice);
                twice->Field = plan.Vary[i].Field;
                twice->GearField = plan.Vary[i].GearField;
                break;
            }
    }
    if (plan.Duty.empty())
        add(TPlanRule::NoDutyPoint);
    const bool cutoffs = plan.Objective == TOptimiseObjective::SteamRate;
    for (std::size_t i = 0; i < plan.Duty.size(); ++i) {
        const TDutyPoint& duty = plan.Duty[i];
        if (!(duty.Speed > 0 && std::isfinite(duty.Speed)))
            add(TPlanRule::SpeedNotAboveZero, i);
        if (!(duty.Target > 0 && std::isfinite(duty.Target)))
            add(TPlanRule::TargetNotAboveZero, i);
        else if (cutoffs && duty.Target > 100)
            add(TPlanRule::CutoffAbove100, i);
        if (!(duty.Weight > 0 && std::isfinite(duty.Weight)))
            add(TPlanRule::WeightNotAboveZero, i);
    }
    if (plan.MaxEvaluations < 2)
        add(TPlanRule::TooFewEvaluations);
    if (cutoffs && !(plan.MinPowerRatio > 0 && std::isfinite(plan.MinPowerRatio)))
        add(TPlanRule::PowerRatio)->Low = plan.MinPowerRatio;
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
    if (const std::vector<TPlanProblem> problems = FindOptimisePlanProblems(plan); !problems.empty())
        throw std::invalid_argument(TextsOf(options).PlanProblem(plan, problems.front()));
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
