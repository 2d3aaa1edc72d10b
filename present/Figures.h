// The figures of a calculation as people, scripts and files see them: one table of the
// figures of "results" (steamcard-cli run --json) and of the figures derived from them
// (steam rate, mean effective pressures in psi), each with its published name, unit and
// caption in either unit system; the values come from the calculation (calc/FigureValues.h).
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
#include "calc/FigureValues.h"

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
    // The figure of a finished calculation, in the record's units and in a unit system.
    double Value(const TPCalcUnit& calc) const { return FigureValue(calc, Figure); }
    double ValueIn(const TPCalcUnit& calc, TUnitSystem system) const {
        return FromImperial(Value(calc), Quantity, system);
    }
};

// Unit of the figures that are ratios or fractions of the stroke.
inline constexpr std::string_view kNoUnit = "1";

// The figures of "results", in their published order (that of their handles), with the
// values FigureValue reads.
std::span<const TResultField> ResultFields();

// The figures derived from the results (FigureValue), in the order of their handles.
std::span<const TResultField> DerivedFields();

// The field of `key` (the calculation's name, not the published one) in either table;
// null when there is none.
const TResultField* FindResultField(std::string_view key);

// The field of a handle.
const TResultField& ResultField(TFigure figure);
