// Optimising an engine for a duty. The figures are not smooth in the fields (the pass count
// and the adaptive steps change with them), so no gradient is used: a Halton sample of the
// box, unscrambled and so the same on every run, finds the promising regions, and NLopt's
// bounded derivative-free local searches refine the best few samples. The search works in
// the box scaled to the unit cube, so that fields of any size weigh alike.
#include "sweep/Optimise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "base/Units.h"
#include "sweep/Envelope.h"
#include "sweep/Nlopt.h"
#include "sweep/Study.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The power a steam-for-power duty point's cut-off gives is taken within this fraction of the
// power wanted, as the envelope takes the steam: where the pass count changes the power can
// step by a few tenths of a per cent between neighbouring cut-offs, and a tighter search
// meets such steps more often.
constexpr double kPowerTolerance = kEnvelopeTolerance;

// A local search stops when a step changes no scaled field by more than this, or the
// objective by less than this fraction of itself.
constexpr double kStepTolerance = 1e-3;
constexpr double kObjectiveTolerance = 1e-5;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The radical inverse of `index` in `base`: the Halton coordinate.
double RadicalInverse(unsigned index, unsigned base) {
    double result = 0;
    double scale = 1.0 / base;
    while (index > 0) {
        result += (index % base) * scale;
        index /= base;
        scale /= base;
    }
    return result;
}

constexpr unsigned kPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71};

// The `count` points of the Halton sequence from its point `first` (1 at least: point 0 is
// the box's corner), in the unit cube.
std::vector<std::vector<double>> HaltonSample(std::size_t dimensions, int first, int count) {
    std::vector<std::vector<double>> points;
    for (int i = first; i < first + count; ++i) {
        std::vector<double> point(dimensions);
        for (std::size_t d = 0; d < dimensions; ++d)
            point[d] = RadicalInverse(static_cast<unsigned>(i), kPrimes[d % std::size(kPrimes)]);
        points.push_back(std::move(point));
    }
    return points;
}

// The search's state: every candidate calculated (by its place in the unit cube), the best
// feasible so far, the evaluations left.
class TBoxSearcher {
  public:
    TBoxSearcher(const TBoxSearch& search, const TBatchObjective& objective,
                 const TOptimiseProgress& progress, std::stop_token stop)
        : m_search(search),
          m_objective(objective),
          m_progress(progress),
          m_stop(std::move(stop)),
          m_dimensions(search.Low.size()) {}

    TBoxResult Run() {
        if (m_search.High.size() != m_dimensions || m_dimensions == 0)
            throw std::invalid_argument("the box needs a low and a high bound in each dimension");
        for (std::size_t d = 0; d < m_dimensions; ++d)
            if (!(m_search.Low[d] < m_search.High[d]))
                throw std::invalid_argument("each low bound of the box must be below its high bound");
        Sample();
        if (!m_ended && m_bestIndex)
            Refine();
        TBoxResult result;
        if (m_bestIndex) {
            result.Best = Scaled(m_points[*m_bestIndex]);
            result.Value = m_values[*m_bestIndex].Value;
        }
        result.Evaluations = m_evaluations;
        result.Stop = m_stopReason;
        return result;
    }

  private:
    std::vector<double> Scaled(const std::vector<double>& unit) const {
        // The start exactly as given, not as its place in the cube scales back.
        if (!m_startUnit.empty() && unit == m_startUnit)
            return m_search.Start;
        std::vector<double> x(m_dimensions);
        for (std::size_t d = 0; d < m_dimensions; ++d) {
            const double lo = m_search.Low[d], hi = m_search.High[d];
            // The ends of the box exactly, whatever the rounding of the step between them.
            x[d] = unit[d] <= 0 ? lo : unit[d] >= 1 ? hi : lo + unit[d] * (hi - lo);
        }
        return x;
    }

    bool BudgetLeft() const { return m_evaluations < m_search.MaxEvaluations; }

    void End(TOptimiseStop reason) {
        m_ended = true;
        m_stopReason = reason;
    }

