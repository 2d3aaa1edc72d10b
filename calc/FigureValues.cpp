// The figures of a finished calculation, read by handle in the record's units.
#include "calc/FigureValues.h"

#include <iterator>
#include <limits>

#include "base/Units.h"
#include "calc/PCalcUnit.h"
#include "calc/ResultChecks.h"

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

using TValue = double (*)(const TPCalcUnit& calc);

// The efficiency when it means anything; not a number when the cylinders absorb power,
// steam goes back into the steam chest or the figure lies outside 0 to 40 %.
double MeaningfulEfficiency(const TPCalcUnit& c) {
    return SteamRateAndEfficiencyMeaningful(c) ? c.Effy : kNotANumber;
}

double StconsModified(const TPCalcUnit& c) {
    return c.AdmRatio > 0 && c.AdmRatio < 1 ? c.Stcons / c.AdmRatio : kNotANumber;
}

// The calculation's field of each figure's name, in handle order.
#define STEAMCARD_FIELD(name) [](const TPCalcUnit& c) { return c.name; }

constexpr TValue kValues[] = {
    STEAMCARD_FIELD(Stcons),
    STEAMCARD_FIELD(Ihp),
    MeaningfulEfficiency,
    STEAMCARD_FIELD(Bpress),
    STEAMCARD_FIELD(Pblast),
    STEAMCARD_FIELD(BackRatio),
    STEAMCARD_FIELD(MepRatio),
    STEAMCARD_FIELD(StmRatio),
    STEAMCARD_FIELD(MepF),
    STEAMCARD_FIELD(MepB),
    STEAMCARD_FIELD(StmF),
    STEAMCARD_FIELD(StmB),
    STEAMCARD_FIELD(AdmRatio),
    STEAMCARD_FIELD(Teff),
    STEAMCARD_FIELD(Tsat),
    STEAMCARD_FIELD(Hs),
    STEAMCARD_FIELD(vs),
    STEAMCARD_FIELD(hf),
    STEAMCARD_FIELD(ThetaCut),
    STEAMCARD_FIELD(Advance),
    STEAMCARD_FIELD(ValveTravel),
    STEAMCARD_FIELD(XadmF),
    STEAMCARD_FIELD(XadmB),
    STEAMCARD_FIELD(XcutF),
    STEAMCARD_FIELD(XcutB),
    STEAMCARD_FIELD(XrelF),
    STEAMCARD_FIELD(XrelB),
    STEAMCARD_FIELD(XcomF),
    STEAMCARD_FIELD(XcomB),
    [](const TPCalcUnit& c) { return static_cast<double>(c.Passes); },
    AverageMepPsi,
    [](const TPCalcUnit& c) { return c.MepF * kPsiPerMpa * c.po; },
    [](const TPCalcUnit& c) { return c.MepB * kPsiPerMpa * c.po; },
    SteamRate,
    StconsModified,
};

#undef STEAMCARD_FIELD

// One value per handle, in handle order.
static_assert(std::size(kValues) == kFigureCount);
static_assert(kFigureKeys[kResultCount - 1] == "passes" && kFigureKeys[kFigureCount - 1] == "StconsMod");

}  // namespace

std::optional<TFigure> FindFigure(std::string_view key) {
    for (std::size_t i = 0; i < kFigureCount; ++i)
        if (kFigureKeys[i] == key)
            return static_cast<TFigure>(i);
    return std::nullopt;
}

double FigureValue(const TPCalcUnit& calc, TFigure figure) {
    return kValues[static_cast<std::size_t>(figure)](calc);
}

// The same product, in the same order, as the display's and "Results.txt"'s MEP.
double AverageMepPsi(const TPCalcUnit& calc) {
    return calc.MepRatio * kPsiPerMpa * calc.po;
}

double SteamRate(const TPCalcUnit& calc) {
    return SteamRateAndEfficiencyMeaningful(calc) ? calc.Stcons / calc.Ihp : kNotANumber;
}
