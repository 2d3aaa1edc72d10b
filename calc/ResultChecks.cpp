// Warnings about the figures of a finished calculation, and whether its steam rate and
// efficiency mean anything.
#include "calc/ResultChecks.h"

#include "calc/Convergence.h"
#include "calc/PCalcUnit.h"

namespace {

bool EfficiencyInRange(double effy) {
    return effy > 0 && effy <= kMaxMeaningfulEfficiency;
}

}  // namespace

// Figures the model gives honestly but no engine can deliver. One warning per cause: a
// negative horsepower or steam consumption makes the efficiency meaningless as well, and
// its warning says so rather than a second one about the efficiency.
std::vector<TFigureWarning> FigureWarnings(const TPCalcUnit& calc) {
    std::vector<TFigureWarning> warnings;
    const bool absorbs = !(calc.Ihp > 0);
    const bool returns = !(calc.Stcons > 0);
    if (absorbs)
        warnings.push_back({TFigureWarningKind::AbsorbsPower, calc.Ihp});
    if (returns)
        warnings.push_back({TFigureWarningKind::ReturnsSteam, calc.Stcons});
    // With power and steam both above 0 the efficiency can only be too high: the steam the
    // compression pushes back at admission leaves little net steam for the work.
    if (!absorbs && !returns && !EfficiencyInRange(calc.Effy))
        warnings.push_back({TFigureWarningKind::EfficiencyTooHigh, calc.Effy});
    return warnings;
}

TResultWarnings ResultWarnings(const TPCalcUnit& calc) {
    return {FigureWarnings(calc), ConvergenceWarning(calc)};
}

bool SteamRateAndEfficiencyMeaningful(const TPCalcUnit& calc) {
    return calc.Ihp > 0 && calc.Stcons > 0 && EfficiencyInRange(calc.Effy);
}
