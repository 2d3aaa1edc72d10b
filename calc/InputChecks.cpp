// The ranges in which the calculation means anything, checked before it runs, and the
// warnings for values it calculates as they stand.
#include "calc/InputChecks.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/Units.h"
#include "calc/FpFault.h"
#include "calc/StmData.h"
#include "library/EngineFields.h"
#include "library/GearFields.h"

namespace {

// Absolute zero in deg C: no temperature lies below it.
constexpr double kAbsoluteZeroC = -273.15;
// The steam table ends at the critical point, 22.064 MPa abs: 3184.58 psig as the
// calculation converts it. A chest pressure above this is abandoned as outside the table.
constexpr double kHighestChestPsig = 3184;
// The pistons' mean speed, m/s, beyond which a speed is refused: eight times that of the
// fastest engines ever run, a fifth of the chest steam's speed of sound. The cycle already
// faults from about 30 m/s at some cut-offs; at a billion mph it faults at every one.
constexpr double kFastestPistonMps = 100;
// At a cut-off of 99 % the valve gear needs some five times the travel it needs at 76 %,
// and the calculation faults at crawling speeds, and at 10 mph already for some engines.
constexpr double kLongestCutoffPercent = 98;
// The calculation's conversion of the steam-chest pressure, psig to MPa abs.
double ChestPressureMPa(const INDATA& engine) {
    return (engine.po + kAtmospherePsi) / kPsiPerMpa;
}

// A number in a message as the user typed it: up to 6 significant digits, '.' decimal.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The shortest cut-off of the valve gear, percent, rounded up to a tenth so that the
// figure a message gives is itself accepted.
std::string ShortestCutoffText(double percent) {
    double tenths = std::ceil(percent * 10);
    while (tenths / 10 < percent) tenths += 1;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10);
    return text;
}

// One rule: the field it concerns, whether the value passes (written so that a value that
// is not a number fails), and the message.
struct TRule {
    const char* Field;
    bool Passes;
    std::string Message;
};

// An engine field's rule from its check in the table of the engine's fields. A bound taken
// from another field is named in brackets behind the message.
// Its unit and limits are given in the units shown.
TRule EngineFieldRule(const INDATA& e, const TEngineField& field, TUnitSystem units) {
    const TFieldCheck& check = field.Check;
    const TEngineField* otherField = check.Other != nullptr ? FindEngineField(check.Other) : nullptr;
    const double other = otherField != nullptr ? EngineFieldValue(e, *otherField) : 0;
    const bool belowOther = check.Rule == TCheckRule::AboveLimitBelowOther;
    const std::string message =
        otherField != nullptr
            ? CheckMessage(field, units) +
                  (" (" + Number(FromImperial(belowOther ? other : -other, otherField->Quantity, units)) +
                   ")")
            : CheckMessage(field, units);
    // A check for the other kind of engine passes without reading the value: a field that
    // kind does not use may hold anything, and comparing it could raise a flag.
    if (!UsedByEngine(check.AppliesTo, e.Loco))
        return {field.RecordName, true, message};
    const double value = EngineFieldValue(e, field);
    bool passes = true;
    switch (check.Rule) {
        case TCheckRule::None:
            break;
        case TCheckRule::GreaterThan:
            passes = value > check.Limit;
            break;
        case TCheckRule::AtLeast:
            passes = value >= check.Limit;
            break;
        case TCheckRule::GreaterThanMinusOther:
            passes = value > -other;
            break;
        case TCheckRule::AboveLimitBelowOther:
            passes = value > check.Limit && value < other;
            break;
        case TCheckRule::AtMost:
            passes = value <= check.Limit;
            break;
    }
    return {field.RecordName, passes, message};
}

// A length of the valve gear in a message: "0.875 in", "22.225 mm".
std::string LengthText(double inches, TUnitSystem units) {
    return Number(FromImperial(inches, TQuantity::Length, units)) + " " +
           std::string(UnitText("in", TQuantity::Length, units));
}

// The pistons' mean speed per unit of the speed box, m/s, as the calculation works it out
// (2 x stroke x revolutions a second); 0 when the engine gives no figure for it.
double PistonSpeedPerUnit(const INDATA& e) {
    const double strokeM = e.stroke / kInchesPerMetre;
    if (!(strokeM > 0))
        return 0;
    if (e.Loco == 0)
        return strokeM / 30;                            // per rev/min
    return e.wdia > 0 ? 0.285 * e.stroke / e.wdia : 0;  // per mph
}

