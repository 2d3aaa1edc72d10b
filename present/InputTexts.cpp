// The messages of the input checks and of the warnings, in the units shown.
#include "present/InputTexts.h"

#include <cmath>
#include <cstdio>

#include "display/NumberFormat.h"
#include "library/EngineFields.h"
#include "library/GearFields.h"
#include "present/Figures.h"
#include "present/PlanTexts.h"
#include "present/ShownPoint.h"

namespace {

// Appended to every figure warning. Each of those warnings reports a figure that makes steam rate
// and efficiency meaningless.
constexpr const char* kNotMeaningful = ", so the steam rate and efficiency are not meaningful";

// Local shorthand so messages print numbers the same way as MessageNumber, to at most 6
// significant digits.
std::string Number(double value) {
    return MessageNumber(value);
}

// The shortest cut-off of the valve gear, percent, rounded up to a tenth so that the
// figure a message gives is itself accepted.
std::string ShortestCutoffText(double percent) {
    // ceil(percent*10)/10 can still fall just below percent through floating-point error, so the
    // loop steps up a tenth until it no longer does. For example, 12.34 gives ceil(123.4)=124,
    // which is "12.4".
    double tenths = std::ceil(percent * 10);
    while (tenths / 10 < percent) tenths += 1;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10);
    return text;
}

// A length of the valve gear in a message: "0.875 in", "22.225 mm".
std::string LengthText(double inches, TUnitSystem units) {
    // Converts from inches with the Length quantity and takes the unit label from UnitText of
    // "in", so both change together with the unit system.
    return Number(FromImperial(inches, TQuantity::Length, units)) + " " +
           std::string(UnitText("in", TQuantity::Length, units));
}

// An engine field's check, with a bound taken from another field named in brackets behind.
std::string FieldCheckText(const TInputProblem& problem, TUnitSystem units) {
    // Finds the engine field whose RecordName equals problem.Field. The loop does not break, so
    // the last match is kept. A field that is not found makes the message just the field's name.
    const TEngineField* field = nullptr;
    for (const TEngineField& each : EngineFields())
        if (problem.Field == each.RecordName)
            field = &each;
    if (field == nullptr)
        return problem.Field;
    const std::string message = CheckMessage(*field, units);
    // The bound is added in brackets only when the check names another field that exists and the
    // problem carries a bound. It is converted with that other field's quantity because it is a
    // value of that field.
    const TEngineField* other = field->Check.Other != nullptr ? FindEngineField(field->Check.Other) : nullptr;
    if (other == nullptr || !problem.Bound)
        return message;
    return message + " (" + Number(FromImperial(*problem.Bound, other->Quantity, units)) + ")";
}

// The joint of a link motion that cannot be put together.
const char* GearJointText(TGearJoint joint) {
    // Each named joint has its own text. TGearJoint::None, and any value not listed, falls through
    // to the generic text below.
    switch (joint) {
        case TGearJoint::EccentricRodToTailPin:
            return "The eccentric rod cannot reach the link's tail pin";
        case TGearJoint::RadiusRodToLever:
            return "The radius rod cannot reach the combination lever";
        case TGearJoint::UnionLinkToCrossheadArm:
            return "The union link cannot reach the crosshead arm";
        case TGearJoint::LiftingArmToLink:
            return "The lifting arm cannot reach the lifting link";
        case TGearJoint::EccentricRodsToLink:
            return "The eccentric rods cannot reach the link";
        case TGearJoint::DieBlockOutOfLink:
            return "The die block would leave the link";
        case TGearJoint::None:
            break;
    }
    return "The valve gear cannot be put together";
}

// "The radius rod cannot reach the combination lever at crank angle 212°", with " in mid
// gear" where the gear is first put together.
std::string GearAssemblyText(const TInputProblem& problem) {
    // Limit is rounded to whole degrees, so 211.6 shows as "212°".
    return std::string(GearJointText(problem.Joint)) + " at crank angle " +
           std::to_string(std::lround(problem.Limit)) + "\u00B0" + (problem.MidGear ? " in mid gear" : "");
}

std::string GearFieldText(const TInputProblem& problem, TUnitSystem units) {
    TUnitSystem keyUnits = TUnitSystem::Imperial;
    const TGearField* field = FindGearFieldInUnits(problem.Field, keyUnits);
    return field != nullptr ? GearCheckMessage(*field, units) : problem.Field;
}

// A cut-off of the gear's, percent to a tenth.
std::string GearCutoffText(double percent) {
    // Rounds to the nearest tenth with no rounding up, unlike ShortestCutoffText; it reports the
    // gear's own cut-off at its end of travel.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", percent);
    return text;
}

