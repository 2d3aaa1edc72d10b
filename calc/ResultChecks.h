// Checks of the figures of a calculation that has just finished: figures the model gives
// honestly but that no engine can deliver (cylinders that absorb power, steam that goes
// back into the steam chest, an efficiency beyond what steam can give), and figures the
// passes left likely more than 1 % from the converged cycle. The figures are kept; the
// warnings say what happened, and for figures no engine can deliver the steam rate and
// efficiency are then shown as not meaningful.
#pragma once

#include <optional>
#include <string>
#include <vector>

class TPCalcUnit;

// The highest indicated efficiency, percent, that a steam cylinder can be credited with:
// above it the steam consumption is too small for the work to be believed.
inline constexpr double kMaxMeaningfulEfficiency = 40;

// What a warning about figures no engine can deliver says; Value is the figure concerned,
// in the record's units.
enum class TFigureWarningKind : unsigned char {
    AbsorbsPower,       // Value: the indicated horsepower, not above 0
    ReturnsSteam,       // Value: the steam consumption, lb/h, not above 0
    EfficiencyTooHigh,  // Value: the indicated efficiency, percent, above kMaxMeaningfulEfficiency
};

struct TFigureWarning {
    TFigureWarningKind Kind = TFigureWarningKind::AbsorbsPower;
    double Value = 0;

    bool operator==(const TFigureWarning&) const = default;
};

// Warnings about figures no engine can deliver (the cylinders absorb power, steam goes
// back into the chest, an efficiency above 40 %), one per thing that happened; the texts a
// person reads are made from them where the units shown are known (present/InputTexts.h).
std::vector<TFigureWarning> FigureWarnings(const TPCalcUnit& calc);

// The warnings about the figures of the calculation that RunCalculation has just finished:
// those of FigureWarnings, then whether the passes left them far from converged
// (ConvergenceWarning); both empty for an ordinary calculation.
struct TResultWarnings {
    std::vector<TFigureWarning> Figures;
    std::optional<std::string> Unsettled;

    bool Empty() const { return Figures.empty() && !Unsettled; }
};
TResultWarnings ResultWarnings(const TPCalcUnit& calc);

// False when the steam rate (lb per IHP-hour) and the indicated efficiency mean nothing:
// the indicated horsepower or the steam consumption is not above 0, or the efficiency
// lies outside 0 to 40 %.
bool SteamRateAndEfficiencyMeaningful(const TPCalcUnit& calc);
