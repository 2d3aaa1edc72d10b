// Checks of the figures of a calculation that has just finished: figures the model gives
// honestly but that no engine can deliver (cylinders that absorb power, steam that goes
// back into the steam chest, an efficiency beyond what steam can give), and figures the
// passes left likely more than 1 % from the converged cycle. The figures are kept; the
// warnings say what happened, and for figures no engine can deliver the steam rate and
// efficiency are then shown as not meaningful.
#pragma once

#include <string>
#include <vector>

#include "base/Units.h"

class TPCalcUnit;

// The highest indicated efficiency, percent, that a steam cylinder can be credited with:
// above it the steam consumption is too small for the work to be believed.
inline constexpr double kMaxMeaningfulEfficiency = 40;

// Warnings about figures no engine can deliver (the cylinders absorb power, steam goes
// back into the chest, an efficiency above 40 %), one per thing that happened.
// The figures they name are in `units`.
std::vector<std::string> FigureWarnings(const TPCalcUnit& calc, TUnitSystem units = TUnitSystem::Imperial);

// Warnings about the figures of the calculation that RunCalculation has just finished:
// those of FigureWarnings, then whether the passes left them far from converged;
// one per thing that happened, in plain words with the figures concerned; empty for an
// ordinary calculation.
std::vector<std::string> ResultWarnings(const TPCalcUnit& calc, TUnitSystem units = TUnitSystem::Imperial);

// False when the steam rate (lb per IHP-hour) and the indicated efficiency mean nothing:
// the indicated horsepower or the steam consumption is not above 0, or the efficiency
// lies outside 0 to 40 %.
bool SteamRateAndEfficiencyMeaningful(const TPCalcUnit& calc);
