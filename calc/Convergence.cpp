// The estimate of how far a calculation's figures are from converged, from what its last
// passes did to the quantities they carry and to the figures.
#include "calc/Convergence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "calc/PCalcUnit.h"

namespace {

// A change smaller than this fraction of its quantity is rounding, not a trend.
constexpr double kNoise = 1e-9;
// A ratio of changes this close to 1 or above says the passes do not contract.
constexpr double kMaxRatio = 0.995;

using TMember = double TPassFigures::*;
// The quantities a pass hands to the next, and the figures: each settles at its own rate.
constexpr TMember kWatched[] = {&TPassFigures::BackRatio, &TPassFigures::PrFront,  &TPassFigures::PrBack,
                                &TPassFigures::FilmFront, &TPassFigures::FilmBack, &TPassFigures::MepRatio,
                                &TPassFigures::StmRatio};

double Scale(const TPassFigures& a, const TPassFigures& b, TMember member) {
    return std::max(std::fabs(a.*member), std::fabs(b.*member));
}

// Change of one quantity from `a` to `b`, relative to its size (0 when both are 0).
double RelativeChange(const TPassFigures& a, const TPassFigures& b, TMember member) {
    const double scale = Scale(a, b, member);
    return scale > 0 ? std::fabs(b.*member - a.*member) / scale : 0;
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
    const std::size_t n = passes.size();
    if (n < 3)
        return estimate;

    // The slowest contraction among the quantities that still move: the last step of
    // each over the step before.
    const TPassFigures& a = passes[n - 3];
    const TPassFigures& b = passes[n - 2];
    const TPassFigures& c = passes[n - 1];
    double ratio = 0;
    for (const TMember member : kWatched) {
        const double last = RelativeChange(b, c, member);
        const double before = RelativeChange(a, b, member);
        if (last <= kNoise)
            continue;
        ratio = std::max(ratio, before > kNoise ? last / before : 1.0);
    }
    estimate.Ratio = ratio;
    if (ratio >= kMaxRatio)
        return estimate;

    // The figures stand at the last pass that stands: what remains is the step that follows
    // it (the check pass's, when there is one) and the steps after that, each `ratio` of the
    // one before; without a check pass the next step is `ratio` of the last.
    const TPassFigures& final = checked ? b : c;
    const TPassFigures& next = c;
    const TPassFigures& previous = b;
    const double factor = checked ? 1 / (1 - ratio) : ratio / (1 - ratio);
    const auto remaining = [&](TMember member) {
        const double step =
            checked ? std::fabs(next.*member - final.*member) : std::fabs(final.*member - previous.*member);
        const double size = std::fabs(final.*member);
        return size > 0 ? 100 * step * factor / size : 0.0;
    };
    estimate.Known = true;
    estimate.IhpPercent = remaining(&TPassFigures::MepRatio);
    estimate.SteamPercent = remaining(&TPassFigures::StmRatio);
    return estimate;
}

std::optional<std::string> ConvergenceWarning(const TPCalcUnit& calc) {
    const TConvergenceEstimate estimate = EstimateConvergence(calc.History);
    char text[256];
    if (!estimate.Known) {
        if (calc.History.Count < 2 || estimate.Ratio < kMaxRatio)
            return std::nullopt;
        std::snprintf(text, sizeof text,
                      "The passes stopped with the cylinders still settling (%d passes): the figures may be "
                      "more than %.0f %% from the converged cycle",
                      calc.Passes, kConvergenceWarnPercent);
        return std::string(text);
    }
    const double worst = std::max(estimate.IhpPercent, estimate.SteamPercent);
    if (!(worst > kConvergenceWarnPercent))
        return std::nullopt;
    std::snprintf(
        text, sizeof text,
        "The passes stopped before the cylinders settled (%d passes): the indicated power is likely "
        "about %.1f %% and the steam consumption about %.1f %% from the converged cycle",
        calc.Passes, estimate.IhpPercent, estimate.SteamPercent);
    return std::string(text);
}
