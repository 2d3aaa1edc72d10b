// The table of published figures: key, published name, unit and caption of each.
#include "present/Figures.h"

#include <array>

#include "base/Units.h"

namespace {

// One entry per field of the calculation, named once: handle and key agree; the published
// name says the figure and its unit.
#define STEAMCARD_FIELD(name, published, unit, caption, quantity)                             \
    TResultField {                                                                            \
        TFigure::name, #name, published, unit, caption, TFieldKind::Real, TQuantity::quantity \
    }

// Results table in handle order. Most entries use the macro, which sets the key to the handle's
// own name (Stcons gets key "Stcons"). Three are written out: Ihp to carry the metric caption
// "Indicated power", Effy, and passes, which is a Count so it is published without a fraction.
constexpr std::array kResults = {
    STEAMCARD_FIELD(Stcons, "steam_consumption_lb_per_h", "lb/h", "Steam consumption", SteamFlow),
    TResultField{TFigure::Ihp, "Ihp", "indicated_power_hp", "hp", "Indicated horsepower", TFieldKind::Real,
                 TQuantity::Power, "Indicated power"},
    TResultField{TFigure::Effy, "Effy", "efficiency_percent", "%", "Indicated efficiency", TFieldKind::Real,
                 TQuantity::None},
    STEAMCARD_FIELD(Bpress, "blast_pressure_psig", "psig", "Blast-pipe pressure", SmallGaugePressure),
    STEAMCARD_FIELD(Pblast, "blast_pressure_mpa_abs", "MPa abs", "Blast-pipe pressure, absolute", None),
    STEAMCARD_FIELD(BackRatio, "back_pressure_ratio", kNoUnit, "Blast-pipe pressure / steam-chest pressure",
                    None),
    STEAMCARD_FIELD(MepRatio, "mep_ratio", kNoUnit, "MEP / steam-chest pressure", None),
    STEAMCARD_FIELD(StmRatio, "steam_ratio", kNoUnit, "Relative steam consumption", None),
    STEAMCARD_FIELD(MepF, "mep_front_ratio", kNoUnit, "MEP / steam-chest pressure, front", None),
    STEAMCARD_FIELD(MepB, "mep_back_ratio", kNoUnit, "MEP / steam-chest pressure, back", None),
    STEAMCARD_FIELD(StmF, "steam_front_ratio", kNoUnit, "Relative steam consumption, front", None),
    STEAMCARD_FIELD(StmB, "steam_back_ratio", kNoUnit, "Relative steam consumption, back", None),
    STEAMCARD_FIELD(AdmRatio, "admission_ratio", kNoUnit, "Steam admitted by 359 deg / by 180 deg, front",
                    None),
    STEAMCARD_FIELD(Teff, "tractive_effort_lb", "lb", "Indicated tractive effort", Force),
    STEAMCARD_FIELD(Tsat, "tsat_degc", "\u00b0C", "Saturation temperature in the steam chest", None),
    STEAMCARD_FIELD(Hs, "hs_kj_per_kg", "kJ/kg", "Enthalpy of the steam-chest steam", None),
    STEAMCARD_FIELD(vs, "vs_m3_per_kg", "m\u00b3/kg", "Specific volume of the steam-chest steam", None),
    STEAMCARD_FIELD(hf, "hf_kj_per_kg", "kJ/kg", "Enthalpy of saturated liquid in the steam chest", None),
    STEAMCARD_FIELD(ThetaCut, "theta_cut_rad", "rad", "Crank angle of cut-off, front", None),
    STEAMCARD_FIELD(Advance, "advance_rad", "rad", "Angle of advance", None),
    STEAMCARD_FIELD(ValveTravel, "half_travel_m", "m", "Half travel of the valve", None),
    STEAMCARD_FIELD(XadmF, "admission_front_fraction", kNoUnit, "Admission, front", None),
    STEAMCARD_FIELD(XadmB, "admission_back_fraction", kNoUnit, "Admission, back", None),
    STEAMCARD_FIELD(XcutF, "cutoff_front_fraction", kNoUnit, "Cut-off, front", None),
    STEAMCARD_FIELD(XcutB, "cutoff_back_fraction", kNoUnit, "Cut-off, back", None),
    STEAMCARD_FIELD(XrelF, "release_front_fraction", kNoUnit, "Release, front", None),
    STEAMCARD_FIELD(XrelB, "release_back_fraction", kNoUnit, "Release, back", None),
    STEAMCARD_FIELD(XcomF, "compression_front_fraction", kNoUnit, "Compression, front", None),
    STEAMCARD_FIELD(XcomB, "compression_back_fraction", kNoUnit, "Compression, back", None),
    TResultField{TFigure::passes, "passes", "passes", kNoUnit, "Passes", TFieldKind::Count, TQuantity::None},
};

#undef STEAMCARD_FIELD

// Derived figures, whose handles follow the last result handle. An entry's index here is its
// handle minus kResultCount.
constexpr std::array kDerived = {
    TResultField{TFigure::Mep, "Mep", "mep_psi", "psi", "Average MEP", TFieldKind::Real, TQuantity::Pressure},
    TResultField{TFigure::MepFront, "MepFront", "mep_front_psi", "psi", "MEP, front", TFieldKind::Real,
                 TQuantity::Pressure},
    TResultField{TFigure::MepBack, "MepBack", "mep_back_psi", "psi", "MEP, back", TFieldKind::Real,
                 TQuantity::Pressure},
    TResultField{TFigure::SteamRate, "SteamRate", "steam_rate_lb_per_ihp_h", "lb/(hp h)", "Steam rate",
                 TFieldKind::Real, TQuantity::SteamRate},
    TResultField{TFigure::StconsMod, "StconsMod", "modified_steam_consumption_lb_per_h", "lb/h",
                 "Modified steam consumption", TFieldKind::Real, TQuantity::SteamFlow},
};

// Each table holds its handles in their order, so that a handle is the index of its field,
// each with the calculation's key of its handle.
template <std::size_t N>
constexpr bool InHandleOrder(const std::array<TResultField, N>& table, std::size_t first) {
    // Entry i must hold handle first+i and the key kFigureKeys gives that handle. A reordered,
    // missing or misnamed entry makes the static_asserts below fail at compile time.
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(table[i].Figure) != first + i || table[i].Key != kFigureKeys[first + i])
            return false;
    return true;
}
// The results table covers handles 0 to kResultCount-1 exactly, so a result handle is its own
// index in kResults.
static_assert(kResults.size() == kResultCount && InHandleOrder(kResults, 0));
// Together the tables cover every handle, with the derived ones starting at kResultCount. This is
// what lets ResultField index without searching.
static_assert(kResults.size() + kDerived.size() == kFigureCount && InHandleOrder(kDerived, kResultCount));

}  // namespace

// A span over a namespace-scope constexpr array, so it stays valid for the whole program.
std::span<const TResultField> ResultFields() {
    return kResults;
}

std::span<const TResultField> DerivedFields() {
    return kDerived;
}

// Linear search by the calculation's key (for example "Stcons"), not by the published name.
// Results come before derived figures, the first match wins, and an unknown key gives nullptr.
const TResultField* FindResultField(std::string_view key) {
    for (const auto table : {ResultFields(), DerivedFields()})
        for (const TResultField& field : table)
            if (field.Key == key)
                return &field;
    return nullptr;
}

// Direct lookup with no search, made valid by the static_asserts. For example, handle
// kResultCount+3 is derived and gives kDerived[3], which is SteamRate.
const TResultField& ResultField(TFigure figure) {
    const auto index = static_cast<std::size_t>(figure);
    return IsDerived(figure) ? kDerived[index - kResultCount] : kResults[index];
}