// The fastest speed in the units shown, rounded down to a whole number so that the figure
// a message gives is itself accepted.
std::string HighestSpeedText(const TInputProblem& problem, TUnitSystem units) {
    // Rounds down after converting, so the figure shown never exceeds the real limit; 98.7 km/h
    // shows as 98. A stationary engine's limit is in rpm and is not converted. The pistons' mean
    // speed is in m/s in both systems and shows 0 when there is no bound.
    const double shown =
        std::floor(problem.Loco ? FromImperial(problem.Limit, TQuantity::LocoSpeed, units) : problem.Limit);
    const std::string unit = problem.Loco ? std::string(UnitText("mph", TQuantity::LocoSpeed, units)) : "rpm";
    return "Speed must be at most " + Number(shown) + " " + unit +
           " for this engine (the pistons' mean speed " + Number(problem.Bound.value_or(0)) + " m/s)";
}

std::string ChestPressureText(const TInputProblem& problem, TUnitSystem units) {
    // The limit is the steam-chest pressure field's value, so it is converted with that field's
    // quantity and labelled with its unit. The field is found by the record name "po_psig".
    const TEngineField* chest = FindEngineField("po_psig");
    return "Steam chest pressure (" + EngineFieldUnit(*chest, units) + ") must be at most " +
           Number(FromImperial(problem.Limit, chest->Quantity, units));
}

// A figure in a warning: 4 significant digits, as "run" prints figures for people, with
// its unit in `units`: "-12.5 hp", "-9.321 kW".
std::string Figure(double imperial, TQuantity quantity, TUnitSystem units) {
    // The unit text is built from the quantity's imperial unit and then put into `units`, so label
    // and value use the same conversion.
    return FormatReadable(FromImperial(imperial, quantity, units)) + " " +
           std::string(UnitText(QuantityUnits(quantity).ImperialUnit, quantity, units));
}

// Binds the message functions to one unit system for code that only holds an INoticeTexts. Each
// method forwards m_units to the matching free function or conversion.
class TNoticeTexts final : public INoticeTexts {
  public:
    explicit TNoticeTexts(TUnitSystem units) : m_units(units) {}
    std::string Problem(const TInputProblem& problem) const override {
        return InputProblemText(problem, m_units);
    }
    std::string Warning(const TFigureWarning& warning) const override {
        return FigureWarningText(warning, m_units);
    }
    // A whole number with no decimals, converted by the figure's own quantity. For example,
    // 12345.6 lb/h gives "12346 lb/h".
    std::string Amount(TFigure figure, double value) const override {
        const TResultField& field = ResultField(figure);
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", FromImperial(value, field.Quantity, m_units));
        return text + (" " + std::string(field.UnitIn(m_units)));
    }
    // Same conversion as Amount, but printed with up to 6 significant digits instead of rounded to
    // a whole number.
    std::string Figure(TFigure figure, double value) const override {
        const TResultField& field = ResultField(figure);
        return Number(FromImperial(value, field.Quantity, m_units)) + " " +
               std::string(field.UnitIn(m_units));
    }
    // The quantity follows the engine's kind (locomotive or stationary). Only the number is
    // returned, with no unit appended.
    std::string Speed(const INDATA& engine, double speed) const override {
        return Number(FromImperial(speed, SpeedQuantity(engine), m_units));
    }
    std::string PlanProblem(const TOptimisePlan& plan, const TPlanProblem& problem) const override {
        return PlanProblemText(plan, problem, m_units);
    }

  private:
    TUnitSystem m_units;
};

}  // namespace

std::string MessageNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string InputProblemText(const TInputProblem& problem, TUnitSystem units) {
    // One text per rule. Limits that carry a unit are converted into `units`; the cover
    // temperature and the cut-off limits are shown as they are, in deg.C and percent.
    switch (problem.Rule) {
        case TInputRule::FieldCheck:
            return FieldCheckText(problem, units);
        case TInputRule::HighestChestPressure:
            return ChestPressureText(problem, units);
        case TInputRule::BlastCoefficient:
            return "Blast Disch. coeff. must be greater than 0 and at most 1";
        case TInputRule::CoverTemperature:
            return "Cover Temperature (deg.C) must be greater than " + Number(problem.Limit);
        case TInputRule::SpeedAboveZero:
            return "Speed must be greater than 0";
        case TInputRule::HighestSpeed:
            return HighestSpeedText(problem, units);
        case TInputRule::CutoffRange:
            return "Cut-off % must be greater than 0 and less than 100";
        case TInputRule::LongestCutoff:
            return "Cut-off % must be at most " + Number(problem.Limit);
        case TInputRule::ShortestCutoff:
            return "Cut-off % must be at least " + ShortestCutoffText(problem.Limit) +
                   " for this valve gear (steam lap " + LengthText(problem.Lap, units) + ", lead " +
                   LengthText(problem.Lead, units) + ")";
        case TInputRule::GearField:
            return GearFieldText(problem, units);
        case TInputRule::GearAssembly:
            return GearAssemblyText(problem);
        case TInputRule::GearNeverOpens:
            return std::string("The valve never opens the ") + (problem.BackSide ? "back" : "front") + " port to " +
                   (problem.Exhaust ? "exhaust" : "steam") + " at this setting of the reverser";
        case TInputRule::GearLongestCutoff:
            return "The valve gear's longest front cut-off, in full gear, is " + GearCutoffText(problem.Limit) +
                   " % of the stroke";
        case TInputRule::GearShortestCutoff:
            return "The valve gear's shortest front cut-off, in mid gear, is " + GearCutoffText(problem.Limit) +
                   " % of the stroke";
    }
    // Reached only for a rule value outside the enum; the text is then the field name.
    return problem.Field;
}

