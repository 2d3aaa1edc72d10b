// The search of a box of bounds for the least of an objective that knows nothing of engines:
// a coarse space-filling sample of the box, calculated in batches, then a bounded
// derivative-free local search from the best few feasible candidates. The same search gives
// the same result bit for bit however the batches are calculated.
#pragma once

#include <functional>
#include <stop_token>
#include <cstddef>
#include <vector>

// How the best few samples are refined.
enum class TLocalMethod { Sbplx, Bobyqa };

// The local method's name as the benchmark and the note give it: "sbplx", "bobyqa".
const char* LocalMethodName(TLocalMethod method);

enum class TOptimiseStop {
    Converged,       // the local searches met their tolerances within the evaluations allowed
    MaxEvaluations,  // the evaluations allowed were used
    Stopped,         // a stop request: the best so far is kept
};

// "converged", "max_evaluations", "stopped".
const char* OptimiseStopName(TOptimiseStop stop);

// Told after each candidate, on the thread that runs the search; calls never overlap.
// `bestObjective` is the best feasible objective so far, not a number while there is none.
using TOptimiseProgress = std::function<void(int evaluations, int maxEvaluations, double bestObjective)>;

// The outcome of one candidate of a batch.
struct TBoxValue {
    enum Kind { Feasible, Infeasible, Cancelled } State = Infeasible;
    double Value = 0;  // when Feasible
};

// Evaluates the candidates of a batch (points of the box, each one value per dimension),
// one outcome per candidate in order; may calculate them in parallel.
using TBatchObjective =
    std::function<std::vector<TBoxValue>(const std::vector<std::vector<double>>& candidates)>;

struct TBoxSearch {
    std::vector<double> Low, High;  // the box, Low < High in each dimension
    int MaxEvaluations = 200;
    // Candidates of the coarse sample; 0: chosen from the dimensions and MaxEvaluations.
    int Samples = 0;
    int Refinements = 3;  // the best feasible samples refined locally, at most
    // Candidates handed to the objective at once while sampling; 0: the whole sample.
    int BatchSize = 0;
    // A point calculated first, with the sample (the engine as stored), when inside the box.
    std::vector<double> Start;
    TLocalMethod Method = TLocalMethod::Sbplx;
};

struct TBoxResult {
    std::vector<double> Best;  // empty when no candidate was feasible
    double Value = 0;          // the objective at Best
    int Evaluations = 0;
    TOptimiseStop Stop = TOptimiseStop::Converged;
};

// Minimises the objective over the box: the coarse sample in one batch, then the local
// searches one candidate at a time. An infeasible candidate never becomes the best; a
// cancelled one ends the search (Stopped). `progress` is told after each candidate with
// the evaluations so far and the best value (not a number while none is feasible).
TBoxResult SearchBox(const TBoxSearch& search, const TBatchObjective& objective,
                     const TOptimiseProgress& progress = {}, std::stop_token stop = {});
