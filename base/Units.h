// The unit conversions of the calculation, each written once: the engine record holds
// inches and psig, the calculation works in metres and MPa abs, and the published
// figures go back to psi. These are the calculation's own roundings, not exact factors:
// the figures depend on them bit for bit, so they are never "corrected" here. Note that
// the two atmospheres do not convert into each other (14.7 / 145 is 0.10138, not 0.1013).
//
// Below them, the units people read and enter: imperial (what is stored and computed) or
// metric, with the exact factors between them. Only what is shown and what is read is
// converted; the record and the calculation stay imperial.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// psi in one MPa.
inline constexpr double kPsiPerMpa = 145;
// The atmosphere in psi: psi abs = psig + this.
inline constexpr double kAtmospherePsi = 14.7;
// The atmosphere in MPa abs, as the blast pipe exhausts into it.
inline constexpr double kAtmosphereMpa = 0.1013;
// Inches in one metre.
inline constexpr double kInchesPerMetre = 39.37;

// ---- The units shown: exact by definition ----

inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kKilogramsPerPound = 0.45359237;
inline constexpr double kKilopascalsPerPsi = 6.894757293168361;
inline constexpr double kWattsPerHorsepower = 745.69987158227022;
inline constexpr double kKilometresPerMile = 1.609344;
// Standard gravity, m/s^2: a pound-force is a pound's weight under it.
inline constexpr double kStandardGravity = 9.80665;

// How values are shown and entered. Imperial is what the record stores.
enum class TUnitSystem { Imperial, Metric };

// "imperial" or "metric".
std::string_view UnitSystemName(TUnitSystem system);
// The system of a name ("imperial", "metric"); none for any other text.
std::optional<TUnitSystem> UnitSystemFromName(std::string_view name);

// What a value measures, which says how it converts. Every conversion is a factor: a gauge
// pressure stays a gauge pressure, a temperature is in deg C either way.
enum class TQuantity {
    None,                // a ratio, a count, an angle, or a figure in SI already (MPa abs, kJ/kg)
    Length,              // in    | mm
    GaugePressure,       // psig  | bar g
    SmallGaugePressure,  // psig  | kPa g: a pressure of a few psi, the blast pipe's
    Pressure,            // psi   | bar: a difference of pressures, a mean effective pressure
    Temperature,         // deg C | deg C
    LocoSpeed,           // mph   | km/h; a stationary engine's rev/min is the same in both
    Power,               // hp    | kW
    SteamFlow,           // lb/h  | kg/h
    SteamRate,           // lb/(hp h) | kg/kWh
    Force,               // lbf   | kN
};

struct TQuantityUnits {
    // The end of a published name ("lap_in") and the unit ("in") in imperial ...
    std::string_view ImperialSuffix, ImperialUnit;
    // ... and in metric: "lap_mm", "mm".
    std::string_view MetricSuffix, MetricUnit;
    // One imperial unit in metric units, as a double (for figures) and to the long double's
    // precision (for values read back into the record).
    double Factor;
    long double ExactFactor;
};

// The units of a quantity. For None both units are empty and the factor 1.
const TQuantityUnits& QuantityUnits(TQuantity quantity);

// True when the quantity reads differently in the two systems (not None or Temperature).
bool Converts(TQuantity quantity);

// A value stored or computed in imperial units, in the system's units: imperial as it is,
// metric times the factor (one rounding).
double FromImperial(double imperial, TQuantity quantity, TUnitSystem system);

// A value in the system's units back in imperial units, as the record stores it. Read
// into a long double, a metric text written by RecordValueText comes back to the same
// double, bit for bit.
double ToImperial(long double value, TQuantity quantity, TUnitSystem system);

// The unit text of a value: `imperialText` (the table's own, e.g. "deg C" or "lb") in
// imperial or for a quantity that does not convert; else the metric unit.
std::string_view UnitText(std::string_view imperialText, TQuantity quantity, TUnitSystem system);

// A published name or key in the system: "lap_in" -> "lap_mm", "po_psig" -> "po_bar_g",
// "indicated_power_hp" -> "indicated_power_kw"; the name itself in imperial or for a
// quantity that does not convert. A name that does not end in its imperial suffix gets
// the metric one added.
std::string UnitName(std::string_view imperialName, TQuantity quantity, TUnitSystem system);

// A stored value (an engine field) as text in the system: in imperial the shortest text
// that reads back to the same double; in metric the shortest text that, read as a long
// double and converted by ToImperial, gives the same double back, bit for bit (22.225 for
// a lap of 0.875 in). Plain decimals unless the value is very large or small.
std::string RecordValueText(double imperial, TQuantity quantity, TUnitSystem system);

// A stored value as people read it in the system, to the precision the value carries:
// its shortest decimal has k significant digits (215 psig: 3), and the metric text has
// k + 1 of them, or more until, converted back and rounded to k digits, it gives the
// stored value again (14.82 bar g). Where the exact text of RecordValueText is at most
// one digit longer it is shown instead (22.225 mm for 0.875 in, 38.1 mm for 1.5 in).
// Imperial values and those that do not convert are as RecordValueText writes them.
std::string RecordValueForPeople(double imperial, TQuantity quantity, TUnitSystem system);

// A value stored or calculated in imperial units as it is shown in `units`: the number of
// the shortest text that reads back to it (RecordValueText), so that a speed or a length
// given in metric units is shown as it was given ("80" km/h, not 80.00000000000001).
double ShownValue(double imperial, TQuantity quantity, TUnitSystem units);

// A value given in `units` (read as a double from its text) in imperial units, as the
// record stores it and the calculation takes it. The double's shortest text is converted
// to the long double's precision, so that a metric value that is exactly an imperial one
// (50.8 mm, 72.42048 km/h) comes back to it bit for bit, as the library's import does.
double GivenToImperial(double given, TQuantity quantity, TUnitSystem units);