// The fastest speed the pistons allow, in the units shown, rounded down to a whole number
// so that the figure a message gives is itself accepted.
TRule HighestSpeedRule(const INDATA& e, double speed, TUnitSystem units) {
    const double perUnit = PistonSpeedPerUnit(e);
    if (!(perUnit > 0))
        return {"Speed", true, ""};
    const bool loco = e.Loco != 0;
    const double highest = kFastestPistonMps / perUnit;
    const double shown = std::floor(loco ? FromImperial(highest, TQuantity::LocoSpeed, units) : highest);
    const std::string unit = loco ? std::string(UnitText("mph", TQuantity::LocoSpeed, units)) : "rpm";
    return {"Speed", speed * perUnit <= kFastestPistonMps,
            "Speed must be at most " + Number(shown) + " " + unit +
                " for this engine (the pistons' mean speed " + Number(kFastestPistonMps) + " m/s)"};
}

// A link motion sets its own range of cut-offs: the harmonic law's shortest is not its.
std::vector<TRule> Rules(const INDATA& e, const TOperatingPoint& p, TUnitSystem units, bool harmonic = true) {
    const bool loco = e.Loco != 0;
    const double shortest = ShortestCutoffPercent(e);
    const TEngineField* blastOrifice = FindEngineField("db_in");
    const TEngineField* chestPressure = FindEngineField("po_psig");
    std::vector<TRule> rules;
    // The engine's fields in the form's order, top to bottom.
    for (const TEngineField& field : EngineFields()) {
        if (field.Check.Rule != TCheckRule::None)
            rules.push_back(EngineFieldRule(e, field, units));
        // Above the steam table's last row the steam-chest state would be worked out from
        // nothing; for both kinds of engine.
        if (&field == chestPressure)
            rules.push_back({field.RecordName, e.po <= kHighestChestPsig,
                             "Steam chest pressure (" + EngineFieldUnit(field, units) + ") must be at most " +
                                 Number(FromImperial(kHighestChestPsig, field.Quantity, units))});
        // The orifice's area is taken by this coefficient: at 0 it has none, and a discharge
        // coefficient cannot pass more than the orifice. The form reads it only for a
        // locomotive, as the box below the orifice's.
        if (&field == blastOrifice)
            rules.push_back({"Cb", !loco || (p.Cb > 0 && p.Cb <= 1),
                             "Blast Disch. coeff. must be greater than 0 and at most 1"});
    }
    const TRule operating[] = {
        {"Tcover", p.Tcover > kAbsoluteZeroC, "Cover Temperature (deg.C) must be greater than -273.15"},
        {"Speed", p.Speed > 0, "Speed must be greater than 0"},
        HighestSpeedRule(e, p.Speed, units),
        {"Cutoff", p.CutoffPercent > 0 && p.CutoffPercent < 100,
         "Cut-off % must be greater than 0 and less than 100"},
        {"Cutoff", p.CutoffPercent <= kLongestCutoffPercent,
         "Cut-off % must be at most " + Number(kLongestCutoffPercent)},
        // Earlier than this the angle of advance passes 90 degrees: the valve runs the wrong
        // way at dead centre and the figures mean nothing.
        {"Cutoff", !harmonic || p.CutoffPercent >= shortest,
         "Cut-off % must be at least " + ShortestCutoffText(shortest) + " for this valve gear (steam lap " +
             LengthText(e.Lap, units) + ", lead " + LengthText(e.lead, units) + ")"},
    };
    rules.insert(rules.end(), std::begin(operating), std::end(operating));
    return rules;
}

// Boxes of the steam table's own messages have no one to read them here: the
// calculation shows them when it runs.
class TSilentMessages : public IMessageService {
  public:
    TModalResult Show(const std::string&, const std::string&, TButtons) override { return TModalResult::Ok; }
    void ShowError(const std::string&) override {}
};

}  // namespace

double ShortestCutoffPercent(const INDATA& engine) {
    const double lap = engine.Lap, lead = engine.lead, rod = engine.c_s;
    // Without lead the advance stays at or below 90 degrees down to the dead centre. A lap
    // of 0 or less, or a rod the other rules refuse, gives no figure worth naming.
    if (!(lap > 0 && lead > 0 && rod > 0.5))
        return 0;
    // The valve gear sets the advance from the crank angle of cut-off t as
    // atan2(sin t, lap / (lap + lead) - cos t): 90 degrees where cos t = lap / (lap + lead).
    // There the front piston has travelled c_s + 0.5 - R - cos t / 2, R = sqrt(c_s^2 -
    // sin^2 t / 4), worked out without differences of near-equal terms as
    // (1 - cos t) / 2 + (sin^2 t / 4) / (c_s + R), with 1 - cos t = lead / (lap + lead)
    // and sin^2 t = (1 - cos t)(1 + cos t).
    const double cosT = lap / (lap + lead);
    const double oneLessCosT = lead / (lap + lead);
    const double sinSquared = oneLessCosT * (1 + cosT);
    const double R = std::sqrt(rod * rod - sinSquared / 4);
    const double travelled = oneLessCosT / 2 + (sinSquared / 4) / (rod + R);
    // A figure too large to be a length leaves the calculation to say what it makes of it.
    return std::isfinite(travelled) ? 100 * travelled : 0;
}

