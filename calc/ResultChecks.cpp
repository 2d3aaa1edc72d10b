// Warnings about the figures of a finished calculation, and whether its steam rate and
// efficiency mean anything.
#include "calc/ResultChecks.h"

#include <optional>
#include <utility>

#include "calc/Convergence.h"
#include "calc/PCalcUnit.h"
#include "calc/ResultFields.h"
#include "display/NumberFormat.h"

namespace {

constexpr const char* kNotMeaningful = ", so the steam rate and efficiency are not meaningful";

// A figure in a warning: 4 significant digits, as "run" prints figures for people.
std::string Figure(double value) {
    return FormatReadable(value);
}

// A figure of `quantity` with its unit in `units`: "-12.5 hp", "-9.321 kW".
std::string Figure(double imperial, TQuantity quantity, TUnitSystem units) {
    return Figure(FromImperial(imperial, quantity, units)) + " " +
           std::string(UnitText(QuantityUnits(quantity).ImperialUnit, quantity, units));
}

bool EfficiencyInRange(double effy) {
    return effy > 0 && effy <= kMaxMeaningfulEfficiency;
}

void Append(std::vector<std::string>& warnings, std::vector<std::string> more) {
    for (std::string& warning : more) warnings.push_back(std::move(warning));
}

void Append(std::vector<std::string>& warnings, std::optional<std::string> more) {
    if (more)
        warnings.push_back(std::move(*more));
}

}  // namespace

// Figures the model gives honestly but no engine can deliver. One warning per cause: a
// negative horsepower or steam consumption makes the efficiency meaningless as well, and
// its warning says so rather than a second one about the efficiency.
std::vector<std::string> FigureWarnings(const TPCalcUnit& calc, TUnitSystem units) {
    std::vector<std::string> warnings;
    const bool absorbs = !(calc.Ihp > 0);
    const bool returns = !(calc.Stcons > 0);
    if (absorbs) {
        const std::string_view power = ResultField(TFigure::Ihp).CaptionIn(units);
        warnings.push_back(std::string(power) + " is " + Figure(calc.Ihp, TQuantity::Power, units) +
                           ": the cylinders absorb power instead of delivering it" + kNotMeaningful);
    }
    if (returns) {
        warnings.push_back("Steam consumption is " + Figure(calc.Stcons, TQuantity::SteamFlow, units) +
                           ": more steam is pushed back into the steam chest than is taken from it" +
                           kNotMeaningful);
    }
    if (!absorbs && !returns && !EfficiencyInRange(calc.Effy)) {
        // With power and steam both above 0 the efficiency can only be too high: the steam
        // the compression pushes back at admission leaves little net steam for the work.
        warnings.push_back("Indicated efficiency is " + Figure(calc.Effy) + " %, more than " +
                           FormatSlot(kMaxMeaningfulEfficiency) +
                           " %: much of the steam taken from the steam chest is pushed back into it" +
                           kNotMeaningful);
    }
    return warnings;
}

std::vector<std::string> ResultWarnings(const TPCalcUnit& calc, TUnitSystem units) {
    // One line per source of warnings, in the order they are shown.
    std::vector<std::string> warnings;
    Append(warnings, FigureWarnings(calc, units));
    Append(warnings, ConvergenceWarning(calc));
    return warnings;
}

bool SteamRateAndEfficiencyMeaningful(const TPCalcUnit& calc) {
    return calc.Ihp > 0 && calc.Stcons > 0 && EfficiencyInRange(calc.Effy);
}
