// The duty points of candidate engines, calculated on the workers and judged: faults,
// figures no engine can deliver, unsettled cycles and too little power are infeasible.
#include "sweep/DutyEvaluation.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "sweep/Envelope.h"

namespace {

// The power a steam-for-power duty point's cut-off gives is taken within this fraction of the
// power wanted, as the envelope takes the steam: where the pass count changes the power can
// step by a few tenths of a per cent between neighbouring cut-offs, and a tighter search
// meets such steps more often.
constexpr double kPowerTolerance = kEnvelopeTolerance;

// The figures of a duty point: feasible when the point ran and gave figures an engine can
// deliver (power and steam above 0, an efficiency that can be believed) that the passes took
// to the converged cycle. Figures the passes left short of it can be a few per cent out,
// more than the gains the search looks for: a warning of it makes the point infeasible.
void Judge(TDutyFigures& figures, TOptimiseObjective objective) {
    const TPointResult& point = figures.Point;
    figures.Feasible = false;
    if (point.Status == TPointStatus::Fault) {
        figures.Problem = "cut-off " + ProblemNumber(point.CutoffPercent) + " %: " + point.Message;
        return;
    }
    if (point.Status != TPointStatus::Ok)
        return;
    // The steam rate is a number only for figures an engine can deliver; the warnings say
    // why when it is not, the first of them being about those figures.
    const double rate = PointValue(point, TFigure::SteamRate);
    const double value =
        objective == TOptimiseObjective::SteamRate ? rate : PointValue(point, TFigure::Stcons);
    if (!std::isfinite(rate) || !std::isfinite(value)) {
        figures.Problem =
            point.Warnings.empty() ? "the steam rate is not meaningful" : point.Warnings.front();
        return;
    }
    if (point.Unsettled) {
        figures.Problem = *point.Unsettled;
        return;
    }
    figures.Value = value;
    figures.Feasible = true;
}

// A feasible duty point whose power is below `ratio` of the start's there, `startPower` hp,
// is made infeasible; a start without power above 0 bounds nothing.
void BoundPower(TDutyFigures& figures, double startPower, double ratio, const INoticeTexts& texts) {
    if (!figures.Feasible || !(startPower > 0))
        return;
    const double power = PointValue(figures.Point, TFigure::Ihp);
    if (power >= ratio * startPower)
        return;
    const auto shown = [&texts](double hp) { return texts.Figure(TFigure::Ihp, hp); };
    figures.Feasible = false;
    figures.Value = 0;
    figures.Problem = "the power, " + shown(power) + ", is " + ProblemNumber(100 * power / startPower) +
                      " % of the start's, " + shown(startPower) + ": less than the " + ProblemNumber(100 * ratio) +
                      " % allowed";
}

// "duty point 2 (45, 1000 hp)": the speed and the cut-off or power in the units shown.
std::string DutyLabel(const TOptimisePlan& plan, std::size_t i, const INoticeTexts& texts) {
    const TDutyPoint& duty = plan.Duty[i];
    const bool power = plan.Objective == TOptimiseObjective::SteamForPower;
    const std::string target =
        power ? texts.Figure(TFigure::Ihp, duty.Target) : ProblemNumber(duty.Target) + " %";
    return "duty point " + std::to_string(i + 1) + " (" + texts.Speed(plan.Engine, duty.Speed) + ", " +
           target + ")";
}

}  // namespace

std::string ProblemNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

TCandidateEvaluator::TCandidateEvaluator(const TOptimisePlan& plan, const TSweepOptions& options,
                                         std::stop_token stop, std::vector<double> start)
    : m_plan(plan),
      m_options(options),
      m_stop(std::move(stop)),
      m_guesses(plan.Duty.size(), 0.0),
      m_start(std::move(start)) {}

