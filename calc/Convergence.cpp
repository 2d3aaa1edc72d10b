// The estimate of how far a calculation's figures are from converged, from what its last
// passes did to the figures.
#include "calc/Convergence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "calc/PCalcUnit.h"

namespace {

// Steps of a figure shrinking at this rate or slower are taken to shrink at this rate: the
// estimate is at most 5 times the last step (4 times without a check pass).
constexpr double kMaxRatio = 0.8;

// The estimate reads the last three passes run.
constexpr int kEstimatePasses = 3;

// A film still building up grows by at least this fraction of itself over the next
// kCreepPasses passes.
constexpr double kBuildingUpGrowth = 0.25;

// How the two warnings of ConvergenceWarning begin, which tells them from the others.
constexpr char kUnsettled[] = "The cylinders had not settled when the passes stopped";
constexpr char kBuildingUp[] = "The water film was still building up when the passes stopped";

using TMember = double TPassFigures::*;

// How far the figure of the pass that stands is from where the passes are heading, in
// percent of it. `passes` run oldest first and end with the last pass run (the check pass,
// when one was taken back, so that the pass that stands is the one before it).
double RemainingPercent(const std::vector<TPassFigures>& passes, bool checked, TMember member) {
    const std::size_t n = passes.size();
    const double standing = passes[checked ? n - 2 : n - 1].*member;
    const double last = passes[n - 1].*member - passes[n - 2].*member;
    double factor = 1;
    if (n >= 3) {
        const double before = passes[n - 2].*member - passes[n - 3].*member;
        // Steps in one direction that shrink: a geometric tail, whose further steps add
        // up. A step that grew or turned back tells no rate: the last step is the estimate.
        const double ratio = before != 0 ? last / before : 0.0;
        if (ratio > 0 && ratio < 1) {
            const double r = std::min(ratio, kMaxRatio);
            factor = checked ? 1 / (1 - r) : r / (1 - r);
        }
    }
    return standing != 0 ? 100 * std::fabs(last) * factor / std::fabs(standing) : 0.0;
}

// The passes kept, oldest first, then the check pass that was taken back.
std::vector<TPassFigures> PassesRun(const TPassHistory& history) {
    std::vector<TPassFigures> passes;
    const int kept = std::min({history.Count, kEstimatePasses, TPassHistory::kKept});
    for (int back = kept - 1; back >= 0; --back) passes.push_back(history.Back(back));
    if (history.Check)
        passes.push_back(*history.Check);
    return passes;
}

// The ratio of the last step of a figure to the one before, where both go one way and the
// last is the smaller; 0 otherwise.
double ShrinkingRatio(const std::vector<TPassFigures>& passes, TMember member) {
    const std::size_t n = passes.size();
    const double last = passes[n - 1].*member - passes[n - 2].*member;
    const double before = passes[n - 2].*member - passes[n - 3].*member;
    const double ratio = before != 0 ? last / before : 0.0;
    return ratio > 0 && ratio < 1 ? ratio : 0.0;
}

// How many times the last step the figure moves over the next kCreepPasses passes, when its
// steps fall as a power of the number of passes run from dry, `ratio` being that of the
// step into pass `pass` to the one before.
double CreepSteps(double ratio, int pass) {
    const double power = std::log(ratio) / std::log((pass - 1.0) / pass);
    double steps = 0;
    for (int j = pass + 1; j <= pass + kCreepPasses; ++j) steps += std::pow(static_cast<double>(pass) / j, power);
    return steps;
}

}  // namespace

TConvergenceEstimate EstimateCreep(const TPassHistory& history, int lastPass) {
    TConvergenceEstimate estimate;
    const std::vector<TPassFigures> passes = PassesRun(history);
    if (passes.size() < 3)
        return estimate;
    // The pass number of the last pass run, counted from dry.
    const bool checked = history.Check.has_value();
    const int pass = lastPass + (checked ? 1 : 0);
    // The film grows on both sides, ever more slowly: the slower side sets its rate. It is
    // still building up when, at that rate, it would grow by a quarter or more of itself
    // over the next passes on either side; a film that has all but settled moves nothing.
    const std::size_t n = passes.size();
    double filmRatio = 0, filmGrowth = 0;
    for (const TMember film : {&TPassFigures::FilmFront, &TPassFigures::FilmBack}) {
        if (!(passes[n - 1].*film > passes[n - 2].*film && passes[n - 2].*film > passes[n - 3].*film))
            return estimate;
        const double ratio = ShrinkingRatio(passes, film);
        if (ratio == 0)
            return estimate;
        filmRatio = std::max(filmRatio, ratio);
        const double step = passes[n - 1].*film - passes[n - 2].*film;
        filmGrowth = std::max(filmGrowth, step * CreepSteps(ratio, pass) / passes[n - 1].*film);
    }
    if (filmGrowth < kBuildingUpGrowth)
        return estimate;
    estimate.Known = true;
    const auto creep = [&](TMember member) {
        const double standing = passes[checked ? n - 2 : n - 1].*member;
        const double last = passes[n - 1].*member - passes[n - 2].*member;
        // A figure whose steps shrink one way follows its own rate; one whose steps still
        // turn back carries a faster transient, and follows the film.
        const double own = ShrinkingRatio(passes, member);
        // With a check pass taken back, its own step is still to come as well.
        const double steps = CreepSteps(own != 0 ? own : filmRatio, pass) + (checked ? 1 : 0);
        return standing != 0 ? 100 * std::fabs(last) * steps / std::fabs(standing) : 0.0;
    };
    estimate.WorkPercent = creep(&TPassFigures::MepRatio);
    estimate.SteamPercent = creep(&TPassFigures::StmRatio);
    return estimate;
}

TConvergenceEstimate EstimateConvergence(const TPassHistory& history) {
    TConvergenceEstimate estimate;
    const std::vector<TPassFigures> passes = PassesRun(history);
    const bool checked = history.Check.has_value();
    if (passes.size() < 2)
        return estimate;
    estimate.Known = true;
    estimate.WorkPercent = RemainingPercent(passes, checked, &TPassFigures::MepRatio);
    estimate.SteamPercent = RemainingPercent(passes, checked, &TPassFigures::StmRatio);
    return estimate;
}

namespace {

bool AboveWarnLevel(const TConvergenceEstimate& estimate) {
    return estimate.Known && std::max(estimate.WorkPercent, estimate.SteamPercent) > kConvergenceWarnPercent;
}

}  // namespace

std::optional<std::string> ConvergenceWarning(const TPCalcUnit& calc) {
    const TConvergenceEstimate estimate = EstimateConvergence(calc.History);
    char text[320];
    if (!AboveWarnLevel(estimate)) {
        const TConvergenceEstimate creep = EstimateCreep(calc.History, calc.Passes);
        if (!AboveWarnLevel(creep))
            return std::nullopt;
        std::snprintf(text, sizeof text,
                      "%s (%d passes): over the next %d passes the indicated power and MEP would move by about "
                      "%.1f %% and the steam consumption by about %.1f %%",
                      kBuildingUp, calc.Passes, kCreepPasses, creep.WorkPercent, creep.SteamPercent);
        return std::string(text);
    }
    std::snprintf(text, sizeof text,
                  "%s (%d passes): the indicated power and MEP are likely about %.1f %% and the steam "
                  "consumption about %.1f %% from their converged values",
                  kUnsettled, calc.Passes, estimate.WorkPercent, estimate.SteamPercent);
    return std::string(text);
}

bool IsConvergenceWarning(std::string_view warning) {
    return warning.starts_with(kUnsettled) || warning.starts_with(kBuildingUp);
}
