// The valve gear at one cut-off from the calculation's own operations: ConvertEngine for
// the engine in calculation units, SetUpValveGear for the advance and the travel, the
// piston positions at the events as the results take them, PortOpenings round the crank.
#include "calc/ValveEvents.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "base/Errors.h"
#include "base/Units.h"
#include "calc/FpFault.h"
#include "calc/InputChecks.h"

namespace {

// The calculation's own pi: its crank degree is 3.14159 / 180 rad.
constexpr double kPi = 3.14159;
constexpr int kInchDecimals = 4;

double Degrees(double radians) {
    return radians * 180 / kPi;
}

double Radians(double degrees) {
    return degrees * kPi / 180;
}

// The events of the side in calc.BackSide, as the cycle driver stores them after a pass.
TSideValveEvents SideEvents(TPCalcUnit& calc) {
    TSideValveEvents side{};
    const double pistonAt[] = {calc.PistonAtAdmission(), calc.PistonAtCutoff(), calc.PistonAtRelease(),
                               calc.PistonAtCompression()};
    for (const TValveEventName& name : ValveEventNames()) {
        const auto i = static_cast<std::size_t>(name.Event);
        side[i].CrankDeg = Degrees(calc.ValveEventAngle(name.Event));
        side[i].PistonPercent = pistonAt[i] * 100;
    }
    return side;
}

// An opening in units of the steam lap as inches, a closed port (overlap) as 0.
double OpenInches(double opening, double lapIn) {
    return opening > 0 ? opening * lapIn : 0;
}

}  // namespace

const std::array<TValveEventName, 4>& ValveEventNames() {
    static const std::array<TValveEventName, 4> names = {{
        {TValveEvent::Admission, "Admission", "admission"},
        {TValveEvent::Cutoff, "Cut-off", "cutoff"},
        {TValveEvent::Release, "Release", "release"},
        {TValveEvent::Compression, "Compression", "compression"},
    }};
    return names;
}

std::vector<TValveGearFigure> ValveGearFigureList(const TValveGearFigures& f) {
    return {
        {"Valve travel", "in", "valve_travel_in", f.ValveTravelIn, kInchDecimals, TQuantity::Length},
        {"Half travel (eccentric throw)", "in", "half_travel_in", f.HalfTravelIn, kInchDecimals,
         TQuantity::Length},
        {"Angle of advance", "deg", "advance_deg", f.AdvanceDeg, kCrankDecimals, TQuantity::None},
        {"Steam lap", "in", "lap_in", f.LapIn, kInchDecimals, TQuantity::Length},
        {"Lead", "in", "lead_in", f.LeadIn, kInchDecimals, TQuantity::Length},
        {"Exhaust lap", "in", "exhaust_lap_in", f.ExhaustLapIn, kInchDecimals, TQuantity::Length},
        {"Largest opening to steam", "in", "max_steam_opening_in", f.MaxSteamOpeningIn, kInchDecimals,
         TQuantity::Length},
        {"Largest opening to exhaust", "in", "max_exhaust_opening_in", f.MaxExhaustOpeningIn, kInchDecimals,
         TQuantity::Length},
    };
}

TValveGearFigures WorkOutValveEvents(const INDATA& engine, double cutoffPercent, const TGearRecord& gear) {
    if (const std::optional<TInputProblem> problem = FindValveGearProblem(engine, gear, cutoffPercent))
        throw InputProblemError(*problem);

    // Whatever flags the caller has are its own; the valve gear's are tested on their own.
    const TFpFlagsGuard callersFlags;
    ClearFpFlags();
    TDisplaySlots slots;          // SetUpValveGear shows the back cut-off; no one reads it here
    TCollectedMessages messages;  // the valve gear shows no box
    // The calculation object is too large for the stack.
    auto calc = std::make_unique<TPCalcUnit>(slots, messages);
    // As RunCalculation sets it up; speed, cover temperature and blast coefficient play no
    // part in the valve gear.
    calc->Cutoff = cutoffPercent * 0.01;
    calc->Gear = gear;
    calc->ConvertEngine(engine, 0);
    RequireFinite({calc->Lap, calc->lead, calc->Lex, calc->pw, calc->c_s, calc->Cutoff});
    calc->SetUpValveGear();

    TValveGearFigures f;
    f.Engine = RecordName(engine);
    f.CutoffPercent = cutoffPercent;
    calc->BackSide = 0;
    f.Front = SideEvents(*calc);
    calc->BackSide = 1;
    f.Back = SideEvents(*calc);
    f.HalfTravelIn = calc->ValveTravel * kInchesPerMetre;
    f.ValveTravelIn = 2 * f.HalfTravelIn;
    f.AdvanceDeg = Degrees(calc->Advance);
    f.LapIn = engine.Lap;
    f.LeadIn = engine.lead;
    f.ExhaustLapIn = engine.Lex;

    double inlet = 0, exhaust = 0;
    if (const TLinkMotion* link = calc->LinkMotion()) {
        // A link motion's sides differ: the largest openings of either, found every tenth
        // of a degree, and the front side's lead.
        for (int tenth = 0; tenth < 3600; ++tenth) {
            for (const int side : {0, 1}) {
                calc->BackSide = side;
                calc->PortOpenings(Radians(tenth * 0.1), inlet, exhaust);
                f.MaxSteamOpeningIn = std::max(f.MaxSteamOpeningIn, OpenInches(inlet, engine.Lap));
                f.MaxExhaustOpeningIn = std::max(f.MaxExhaustOpeningIn, OpenInches(exhaust, engine.Lap));
            }
        }
        f.LeadIn = link->SideDisplacement(0, calc->ReverserSetting(), 0) - engine.Lap;
    } else {
        // The valve stands furthest towards steam when the crank angle plus the advance is a
        // quarter turn (the eccentric at its crest), furthest towards exhaust half a turn later.
        calc->PortOpenings(kPi / 2 - calc->Advance, inlet, exhaust);
        f.MaxSteamOpeningIn = OpenInches(inlet, engine.Lap);
        calc->PortOpenings(3 * kPi / 2 - calc->Advance, inlet, exhaust);
        f.MaxExhaustOpeningIn = OpenInches(exhaust, engine.Lap);
    }

    f.Openings.reserve(361);
    for (int deg = 0; deg <= 360; ++deg) {
        TPortOpenings at;
        at.CrankDeg = deg;
        calc->BackSide = 0;
        calc->PortOpenings(Radians(deg), inlet, exhaust);
        at.FrontSteam = OpenInches(inlet, engine.Lap);
        at.FrontExhaust = OpenInches(exhaust, engine.Lap);
        calc->BackSide = 1;
        calc->PortOpenings(Radians(deg - 180), inlet, exhaust);
        at.BackSteam = OpenInches(inlet, engine.Lap);
        at.BackExhaust = OpenInches(exhaust, engine.Lap);
        f.Openings.push_back(at);
    }
    CheckFpFlags();
    for (const TSideValveEvents* side : {&f.Front, &f.Back})
        for (const TValveEventPoint& event : *side) RequireFinite({event.CrankDeg, event.PistonPercent});
    RequireFinite({f.ValveTravelIn, f.AdvanceDeg, f.MaxSteamOpeningIn, f.MaxExhaustOpeningIn});
    return f;
}
