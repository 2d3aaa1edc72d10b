// The slide valve of an engine at one cut-off, worked out by the calculation's own
// valve-gear operations without running a cycle: the events of each side as crank angle
// and piston position, the valve's settings and the port openings round a revolution.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/Units.h"
#include "calc/PCalcUnit.h"
#include "library/Record.h"

// One valve event of one side.
struct TValveEventPoint {
    double CrankDeg = 0;       // from that side's dead centre; before it is negative
    double PistonPercent = 0;  // piston travel from that side's dead centre, % of the stroke
    bool operator==(const TValveEventPoint&) const = default;
};

// The four events of one side, indexed by TValveEvent.
using TSideValveEvents = std::array<TValveEventPoint, 4>;

// Port openings at one crank angle, inches; a closed port is 0.
struct TPortOpenings {
    double CrankDeg = 0;  // from the front dead centre: the back side is 180 deg behind
    double FrontSteam = 0, FrontExhaust = 0, BackSteam = 0, BackExhaust = 0;
};

struct TValveGearFigures {
    std::string Engine;
    double CutoffPercent = 0;
    TSideValveEvents Front{}, Back{};
    double ValveTravelIn = 0;  // full travel of the valve, twice the eccentric's throw
    double HalfTravelIn = 0;   // the eccentric's throw, the amplitude of the valve's motion
    double AdvanceDeg = 0;     // angle of advance
    double LapIn = 0, LeadIn = 0, ExhaustLapIn = 0;
    // The largest openings to steam and to exhaust, the same on both sides when one law drives
    // the valve for both, each side from its own dead centre. Never wider than the port.
    double MaxSteamOpeningIn = 0, MaxExhaustOpeningIn = 0;
    std::vector<TPortOpenings> Openings;  // every whole degree from 0 to 360
};

// Names of the events for people and for JSON, in the order of TValveEvent.
struct TValveEventName {
    TValveEvent Event;
    const char* Caption;  // "Admission"
    const char* Key;      // "admission"
};
const std::array<TValveEventName, 4>& ValveEventNames();

// A figure of the valve gear with its caption and unit, in the order of a table.
struct TValveGearFigure {
    const char* Caption;  // "Angle of advance"
    const char* Unit;     // "deg", "in"
    const char* Key;      // of the JSON object, "advance_deg"
    double Value;
    int Decimals;  // shown to: hundredths of a degree, ten-thousandths of an inch
    TQuantity Quantity = TQuantity::None;

    // In a unit system: a length in metric in mm, to thousandths of a millimetre.
    std::string KeyIn(TUnitSystem system) const { return UnitName(Key, Quantity, system); }
    std::string_view UnitIn(TUnitSystem system) const { return UnitText(Unit, Quantity, system); }
    double ValueIn(TUnitSystem system) const { return FromImperial(Value, Quantity, system); }
    int DecimalsIn(TUnitSystem system) const {
        return system == TUnitSystem::Metric && Quantity == TQuantity::Length ? Decimals - 1 : Decimals;
    }
};

// Decimals of the events' crank angles and piston positions when shown.
inline constexpr int kCrankDecimals = 2;
inline constexpr int kPistonDecimals = 2;
std::vector<TValveGearFigure> ValveGearFigureList(const TValveGearFigures& figures);

// The valve gear of `engine` at `cutoffPercent`, moved by the harmonic law or by the link
// motion `gear`. The cut-off, lead and con.rod / stroke, and a link motion, are checked as a
// calculation checks them (an InputProblemError with its problem); an engine on which the
// valve gear faults (a steam lap of 0) throws the calculation's ArithmeticFault. With a link
// motion the largest openings are those of either side and the lead is the front side's.
TValveGearFigures WorkOutValveEvents(const INDATA& engine, double cutoffPercent, const TGearRecord& gear = {});