    // Calculates the candidates not calculated before, as many as the budget allows, and
    // records each in order. The indices of the candidates, in the order given, of those
    // recorded; fewer than given when the budget ran out or a candidate was cancelled.
    std::vector<std::size_t> Evaluate(const std::vector<std::vector<double>>& units) {
        std::vector<std::size_t> indices;
        std::vector<std::vector<double>> fresh;
        std::vector<std::vector<double>> scaled;
        for (const std::vector<double>& unit : units) {
            if (m_known.contains(unit) || std::find(fresh.begin(), fresh.end(), unit) != fresh.end())
                continue;
            if (m_evaluations + static_cast<int>(fresh.size()) >= m_search.MaxEvaluations)
                break;
            fresh.push_back(unit);
            scaled.push_back(Scaled(unit));
        }
        if (m_stop.stop_requested()) {
            End(TOptimiseStop::Stopped);
            return indices;
        }
        std::vector<TBoxValue> values;
        if (!scaled.empty()) {
            values = m_objective(scaled);
            if (values.size() != scaled.size())
                throw std::logic_error("the objective gave " + std::to_string(values.size()) +
                                       " values for " + std::to_string(scaled.size()) + " candidates");
        }
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            if (values[i].State == TBoxValue::Cancelled) {
                End(TOptimiseStop::Stopped);
                break;
            }
            const std::size_t index = m_points.size();
            m_points.push_back(fresh[i]);
            m_values.push_back(values[i]);
            m_known.emplace(fresh[i], index);
            ++m_evaluations;
            if (values[i].State == TBoxValue::Feasible) {
                m_worstFeasible = std::max(m_worstFeasible, values[i].Value);
                if (!m_bestIndex || values[i].Value < m_values[*m_bestIndex].Value)
                    m_bestIndex = index;
            }
            if (m_progress)
                m_progress(m_evaluations, m_search.MaxEvaluations,
                           m_bestIndex ? m_values[*m_bestIndex].Value : kNaN);
        }
        for (const std::vector<double>& unit : units)
            if (const auto found = m_known.find(unit); found != m_known.end())
                indices.push_back(found->second);
        // Only the budget leaves a candidate uncalculated when nothing was cancelled.
        if (!m_ended && indices.size() < units.size())
            End(TOptimiseStop::MaxEvaluations);
        return indices;
    }

    int SampleCount() const {
        if (m_search.Samples > 0)
            return m_search.Samples;
        const int wanted = std::max(16, 10 * static_cast<int>(m_dimensions));
        return std::max(1, std::min(wanted, m_search.MaxEvaluations / 2));
    }

    void Sample() {
        std::vector<std::vector<double>> units;
        if (!m_search.Start.empty()) {
            std::vector<double> start(m_dimensions);
            bool inside = m_search.Start.size() == m_dimensions;
            for (std::size_t d = 0; inside && d < m_dimensions; ++d) {
                const double lo = m_search.Low[d], hi = m_search.High[d], x = m_search.Start[d];
                inside = x >= lo && x <= hi;
                start[d] = x == lo ? 0 : x == hi ? 1 : (x - lo) / (hi - lo);
            }
            if (inside) {
                m_startUnit = start;
                units.push_back(start);
            }
        }
        const int count = SampleCount();
        for (std::vector<double>& point : HaltonSample(m_dimensions, 1, count))
            units.push_back(std::move(point));
        EvaluateInBatches(units);
        // Nothing feasible yet: the sequence goes on, a sample's worth at a time, while the
        // budget lasts.
        for (int first = count + 1; !m_bestIndex && !m_ended; first += count)
            EvaluateInBatches(HaltonSample(m_dimensions, first, count));
    }

    void EvaluateInBatches(const std::vector<std::vector<double>>& units) {
        const std::size_t batch =
            m_search.BatchSize > 0 ? static_cast<std::size_t>(m_search.BatchSize) : units.size();
        for (std::size_t from = 0; from < units.size() && !m_ended; from += batch) {
            const std::size_t to = std::min(units.size(), from + batch);
            Evaluate({units.begin() + static_cast<std::ptrdiff_t>(from),
                      units.begin() + static_cast<std::ptrdiff_t>(to)});
            if (!m_ended && !BudgetLeft())
                End(TOptimiseStop::MaxEvaluations);
        }
    }

    // The best few feasible samples, best first (the earlier of equal ones first), each
    // refined by a local search given an equal share of the evaluations left.
    void Refine() {
        std::vector<std::size_t> feasible;
        for (std::size_t i = 0; i < m_values.size(); ++i)
            if (m_values[i].State == TBoxValue::Feasible)
                feasible.push_back(i);
        std::stable_sort(feasible.begin(), feasible.end(), [this](std::size_t a, std::size_t b) {
            return m_values[a].Value < m_values[b].Value;
        });
        const std::size_t starts = std::min<std::size_t>(feasible.size(), std::max(1, m_search.Refinements));
        // Half the spacing of the sample: the first step of a local search.
        const double step = std::min(
            0.25, 0.5 * std::pow(static_cast<double>(std::max(1, SampleCount())), -1.0 / m_dimensions));
        for (std::size_t k = 0; k < starts && !m_ended; ++k) {
            const int share = (m_search.MaxEvaluations - m_evaluations) / static_cast<int>(starts - k);
            LocalSearch(m_points[feasible[k]], step, std::max(share, 1));
        }
    }

    struct TLocalContext {
        TBoxSearcher* Searcher;
        const TNlopt* Nlopt;
        nlopt_opt Optimiser;
        int Budget;  // evaluations this search may still make
        std::exception_ptr Failure;
    };

    static double LocalObjective(unsigned n, const double* x, double* /*gradient*/, void* data) {
        auto& context = *static_cast<TLocalContext*>(data);
        TBoxSearcher& self = *context.Searcher;
        try {
            std::vector<double> unit(x, x + n);
            for (double& u : unit) u = std::clamp(u, 0.0, 1.0);
            const bool known = self.m_known.contains(unit);
            if (!known && (context.Budget <= 0 || !self.BudgetLeft())) {
                if (!self.BudgetLeft())
                    self.End(TOptimiseStop::MaxEvaluations);
                context.Nlopt->ForceStop(context.Optimiser);
                return HUGE_VAL;
            }
            const std::vector<std::size_t> indices = self.Evaluate({unit});
            if (indices.empty()) {  // stopped
                context.Nlopt->ForceStop(context.Optimiser);
                return HUGE_VAL;
            }
            if (!known)
                --context.Budget;
            const TBoxValue& value = self.m_values[indices.front()];
            if (value.State == TBoxValue::Feasible)
                return value.Value;
            // An infeasible candidate is worse than any feasible one seen; never the best.
            return self.m_worstFeasible + std::abs(self.m_worstFeasible) + 1;
        } catch (...) {
            context.Failure = std::current_exception();
            context.Nlopt->ForceStop(context.Optimiser);
            return HUGE_VAL;
        }
    }

    void LocalSearch(const std::vector<double>& from, double step, int budget) {
        const TNlopt& nlopt = Nlopt();
        const std::unique_ptr<nlopt_opt_s, decltype(nlopt.Destroy)> optimiser(
            nlopt.Create(m_search.Method == TLocalMethod::Bobyqa ? NLOPT_LN_BOBYQA : NLOPT_LN_SBPLX,
                         static_cast<unsigned>(m_dimensions)),
            nlopt.Destroy);
        if (!optimiser)
            throw std::bad_alloc();
        nlopt_opt opt = optimiser.get();
        const auto check = [&nlopt, opt](nlopt_result result) { ThrowNloptFailure(nlopt, opt, result); };
        check(nlopt.SetLowerBounds1(opt, 0.0));
        check(nlopt.SetUpperBounds1(opt, 1.0));
        check(nlopt.SetXtolAbs1(opt, kStepTolerance));
        check(nlopt.SetFtolRel(opt, kObjectiveTolerance));
        // A first step that stays inside the cube in each dimension.
        std::vector<double> steps(m_dimensions);
        for (std::size_t d = 0; d < m_dimensions; ++d)
            steps[d] = std::max(std::min(step, std::max(from[d], 1 - from[d]) / 2), kStepTolerance);
        check(nlopt.SetInitialStep(opt, steps.data()));
        TLocalContext context{this, &nlopt, opt, budget, nullptr};
        check(nlopt.SetMinObjective(opt, &TBoxSearcher::LocalObjective, &context));
        std::vector<double> x = from;
        double value = 0;
        // A forced stop and the round-off limit end the search as convergence does.
        check(nlopt.Optimize(opt, x.data(), &value));
        if (context.Failure)
            std::rethrow_exception(context.Failure);
        if (!m_ended && !BudgetLeft())
            End(TOptimiseStop::MaxEvaluations);
    }

    const TBoxSearch& m_search;
    const TBatchObjective& m_objective;
    const TOptimiseProgress& m_progress;
    std::stop_token m_stop;
    const std::size_t m_dimensions;

    std::vector<double> m_startUnit;            // the start's place in the unit cube, if inside
    std::vector<std::vector<double>> m_points;  // in the unit cube, in the order calculated
    std::vector<TBoxValue> m_values;
    std::map<std::vector<double>, std::size_t> m_known;
    std::optional<std::size_t> m_bestIndex;
    double m_worstFeasible = -std::numeric_limits<double>::infinity();
    int m_evaluations = 0;
    bool m_ended = false;
    TOptimiseStop m_stopReason = TOptimiseStop::Converged;
};

