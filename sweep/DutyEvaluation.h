// The candidates of an optimisation calculated: each candidate engine at every point of the
// duty on the workers, each point judged feasible or not, and the candidate's objective.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "sweep/Optimise.h"

// A figure in the words of a plan's problems: six significant digits.
std::string ProblemNumber(double value);

// Every candidate's duty points on the workers at once; a candidate's objective is summed
// over its points in plan order, so that the threads cannot change a bit of it.
class TCandidateEvaluator {
  public:
    // `start`: the values of the engine as stored, the first candidate calculated, whose
    // powers bound the others' when the plan's objective is SteamRate.
    TCandidateEvaluator(const TOptimisePlan& plan, const TSweepOptions& options, std::stop_token stop,
                        std::vector<double> start);

    // The candidates of the batch, each one value per field of the plan, in order.
    std::vector<TCandidate> Evaluate(const std::vector<std::vector<double>>& batch);

    // True once a candidate was left unfinished by a stop request.
    bool Cancelled(const TCandidate& candidate) const;

    long Calculations() const { return m_calculations; }

  private:
    // The start's powers taken from the batch that holds it, then every duty point of the
    // batch bounded by them. The start comes first in its batch, so that a stop that leaves
    // it unfinished leaves nothing after it kept.
    void BoundPowers(const std::vector<std::vector<double>>& batch, std::vector<TDutyFigures>& figures);

    const TOptimisePlan& m_plan;
    const TSweepOptions& m_options;
    std::stop_token m_stop;
    std::vector<double> m_guesses;  // per duty point: the cut-off its searches start about, or 0
    std::vector<double> m_start;
    std::vector<double> m_startPowers;  // per duty point, hp, once the start is calculated
    long m_calculations = 0;
};
