// The figures of a calculation as scripts and files publish them: one table of the keys
// of "results" (steamcard-cli run --json), each with its unit, caption and value, and
// the figures derived from them (steam rate, mean effective pressures in psi).
#pragma once

#include <span>
#include <string_view>

class TPCalcUnit;

enum class TFieldKind {
    Real,  // a double
    Count  // a whole number, published without a fraction
};

struct TResultField {
    std::string_view Key;      // e.g. "Stcons", the name of the calculation's own field
    std::string_view Unit;     // e.g. "lb/h"; "1" for a ratio or a fraction, which has none
    std::string_view Caption;  // e.g. "Steam consumption"
    TFieldKind Kind;
    double (*Value)(const TPCalcUnit& calc);
};

// Unit of the figures that are ratios or fractions of the stroke.
inline constexpr std::string_view kNoUnit = "1";

// The keys of "results", in their published order, each the field of the same name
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

// The field of `key` in either table; null when there is none.
const TResultField* FindResultField(std::string_view key);

double AverageMepPsi(const TPCalcUnit& calc);
double SteamRate(const TPCalcUnit& calc);
