// The ranges in which the calculation means anything, checked before it runs, and the
// warnings for values it calculates as they stand.
#include "calc/InputChecks.h"

#include <cmath>
#include <iterator>
#include <string>

#include "base/Dialogs.h"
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

// One rule: whether the value passes (written so that a value that is not a number fails),
// and the problem it names when it does not.
struct TRule {
    bool Passes;
    TInputProblem Problem;
};

TInputProblem Problem(std::string field, TInputRule rule, double limit = 0) {
    TInputProblem problem;
    problem.Field = std::move(field);
    problem.Rule = rule;
    problem.Limit = limit;
    return problem;
}

// An engine field's rule from its check in the table of the engine's fields, with the
// bound another field sets, when it sets one.
TRule EngineFieldRule(const INDATA& e, const TEngineField& field) {
    const TFieldCheck& check = field.Check;
    const TEngineField* otherField = check.Other != nullptr ? FindEngineField(check.Other) : nullptr;
    const double other = otherField != nullptr ? EngineFieldValue(e, *otherField) : 0;
    const bool belowOther = check.Rule == TCheckRule::AboveLimitBelowOther;
    TInputProblem problem = Problem(field.RecordName, TInputRule::FieldCheck, check.Limit);
    if (otherField != nullptr)
        problem.Bound = belowOther ? other : -other;
    // A check for the other kind of engine passes without reading the value: a field that
    // kind does not use may hold anything, and comparing it could raise a flag.
    if (!UsedByEngine(check.AppliesTo, e.Loco))
        return {true, problem};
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
    return {passes, problem};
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

// The fastest speed the pistons allow, in the units of the speed box.
TRule HighestSpeedRule(const INDATA& e, double speed) {
    const double perUnit = PistonSpeedPerUnit(e);
    TInputProblem problem = Problem("Speed", TInputRule::HighestSpeed);
    if (!(perUnit > 0))
        return {true, problem};
    problem.Limit = kFastestPistonMps / perUnit;
    problem.Bound = kFastestPistonMps;
    problem.Loco = e.Loco != 0;
    return {speed * perUnit <= kFastestPistonMps, problem};
}

TRule ShortestCutoffRule(const INDATA& e, double cutoffPercent, bool harmonic) {
    TInputProblem problem = Problem("Cutoff", TInputRule::ShortestCutoff, ShortestCutoffPercent(e));
    problem.Lap = e.Lap;
    problem.Lead = e.lead;
    return {!harmonic || cutoffPercent >= problem.Limit, problem};
}

// A link motion sets its own range of cut-offs: the harmonic law's shortest is not its.
std::vector<TRule> Rules(const INDATA& e, const TOperatingPoint& p, bool harmonic = true) {
    const bool loco = e.Loco != 0;
    const TEngineField* blastOrifice = FindEngineField("db_in");
    const TEngineField* chestPressure = FindEngineField("po_psig");
    std::vector<TRule> rules;
    // The engine's fields in the form's order, top to bottom.
    for (const TEngineField& field : EngineFields()) {
        if (field.Check.Rule != TCheckRule::None)
            rules.push_back(EngineFieldRule(e, field));
        // Above the steam table's last row the steam-chest state would be worked out from
        // nothing; for both kinds of engine.
        if (&field == chestPressure)
            rules.push_back({e.po <= kHighestChestPsig,
                             Problem(field.RecordName, TInputRule::HighestChestPressure, kHighestChestPsig)});
        // The orifice's area is taken by this coefficient: at 0 it has none, and a discharge
        // coefficient cannot pass more than the orifice. The form reads it only for a
        // locomotive, as the box below the orifice's.
        if (&field == blastOrifice)
            rules.push_back({!loco || (p.Cb > 0 && p.Cb <= 1), Problem("Cb", TInputRule::BlastCoefficient)});
    }
    const TRule operating[] = {
        {p.Tcover > kAbsoluteZeroC, Problem("Tcover", TInputRule::CoverTemperature, kAbsoluteZeroC)},
        {p.Speed > 0, Problem("Speed", TInputRule::SpeedAboveZero)},
        HighestSpeedRule(e, p.Speed),
        {p.CutoffPercent > 0 && p.CutoffPercent < 100, Problem("Cutoff", TInputRule::CutoffRange)},
        {p.CutoffPercent <= kLongestCutoffPercent,
         Problem("Cutoff", TInputRule::LongestCutoff, kLongestCutoffPercent)},
        // Earlier than this the angle of advance passes 90 degrees: the valve runs the wrong
        // way at dead centre and the figures mean nothing.
        ShortestCutoffRule(e, p.CutoffPercent, harmonic),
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

std::optional<TInputProblem> FindInputProblem(const INDATA& engine, const TOperatingPoint& point) {
    for (const TRule& rule : Rules(engine, point)) {
        if (!rule.Passes)
            return rule.Problem;
    }
    return std::nullopt;
}

std::optional<TInputProblem> FindInputProblemButMechanism(const INDATA& engine, const TGearRecord& gear,
                                                          const TOperatingPoint& point) {
    if (!IsLinkMotion(gear))
        return FindInputProblem(engine, point);
    for (const TRule& rule : Rules(engine, point, false)) {
        if (!rule.Passes)
            return rule.Problem;
    }
    return FindGearFieldProblem(gear);
}

std::optional<TInputProblem> FindInputProblem(const INDATA& engine, const TGearRecord& gear,
                                              const TOperatingPoint& point) {
    if (std::optional<TInputProblem> problem = FindInputProblemButMechanism(engine, gear, point))
        return problem;
    return FindGearInputProblem(engine, gear, point.CutoffPercent);
}

std::optional<TInputProblem> FindEngineProblem(const INDATA& engine) {
    for (const TRule& rule : Rules(engine, TOperatingPoint{})) {
        const std::string& field = rule.Problem.Field;
        const bool operating = field == "Tcover" || field == "Speed" || field == "Cutoff" || field == "Cb";
        if (!rule.Passes && !operating)
            return rule.Problem;
    }
    return std::nullopt;
}

std::optional<TInputProblem> FindValveGearProblem(const INDATA& engine, const TGearRecord& gear,
                                                  double cutoffPercent) {
    // The operating point's other inputs are not the valve gear's: only these rules are read.
    const TOperatingPoint point{0, cutoffPercent, 0, 0};
    const bool harmonic = !IsLinkMotion(gear);
    for (const TRule& rule : Rules(engine, point, harmonic)) {
        const std::string& field = rule.Problem.Field;
        // A link motion reads the stroke and the laps as well.
        const bool linked = field == "stroke" || field == "Lap";
        if (!rule.Passes && (field == "lead" || field == "c_s" || field == "Cutoff" || (!harmonic && linked)))
            return rule.Problem;
    }
    return harmonic ? std::nullopt : FindGearInputProblem(engine, gear, cutoffPercent);
}

std::optional<TInputProblem> FindValveGearProblem(const INDATA& engine, double cutoffPercent) {
    return FindValveGearProblem(engine, TGearRecord{}, cutoffPercent);
}

std::vector<TInputWarning> InputWarnings(const INDATA& engine, double tsatAtChest) {
    std::vector<TInputWarning> warnings;
    if (tsatAtChest > 0 && engine.suptemp < tsatAtChest) {
        TInputWarning warning;
        warning.Kind = TInputWarningKind::BelowSaturation;
        warning.Value = engine.suptemp;
        warning.Saturation = tsatAtChest;
        warning.Pressure = engine.po;
        warnings.push_back(warning);
    }
    if (engine.Loco != 0 && engine.Loco != 1) {
        TInputWarning warning;
        warning.Kind = TInputWarningKind::OddLoco;
        warning.Loco = engine.Loco;
        warnings.push_back(warning);
    }
    return warnings;
}

std::vector<TInputWarning> InputWarnings(const INDATA& engine, const std::filesystem::path& steamDir,
                                         bool besideExe) {
    // The lookup must not leave flags behind for a calculation that follows.
    const TFpFlagsGuard flags;
    TSilentMessages silent;
    TStmData table(silent, steamDir, besideExe);
    SteamProps chest{};
    table.Lookup(chest, 1, ChestPressureMPa(engine));
    return InputWarnings(engine, chest[7]);
}
