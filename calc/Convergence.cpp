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

// How the warning of ConvergenceWarning begins, which tells it from the other warnings.
constexpr char kUnsettled[] = "The cylinders had not settled when the passes stopped";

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

}  // namespace

TConvergenceEstimate EstimateConvergence(const TPassHistory& history) {
    TConvergenceEstimate estimate;
    // The passes kept, oldest first, then the check pass that was taken back.
    std::vector<TPassFigures> passes;
    const int kept = std::min(history.Count, TPassHistory::kKept);
    for (int back = kept - 1; back >= 0; --back) passes.push_back(history.Back(back));
    const bool checked = history.Check.has_value();
    if (checked)
        passes.push_back(*history.Check);
    if (passes.size() < 2)
        return estimate;
    estimate.Known = true;
    estimate.WorkPercent = RemainingPercent(passes, checked, &TPassFigures::MepRatio);
    estimate.SteamPercent = RemainingPercent(passes, checked, &TPassFigures::StmRatio);
    return estimate;
}

std::optional<std::string> ConvergenceWarning(const TPCalcUnit& calc) {
    const TConvergenceEstimate estimate = EstimateConvergence(calc.History);
    if (!estimate.Known || !(std::max(estimate.WorkPercent, estimate.SteamPercent) > kConvergenceWarnPercent))
        return std::nullopt;
    char text[320];
    std::snprintf(
        text, sizeof text,
        "The cylinders had not settled when the passes stopped (%d passes): the indicated power and "
        "MEP are likely about %.1f %% and the steam consumption about %.1f %% from their converged "
        "values",
        calc.Passes, estimate.WorkPercent, estimate.SteamPercent);
    return std::string(text);
}

bool IsConvergenceWarning(std::string_view warning) {
    return warning.starts_with(kUnsettled);
}
