// The figures of a calculation as scripts and files publish them: one table of the
// figures of "results" (steamcard-cli run --json), each with its published name, unit,
// caption and value, and the figures derived from them (steam rate, mean effective
// pressures in psi).
//
// Every published name (of the JSON of steamcard-cli, the map CSV and the results log)
// is snake_case, lower case, and ends in its unit when the figure has one:
// "steam_consumption_lb_per_h", "blast_pressure_psig", "tsat_degc". A ratio says
// "_ratio", a position in the stroke "_fraction" (0 to 1). The speed alone cannot carry
// its unit, which follows the kind of engine (mph for a locomotive, rpm for a stationary
// engine): it is "speed" with the unit beside it ("speed_unit", or "kind" in the log).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/Units.h"

class TPCalcUnit;

// The handle of each published figure, in the order of ResultFields() and then
// DerivedFields(): a figure named by its handle is checked by the compiler, where a key
// spelt wrong would only fail when the program runs.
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

// The handles of ResultFields() and of DerivedFields(): a result's handle is its index in
// the first, a derived figure's (less kResultCount) its index in the second.
inline constexpr std::size_t kResultCount = static_cast<std::size_t>(TFigure::passes) + 1;
inline constexpr std::size_t kFigureCount = static_cast<std::size_t>(TFigure::StconsMod) + 1;

enum class TFieldKind {
    Real,  // a double
    Count  // a whole number, published without a fraction
};

struct TResultField {
    TFigure Figure;
    std::string_view Key;      // e.g. "Stcons", the name of the calculation's own field
    std::string_view Name;     // e.g. "steam_consumption_lb_per_h", the published name
    std::string_view Unit;     // e.g. "lb/h"; "1" for a ratio or a fraction, which has none
    std::string_view Caption;  // e.g. "Steam consumption"
    TFieldKind Kind;
    double (*Value)(const TPCalcUnit& calc);
    // What the figure measures: its metric name, unit and value follow from it.
    TQuantity Quantity = TQuantity::None;
    // The caption in metric where the imperial one names an imperial unit ("horsepower");
    // empty when the caption holds in both systems.
    std::string_view MetricCaption = {};

    // The published name, unit and value in a unit system: in metric
    // "steam_consumption_kg_per_h", "kg/h" and the figure times the factor.
    std::string NameIn(TUnitSystem system) const { return UnitName(Name, Quantity, system); }
    std::string_view UnitIn(TUnitSystem system) const { return UnitText(Unit, Quantity, system); }
    std::string_view CaptionIn(TUnitSystem system) const {
        return system == TUnitSystem::Metric && !MetricCaption.empty() ? MetricCaption : Caption;
    }
    double ValueIn(const TPCalcUnit& calc, TUnitSystem system) const {
        return FromImperial(Value(calc), Quantity, system);
    }
};

// Unit of the figures that are ratios or fractions of the stroke.
inline constexpr std::string_view kNoUnit = "1";

// The figures of "results", in their published order, each the field of the key's name
// of the calculation (and "passes", the passes of the last calculation). "Effy" is not a
// number when it means nothing (SteamRateAndEfficiencyMeaningful); the display form and
// "Results.txt" still show the calculation's figure.
std::span<const TResultField> ResultFields();

// Figures derived from the results, none of them stored by the calculation:
//   "Mep"       average MEP, MepRatio x 145 x po, psi (the display's figure, bit for bit)
//   "MepFront"  MEP of the front side, MepF x 145 x po, psi
//   "MepBack"   MEP of the back side, MepB x 145 x po, psi
//   "SteamRate" Stcons / Ihp, lb per indicated horsepower-hour; not a number unless it
//               means something (SteamRateAndEfficiencyMeaningful)
//   "StconsMod" Stcons / AdmRatio, lb/h, when 0 < AdmRatio < 1 (as the display shows it);
//               else not a number
std::span<const TResultField> DerivedFields();

// The field of `key` (the calculation's name, not the published one) in either table;
// null when there is none.
const TResultField* FindResultField(std::string_view key);

// The field of a handle.
const TResultField& ResultField(TFigure figure);

// Whether `figure` is one of DerivedFields() rather than of ResultFields().
constexpr bool IsDerived(TFigure figure) {
    return static_cast<std::size_t>(figure) >= kResultCount;
}

double AverageMepPsi(const TPCalcUnit& calc);
double SteamRate(const TPCalcUnit& calc);
