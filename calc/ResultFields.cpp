// The table of published figures: key, unit, caption and value of each, read from a
// finished calculation. Deriving a figure raises no floating-point flag, so a later
// calculation on the same thread starts clean.
#include "calc/ResultFields.h"

#include <array>
#include <limits>

#include "base/Units.h"
#include "calc/PCalcUnit.h"
#include "calc/ResultChecks.h"

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// The efficiency when it means anything; not a number when the cylinders absorb power,
// steam goes back into the steam chest or the figure lies outside 0 to 40 %.
double MeaningfulEfficiency(const TPCalcUnit& c) {
    return SteamRateAndEfficiencyMeaningful(c) ? c.Effy : kNotANumber;
}

// One entry per field of the calculation, named once: key, value and kind agree.
#define STEAMCARD_FIELD(name, unit, caption)                                               \
    TResultField {                                                                         \
#name, unit, caption, TFieldKind::Real, [](const TPCalcUnit& c) { return c.name; } \
    }

constexpr std::array kResults = {
    STEAMCARD_FIELD(Stcons, "lb/h", "Steam consumption"),
    STEAMCARD_FIELD(Ihp, "hp", "Indicated horsepower"),
    TResultField{"Effy", "%", "Indicated efficiency", TFieldKind::Real, MeaningfulEfficiency},
    STEAMCARD_FIELD(Bpress, "psig", "Blast-pipe pressure"),
    STEAMCARD_FIELD(Pblast, "MPa abs", "Blast-pipe pressure, absolute"),
    STEAMCARD_FIELD(BackRatio, kNoUnit, "Blast-pipe pressure / steam-chest pressure"),
    STEAMCARD_FIELD(MepRatio, kNoUnit, "MEP / steam-chest pressure"),
    STEAMCARD_FIELD(StmRatio, kNoUnit, "Relative steam consumption"),
    STEAMCARD_FIELD(MepF, kNoUnit, "MEP / steam-chest pressure, front"),
    STEAMCARD_FIELD(MepB, kNoUnit, "MEP / steam-chest pressure, back"),
    STEAMCARD_FIELD(StmF, kNoUnit, "Relative steam consumption, front"),
    STEAMCARD_FIELD(StmB, kNoUnit, "Relative steam consumption, back"),
    STEAMCARD_FIELD(AdmRatio, kNoUnit, "Steam admitted by 359 deg / by 180 deg, front"),
    STEAMCARD_FIELD(Teff, "lb", "Indicated tractive effort"),
    STEAMCARD_FIELD(Tsat, "\u00b0C", "Saturation temperature in the steam chest"),
    STEAMCARD_FIELD(Hs, "kJ/kg", "Enthalpy of the steam-chest steam"),
    STEAMCARD_FIELD(vs, "m\u00b3/kg", "Specific volume of the steam-chest steam"),
    STEAMCARD_FIELD(hf, "kJ/kg", "Enthalpy of saturated liquid in the steam chest"),
    STEAMCARD_FIELD(ThetaCut, "rad", "Crank angle of cut-off, front"),
    STEAMCARD_FIELD(Advance, "rad", "Angle of advance"),
    STEAMCARD_FIELD(ValveTravel, "m", "Half travel of the valve"),
    STEAMCARD_FIELD(XadmF, kNoUnit, "Admission, front"),
    STEAMCARD_FIELD(XadmB, kNoUnit, "Admission, back"),
    STEAMCARD_FIELD(XcutF, kNoUnit, "Cut-off, front"),
    STEAMCARD_FIELD(XcutB, kNoUnit, "Cut-off, back"),
    STEAMCARD_FIELD(XrelF, kNoUnit, "Release, front"),
    STEAMCARD_FIELD(XrelB, kNoUnit, "Release, back"),
    STEAMCARD_FIELD(XcomF, kNoUnit, "Compression, front"),
    STEAMCARD_FIELD(XcomB, kNoUnit, "Compression, back"),
    TResultField{"passes", kNoUnit, "Passes", TFieldKind::Count,
                 [](const TPCalcUnit& c) { return static_cast<double>(c.Passes); }},
};

#undef STEAMCARD_FIELD

double StconsModified(const TPCalcUnit& c) {
    return c.AdmRatio > 0 && c.AdmRatio < 1 ? c.Stcons / c.AdmRatio : kNotANumber;
}

constexpr std::array kDerived = {
    TResultField{"Mep", "psi", "Average MEP", TFieldKind::Real, AverageMepPsi},
    TResultField{"MepFront", "psi", "MEP, front", TFieldKind::Real,
                 [](const TPCalcUnit& c) { return c.MepF * kPsiPerMpa * c.po; }},
    TResultField{"MepBack", "psi", "MEP, back", TFieldKind::Real,
                 [](const TPCalcUnit& c) { return c.MepB * kPsiPerMpa * c.po; }},
    TResultField{"SteamRate", "lb/(hp h)", "Steam rate", TFieldKind::Real, SteamRate},
    TResultField{"StconsMod", "lb/h", "Modified steam consumption", TFieldKind::Real, StconsModified},
};

}  // namespace

std::span<const TResultField> ResultFields() {
    return kResults;
}

std::span<const TResultField> DerivedFields() {
    return kDerived;
}

const TResultField* FindResultField(std::string_view key) {
    for (const auto table : {ResultFields(), DerivedFields()})
        for (const TResultField& field : table)
            if (field.Key == key)
                return &field;
    return nullptr;
}

// The same product, in the same order, as the display's and "Results.txt"'s MEP.
double AverageMepPsi(const TPCalcUnit& calc) {
    return calc.MepRatio * kPsiPerMpa * calc.po;
}

double SteamRate(const TPCalcUnit& calc) {
    return SteamRateAndEfficiencyMeaningful(calc) ? calc.Stcons / calc.Ihp : kNotANumber;
}
