// The figures of a finished calculation by handle, in the record's units: the fields the
// calculation stores ("Stcons", "Ihp", ..., "passes") and those derived from them (steam
// rate, mean effective pressures in psi). How a figure is named, captioned and converted
// for a person or a file is the presentation's (present/Figures.h).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

class TPCalcUnit;

// The handle of each figure, the calculation's results first, then the derived figures: a
// figure named by its handle is checked by the compiler, where a key spelt wrong would only
// fail when the program runs.
enum class TFigure : unsigned char {
    Stcons,
    Ihp,
    Effy,
    Bpress,
    Pblast,
    BackRatio,
    MepRatio,
    StmRatio,
    MepF,
    MepB,
    StmF,
    StmB,
    AdmRatio,
    Teff,
    Tsat,
    Hs,
    vs,
    hf,
    ThetaCut,
    Advance,
    ValveTravel,
    XadmF,
    XadmB,
    XcutF,
    XcutB,
    XrelF,
    XrelB,
    XcomF,
    XcomB,
    passes,
    // derived from the results
    Mep,
    MepFront,
    MepBack,
    SteamRate,
    StconsMod
};

// The results are the handles up to `passes`, the derived figures those after it: a
// result's values sit at its handle's index, a derived figure's at its index less
// kResultCount.
inline constexpr std::size_t kResultCount = static_cast<std::size_t>(TFigure::passes) + 1;
inline constexpr std::size_t kFigureCount = static_cast<std::size_t>(TFigure::StconsMod) + 1;
inline constexpr std::size_t kDerivedCount = kFigureCount - kResultCount;

// Whether `figure` is derived from the results rather than stored by the calculation.
constexpr bool IsDerived(TFigure figure) {
    return static_cast<std::size_t>(figure) >= kResultCount;
}

// The key of each figure, by handle: the name of the calculation's own field ("Stcons"), or
// of the derived figure ("SteamRate").
inline constexpr std::array<std::string_view, kFigureCount> kFigureKeys = {
    "Stcons",   "Ihp",    "Effy",  "Bpress",   "Pblast",   "BackRatio", "MepRatio",
    "StmRatio", "MepF",   "MepB",  "StmF",     "StmB",     "AdmRatio",  "Teff",
    "Tsat",     "Hs",     "vs",    "hf",       "ThetaCut", "Advance",   "ValveTravel",
    "XadmF",    "XadmB",  "XcutF", "XcutB",    "XrelF",    "XrelB",     "XcomF",
    "XcomB",    "passes", "Mep",   "MepFront", "MepBack",  "SteamRate", "StconsMod"};

constexpr std::string_view FigureKey(TFigure figure) {
    return kFigureKeys[static_cast<std::size_t>(figure)];
}

// The figure of a key; none when the key is no figure's.
std::optional<TFigure> FindFigure(std::string_view key);

// A figure of a finished calculation, in the record's units. The figures of the results
// are the calculation's fields of their key's name (and "passes", the passes of the last
// calculation), but "Effy" is not a number when it means nothing
// (SteamRateAndEfficiencyMeaningful); the display form and "Results.txt" still show the
// calculation's figure. The derived ones, none of them stored by the calculation:
//   Mep        average MEP, MepRatio x 145 x po, psi (the display's figure, bit for bit)
//   MepFront   MEP of the front side, MepF x 145 x po, psi
//   MepBack    MEP of the back side, MepB x 145 x po, psi
//   SteamRate  Stcons / Ihp, lb per indicated horsepower-hour; not a number unless it
//              means something (SteamRateAndEfficiencyMeaningful)
//   StconsMod  Stcons / AdmRatio, lb/h, when 0 < AdmRatio < 1 (as the display shows it);
//              else not a number
// Deriving a figure raises no floating-point flag, so a later calculation on the same
// thread starts clean.
double FigureValue(const TPCalcUnit& calc, TFigure figure);

double AverageMepPsi(const TPCalcUnit& calc);
double SteamRate(const TPCalcUnit& calc);