// The figures of a duty point: feasible when the point ran and gave figures an engine can
// deliver (power and steam above 0, an efficiency that can be believed) that the passes took
// to the converged cycle. Figures the passes left short of it can be a few per cent out,
// more than the gains the search looks for: a warning of it makes the point infeasible.
void Judge(TDutyFigures& figures, TOptimiseObjective objective) {
    const TPointResult& point = figures.Point;
    figures.Feasible = false;
    if (point.Status == TPointStatus::Fault) {
        figures.Problem = "cut-off " + Number(point.CutoffPercent) + " %: " + point.Message;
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
void BoundPower(TDutyFigures& figures, double startPower, double ratio, TUnitSystem units) {
    if (!figures.Feasible || !(startPower > 0))
        return;
    const double power = PointValue(figures.Point, TFigure::Ihp);
    if (power >= ratio * startPower)
        return;
    const auto shown = [units](double hp) {
        return Number(FromImperial(hp, TQuantity::Power, units)) + " " +
               std::string(UnitText("hp", TQuantity::Power, units));
    };
    figures.Feasible = false;
    figures.Value = 0;
    figures.Problem = "the power, " + shown(power) + ", is " + Number(100 * power / startPower) +
                      " % of the start's, " + shown(startPower) + ": less than the " + Number(100 * ratio) +
                      " % allowed";
}

// "duty point 2 (45, 1000 hp)": the speed and the cut-off or power in `units`.
std::string DutyLabel(const TOptimisePlan& plan, std::size_t i, TUnitSystem units) {
    const TDutyPoint& duty = plan.Duty[i];
    const bool power = plan.Objective == TOptimiseObjective::SteamForPower;
    const TQuantity speed = plan.Engine.Loco != 0 ? TQuantity::LocoSpeed : TQuantity::None;
    const std::string target = power ? Number(FromImperial(duty.Target, TQuantity::Power, units)) + " " +
                                           std::string(UnitText("hp", TQuantity::Power, units))
                                     : Number(duty.Target) + " %";
    return "duty point " + std::to_string(i + 1) + " (" + Number(FromImperial(duty.Speed, speed, units)) +
           ", " + target + ")";
}

// Every candidate's duty points on the workers at once; a candidate's objective is summed
// over its points in plan order, so that the threads cannot change a bit of it.
class TCandidateEvaluator {
  public:
    // `start`: the values of the engine as stored, the first candidate calculated, whose
    // powers bound the others' when the plan's objective is SteamRate.
    TCandidateEvaluator(const TOptimisePlan& plan, const TSweepOptions& options, std::stop_token stop,
                        std::vector<double> start)
        : m_plan(plan),
          m_options(options),
          m_stop(std::move(stop)),
          m_guesses(plan.Duty.size(), 0.0),
          m_start(std::move(start)) {}

    std::vector<TCandidate> Evaluate(const std::vector<std::vector<double>>& batch) {
        std::vector<INDATA> engines;
        engines.reserve(batch.size());
        for (const std::vector<double>& values : batch) engines.push_back(OptimisedEngine(m_plan, values));
        const std::size_t duties = m_plan.Duty.size();
        std::vector<TDutyFigures> figures(batch.size() * duties);
        if (m_plan.Objective == TOptimiseObjective::SteamRate) {
            std::vector<TPlannedPoint> points;
            points.reserve(figures.size());
            for (const INDATA& engine : engines)
                for (const TDutyPoint& duty : m_plan.Duty)
                    points.push_back({&engine, {duty.Speed, duty.Target, m_plan.TcoverC, m_plan.Cb}});
            std::vector<TPointResult> results = RunPoints(points, m_options, {}, m_stop);
            for (std::size_t i = 0; i < figures.size(); ++i) {
                figures[i].Point = std::move(results[i]);
                figures[i].Calculations = figures[i].Point.Status == TPointStatus::Cancelled ? 0 : 1;
                Judge(figures[i], m_plan.Objective);
            }
        } else {
            std::vector<TCutoffSearch> searches;
            searches.reserve(figures.size());
            for (const INDATA& engine : engines)
                for (const TDutyPoint& duty : m_plan.Duty) {
                    TCutoffSearch search;
                    search.Engine = &engine;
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
                    candidate.Problem = DutyLabel(m_plan, d, m_options.Units) + ": " + duty.Problem;
                }
                weighted += duty.Duty.Weight * duty.Value;
                weights += duty.Duty.Weight;
                candidate.Duty.push_back(std::move(duty));
            }
            candidate.Objective = candidate.Feasible ? weighted / weights : 0;
        }
        return candidates;
    }

    // True once a candidate was left unfinished by a stop request.
    bool Cancelled(const TCandidate& candidate) const {
        for (const TDutyFigures& duty : candidate.Duty)
            if (duty.Point.Status == TPointStatus::Cancelled && duty.Problem.empty())
                return true;
        return false;
    }

    long Calculations() const { return m_calculations; }

  private:
    // The start's powers taken from the batch that holds it, then every duty point of the
    // batch bounded by them. The start comes first in its batch, so that a stop that leaves
    // it unfinished leaves nothing after it kept.
    void BoundPowers(const std::vector<std::vector<double>>& batch, std::vector<TDutyFigures>& figures) {
        const std::size_t duties = m_plan.Duty.size();
        for (std::size_t c = 0; m_startPowers.empty() && c < batch.size(); ++c)
            if (batch[c] == m_start)
                for (std::size_t d = 0; d < duties; ++d)
                    m_startPowers.push_back(PointValue(figures[c * duties + d].Point, TFigure::Ihp));
        if (m_startPowers.empty())
            return;
        for (std::size_t i = 0; i < figures.size(); ++i)
            BoundPower(figures[i], m_startPowers[i % duties], m_plan.MinPowerRatio, m_options.Units);
    }

    const TOptimisePlan& m_plan;
    const TSweepOptions& m_options;
    std::stop_token m_stop;
    std::vector<double> m_guesses;  // per duty point: the cut-off its searches start about, or 0
    std::vector<double> m_start;
    std::vector<double> m_startPowers;  // per duty point, hp, once the start is calculated
    long m_calculations = 0;
};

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

const char* LocalMethodName(TLocalMethod method) {
    return method == TLocalMethod::Sbplx ? "sbplx" : "bobyqa";
}

const char* OptimiseStopName(TOptimiseStop stop) {
    switch (stop) {
        case TOptimiseStop::Converged:
            return "converged";
        case TOptimiseStop::MaxEvaluations:
            return "max_evaluations";
        case TOptimiseStop::Stopped:
            break;
    }
    return "stopped";
}

namespace {

// A field as a plan's problems name it: by `name`, or by its key in `units`.
std::string FieldNamed(const TEngineField& field, TUnitSystem units, const TFieldName& name) {
    return name ? name(field) : EngineFieldKey(field, units);
}

}  // namespace

std::string OptimiseBoundProblem(const INDATA& engine, const TOptimiseBound& bound, TUnitSystem units,
                                 const TFieldName& name) {
    if (bound.Field == nullptr)
        return "no field given";
    if (std::string problem = StudyFieldProblem(engine, bound.Field->Key, units); !problem.empty())
        return problem;
    const std::string key = FieldNamed(*bound.Field, units, name);
    if (bound.Field->IsInteger())
        return key + " is a whole number: it cannot be varied continuously";
    if (!std::isfinite(bound.Low) || !std::isfinite(bound.High))
        return key + ": the bounds must be numbers";
    if (!(bound.Low < bound.High))
        return key + ": the low bound, " + Number(ShownValue(bound.Low, bound.Field->Quantity, units)) +
               ", must be below the high bound, " +
               Number(ShownValue(bound.High, bound.Field->Quantity, units));
    return {};
}

std::vector<std::string> OptimisePlanProblems(const TOptimisePlan& plan, TUnitSystem units,
                                              const TFieldName& name) {
    std::vector<std::string> problems;
    if (plan.Vary.empty())
        problems.push_back("no field to vary");
    for (std::size_t i = 0; i < plan.Vary.size(); ++i) {
        if (std::string problem = OptimiseBoundProblem(plan.Engine, plan.Vary[i], units, name);
            !problem.empty())
            problems.push_back(std::move(problem));
        for (std::size_t j = 0; j < i; ++j)
            if (plan.Vary[i].Field != nullptr && plan.Vary[i].Field == plan.Vary[j].Field) {
                problems.push_back(FieldNamed(*plan.Vary[i].Field, units, name) + ": given twice");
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
        problems.push_back("the minimum power ratio, " + Number(plan.MinPowerRatio) +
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
        SetEngineField(engine, *plan.Vary[i].Field, values[i]);
    return engine;
}

TOptimiseResult RunOptimise(const TOptimisePlan& plan, const TSweepOptions& options,
                            const TOptimiseProgress& progress, std::stop_token stop) {
    if (const std::vector<std::string> problems = OptimisePlanProblems(plan, options.Units);
        !problems.empty())
        throw std::invalid_argument(problems.front());
    std::vector<double> start;
    for (const TOptimiseBound& bound : plan.Vary)
        start.push_back(EngineFieldValue(plan.Engine, *bound.Field));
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

TBoxResult SearchBox(const TBoxSearch& search, const TBatchObjective& objective,
                     const TOptimiseProgress& progress, std::stop_token stop) {
    return TBoxSearcher(search, objective, progress, std::move(stop)).Run();
}