std::vector<TCandidate> TCandidateEvaluator::Evaluate(const std::vector<std::vector<double>>& batch) {
    std::vector<INDATA> engines;
    std::vector<TGearRecord> gears;
    engines.reserve(batch.size());
    gears.reserve(batch.size());
    for (const std::vector<double>& values : batch) {
        engines.push_back(OptimisedEngine(m_plan, values));
        gears.push_back(OptimisedGear(m_plan, values));
    }
    const std::size_t duties = m_plan.Duty.size();
    std::vector<TDutyFigures> figures(batch.size() * duties);
    if (m_plan.Objective == TOptimiseObjective::SteamRate) {
        std::vector<TPlannedPoint> points;
        points.reserve(figures.size());
        for (std::size_t k = 0; k < engines.size(); ++k)
            for (const TDutyPoint& duty : m_plan.Duty)
                points.push_back({&engines[k], {duty.Speed, duty.Target, m_plan.TcoverC, m_plan.Cb}, &gears[k]});
        std::vector<TPointResult> results = RunPoints(points, m_options, {}, m_stop);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            figures[i].Point = std::move(results[i]);
            figures[i].Calculations = figures[i].Point.Status == TPointStatus::Cancelled ? 0 : 1;
            Judge(figures[i], m_plan.Objective);
        }
    } else {
        std::vector<TCutoffSearch> searches;
        searches.reserve(figures.size());
        for (std::size_t k = 0; k < engines.size(); ++k)
            for (const TDutyPoint& duty : m_plan.Duty) {
                TCutoffSearch search;
                search.Engine = &engines[k];
                search.Gear = &gears[k];
                search.Speed = duty.Speed;
                search.Target = IhpTarget(duty.Target, kPowerTolerance);
                search.TcoverC = m_plan.TcoverC;
                search.Cb = m_plan.Cb;
                search.GuessPercent = m_guesses[searches.size() % m_plan.Duty.size()];
                searches.push_back(search);
            }
        std::vector<TEnvelopeRow> rows = SearchCutoffs(searches, m_options, {}, m_stop);
        // Later candidates search about the cut-off the earliest found at each duty point:
        // the same cut-offs whatever the threads, since the candidates come in the same
        // order and batches.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (double& guess = m_guesses[i % m_plan.Duty.size()];
                guess == 0 && rows[i].Status == TEnvelopeStatus::Found)
                guess = rows[i].Point.CutoffPercent;
        for (std::size_t i = 0; i < figures.size(); ++i) {
            TEnvelopeRow& row = rows[i];
            figures[i].Point = std::move(row.Point);
            figures[i].Calculations = row.Calculations;
            if (row.Status == TEnvelopeStatus::Found) {
                Judge(figures[i], m_plan.Objective);
            } else if (row.Status == TEnvelopeStatus::Cancelled) {
                figures[i].Point.Status = TPointStatus::Cancelled;
            } else {
                figures[i].Feasible = false;
                figures[i].Problem = row.Message;
            }
        }
    }
    if (m_plan.Objective == TOptimiseObjective::SteamRate)
        BoundPowers(batch, figures);
    std::vector<TCandidate> candidates(batch.size());
    for (std::size_t c = 0; c < batch.size(); ++c) {
        TCandidate& candidate = candidates[c];
        candidate.Values = batch[c];
        candidate.Feasible = true;
        double weighted = 0, weights = 0;
        for (std::size_t d = 0; d < duties; ++d) {
            TDutyFigures& duty = figures[c * duties + d];
            duty.Duty = m_plan.Duty[d];
            m_calculations += duty.Calculations;
            if (!duty.Feasible && candidate.Feasible) {
                candidate.Feasible = false;
                candidate.Problem = DutyLabel(m_plan, d, TextsOf(m_options)) + ": " + duty.Problem;
            }
            weighted += duty.Duty.Weight * duty.Value;
            weights += duty.Duty.Weight;
            candidate.Duty.push_back(std::move(duty));
        }
        candidate.Objective = candidate.Feasible ? weighted / weights : 0;
    }
    return candidates;
}

bool TCandidateEvaluator::Cancelled(const TCandidate& candidate) const {
    for (const TDutyFigures& duty : candidate.Duty)
        if (duty.Point.Status == TPointStatus::Cancelled && duty.Problem.empty())
            return true;
    return false;
}

void TCandidateEvaluator::BoundPowers(const std::vector<std::vector<double>>& batch,
                                      std::vector<TDutyFigures>& figures) {
    const std::size_t duties = m_plan.Duty.size();
    for (std::size_t c = 0; m_startPowers.empty() && c < batch.size(); ++c)
        if (batch[c] == m_start)
            for (std::size_t d = 0; d < duties; ++d)
                m_startPowers.push_back(PointValue(figures[c * duties + d].Point, TFigure::Ihp));
    if (m_startPowers.empty())
        return;
    for (std::size_t i = 0; i < figures.size(); ++i)
        BoundPower(figures[i], m_startPowers[i % duties], m_plan.MinPowerRatio, TextsOf(m_options));
}