InputCheckError InputCheckFailure(const TInputProblem& problem, TUnitSystem units) {
    // Keeps the field name beside the text so the handler can tell which input was refused.
    return InputCheckError(problem.Field, InputProblemText(problem, units));
}

std::string InputWarningText(const TInputWarning& warning, TUnitSystem units) {
    // A Loco value other than 0 or 1 is shown as stored, so 2 gives "... is 2: calculated as a
    // locomotive". Every other kind is the below-saturation warning.
    if (warning.Kind == TInputWarningKind::OddLoco)
        return "Loco (1) or stationary (0) is " + std::to_string(warning.Loco) +
               ": calculated as a locomotive";
    // Temperatures stay in deg.C in both systems; only the pressure is converted and relabelled.
    const TQuantity pressure = TQuantity::GaugePressure;
    return "Steam temperature " + Number(warning.Value) + " deg.C is below saturation (" +
           Number(warning.Saturation) + " deg.C at " +
           Number(FromImperial(warning.Pressure, pressure, units)) + " " +
           std::string(UnitText("psig", pressure, units)) + "): calculated as it stands";
}

std::vector<std::string> InputWarningTexts(const std::vector<TInputWarning>& warnings, TUnitSystem units) {
    std::vector<std::string> texts;
    for (const TInputWarning& warning : warnings) texts.push_back(InputWarningText(warning, units));
    return texts;
}

// Power and steam flow are converted into `units`. Efficiency is a percent and is printed
// unconverted. A kind not listed gives an empty string.
std::string FigureWarningText(const TFigureWarning& warning, TUnitSystem units) {
    switch (warning.Kind) {
        case TFigureWarningKind::AbsorbsPower:
            return std::string(ResultField(TFigure::Ihp).CaptionIn(units)) + " is " +
                   Figure(warning.Value, TQuantity::Power, units) +
                   ": the cylinders absorb power instead of delivering it" + kNotMeaningful;
        case TFigureWarningKind::ReturnsSteam:
            return "Steam consumption is " + Figure(warning.Value, TQuantity::SteamFlow, units) +
                   ": more steam is pushed back into the steam chest than is taken from it" + kNotMeaningful;
        case TFigureWarningKind::EfficiencyTooHigh:
            return "Indicated efficiency is " + FormatReadable(warning.Value) + " %, more than " +
                   FormatSlot(kMaxMeaningfulEfficiency) +
                   " %: much of the steam taken from the steam chest is pushed back into it" + kNotMeaningful;
    }
    return {};
}

// Figure warnings come first, in order. The message about unsettled passes is added last, word for
// word, without conversion.
std::vector<std::string> ResultWarningTexts(const TResultWarnings& warnings, TUnitSystem units) {
    std::vector<std::string> texts;
    for (const TFigureWarning& warning : warnings.Figures) texts.push_back(FigureWarningText(warning, units));
    if (warnings.Unsettled)
        texts.push_back(*warnings.Unsettled);
    return texts;
}

// Input warnings come first, then the result warnings, moved out of the temporary vector.
std::vector<std::string> PointWarningTexts(const TPointOutcome& outcome, TUnitSystem units) {
    std::vector<std::string> texts = InputWarningTexts(outcome.InputWarnings, units);
    for (std::string& text : ResultWarningTexts(outcome.ResultWarnings, units))
        texts.push_back(std::move(text));
    return texts;
}

// Throws on the first problem FindInputProblem reports and returns normally when there is none.
void CheckInputs(const INDATA& engine, const TOperatingPoint& point, TUnitSystem units) {
    if (const std::optional<TInputProblem> problem = FindInputProblem(engine, point))
        throw InputCheckFailure(*problem, units);
}

// Passes a default-constructed TGearRecord, so the check runs without the engine's valve gear
// record.
void CheckValveGearInputs(const INDATA& engine, double cutoffPercent, TUnitSystem units) {
    CheckValveGearInputs(engine, TGearRecord{}, cutoffPercent, units);
}

void CheckValveGearInputs(const INDATA& engine, const TGearRecord& gear, double cutoffPercent,
                          TUnitSystem units) {
    if (const std::optional<TInputProblem> problem = FindValveGearProblem(engine, gear, cutoffPercent))
        throw InputCheckFailure(*problem, units);
}

// Two function-local statics, each built once on first use; the references returned stay valid
// until the program ends. Any value other than Metric gets the imperial texts.
const INoticeTexts& NoticeTexts(TUnitSystem units) {
    static const TNoticeTexts imperial(TUnitSystem::Imperial), metric(TUnitSystem::Metric);
    return units == TUnitSystem::Metric ? metric : imperial;
}
