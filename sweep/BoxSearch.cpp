// The box search. The figures are not smooth in the fields (the pass count and the adaptive
// steps change with them), so no gradient is used: a Halton sample of the box, unscrambled
// and so the same on every run, finds the promising regions, and NLopt's bounded
// derivative-free local searches refine the best few samples. The search works in the box
// scaled to the unit cube, so that fields of any size weigh alike.
#include "sweep/BoxSearch.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "sweep/Nlopt.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A local search stops when a step changes no scaled field by more than this, or the
// objective by less than this fraction of itself.
constexpr double kStepTolerance = 1e-3;
constexpr double kObjectiveTolerance = 1e-5;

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

}  // namespace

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

TBoxResult SearchBox(const TBoxSearch& search, const TBatchObjective& objective,
                     const TOptimiseProgress& progress, std::stop_token stop) {
    return TBoxSearcher(search, objective, progress, std::move(stop)).Run();
}