std::optional<TInputProblem> FindInputProblem(const INDATA& engine, const TOperatingPoint& point,
                                              TUnitSystem units) {
    for (const TRule& rule : Rules(engine, point, units)) {
        if (!rule.Passes)
            return TInputProblem{rule.Field, rule.Message};
    }
    return std::nullopt;
}

std::optional<TInputProblem> FindInputProblemButMechanism(const INDATA& engine, const TGearRecord& gear,
                                                          const TOperatingPoint& point, TUnitSystem units) {
    if (!IsLinkMotion(gear))
        return FindInputProblem(engine, point, units);
    for (const TRule& rule : Rules(engine, point, units, false)) {
        if (!rule.Passes)
            return TInputProblem{rule.Field, rule.Message};
    }
    if (const std::optional<TGearProblem> problem = FindGearProblem(gear, units))
        return TInputProblem{problem->Field, problem->Message};
    return std::nullopt;
}

std::optional<TInputProblem> FindInputProblem(const INDATA& engine, const TGearRecord& gear,
                                              const TOperatingPoint& point, TUnitSystem units) {
    if (std::optional<TInputProblem> problem = FindInputProblemButMechanism(engine, gear, point, units))
        return problem;
    return FindGearInputProblem(engine, gear, point.CutoffPercent, units);
}

void CheckInputs(const INDATA& engine, const TOperatingPoint& point) {
    if (const std::optional<TInputProblem> problem = FindInputProblem(engine, point))
        throw InputCheckError(problem->Field, problem->Message);
}

std::optional<TInputProblem> FindEngineProblem(const INDATA& engine, TUnitSystem units) {
    for (const TRule& rule : Rules(engine, TOperatingPoint{}, units)) {
        const std::string field = rule.Field;
        const bool operating = field == "Tcover" || field == "Speed" || field == "Cutoff" || field == "Cb";
        if (!rule.Passes && !operating)
            return TInputProblem{field, rule.Message};
    }
    return std::nullopt;
}

std::optional<TInputProblem> FindValveGearProblem(const INDATA& engine, const TGearRecord& gear,
                                                  double cutoffPercent, TUnitSystem units) {
    // The operating point's other inputs are not the valve gear's: only these rules are read.
    const TOperatingPoint point{0, cutoffPercent, 0, 0};
    const bool harmonic = !IsLinkMotion(gear);
    for (const TRule& rule : Rules(engine, point, units, harmonic)) {
        const std::string field = rule.Field;
        // A link motion reads the stroke and the laps as well.
        const bool linked = field == "stroke" || field == "Lap";
        if (!rule.Passes && (field == "lead" || field == "c_s" || field == "Cutoff" || (!harmonic && linked)))
            return TInputProblem{field, rule.Message};
    }
    return harmonic ? std::nullopt : FindGearInputProblem(engine, gear, cutoffPercent, units);
}

std::optional<TInputProblem> FindValveGearProblem(const INDATA& engine, double cutoffPercent,
                                                  TUnitSystem units) {
    return FindValveGearProblem(engine, TGearRecord{}, cutoffPercent, units);
}

void CheckValveGearInputs(const INDATA& engine, const TGearRecord& gear, double cutoffPercent,
                          TUnitSystem units) {
    if (const std::optional<TInputProblem> problem = FindValveGearProblem(engine, gear, cutoffPercent, units))
        throw InputCheckError(problem->Field, problem->Message);
}

void CheckValveGearInputs(const INDATA& engine, double cutoffPercent, TUnitSystem units) {
    CheckValveGearInputs(engine, TGearRecord{}, cutoffPercent, units);
}

std::vector<std::string> InputWarnings(const INDATA& engine, double tsatAtChest, TUnitSystem units) {
    std::vector<std::string> warnings;
    if (tsatAtChest > 0 && engine.suptemp < tsatAtChest) {
        const TQuantity pressure = TQuantity::GaugePressure;
        warnings.push_back("Steam temperature " + Number(engine.suptemp) + " deg.C is below saturation (" +
                           Number(tsatAtChest) + " deg.C at " +
                           Number(FromImperial(engine.po, pressure, units)) + " " +
                           std::string(UnitText("psig", pressure, units)) + "): calculated as it stands");
    }
    if (engine.Loco != 0 && engine.Loco != 1) {
        warnings.push_back("Loco (1) or stationary (0) is " + std::to_string(engine.Loco) +
                           ": calculated as a locomotive");
    }
    return warnings;
}

std::vector<std::string> InputWarnings(const INDATA& engine, const std::filesystem::path& steamDir,
                                       bool besideExe, TUnitSystem units) {
    // The lookup must not leave flags behind for a calculation that follows.
    const TFpFlagsGuard flags;
    TSilentMessages silent;
    TStmData table(silent, steamDir, besideExe);
    SteamProps chest{};
    table.Lookup(chest, 1, ChestPressureMPa(engine));
    return InputWarnings(engine, chest[7], units);
}
