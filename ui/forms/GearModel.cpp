// The valve gear window's model: boxes of the gear's fields, their reading and checks, and
// the figures of the mechanism solved for the engine's cut-off.
#include "ui/forms/GearModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Errors.h"
#include "calc/FpFault.h"
#include "calc/InputChecks.h"
#include "present/InputTexts.h"
#include "display/NumberFormat.h"
#include "ui/forms/MainModelText.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

}  // namespace

// Each box's Field points at an element of GearFields(), which must stay in place for as long as
// the model lives.
TGearFormModel::TGearFormModel(TUnitSystem units, char decimalSeparator)
    : m_units(units), m_separator(decimalSeparator) {
    for (const TGearField& field : GearFields()) Boxes.push_back({&field, {"0", false}});
}

std::string TGearFormModel::BoxText(const TGearField& field, double stored, TUnitSystem units) const {
    // Integer fields are shown without a unit or a decimal separator.
    if (field.IsInteger())
        return FormatInt(static_cast<long long>(stored));
    return WithSeparator(RecordValueText(stored, field.Quantity, units), m_separator);
}

std::string TGearFormModel::Caption(const TGearBox& box) const {
    return GearFieldFormCaption(*box.Field, m_units);
}

// The harmonic figures are kept as the fallback, and any mechanism from before is dropped. Only a
// link motion is then built, through Apply, which reads the boxes just filled and may throw.
void TGearFormModel::Load(const INDATA& engine, double cutoffPercent, const TGearRecord& gear) {
    m_engine = engine;
    m_engineName = RecordName(engine);
    m_cutoff = cutoffPercent;
    m_gear = gear;
    m_harmonic = WorkOutValveEvents(engine, cutoffPercent);
    m_figures = m_harmonic;
    for (TGearBox& box : Boxes) box.Box.Text = BoxText(*box.Field, GearFieldValue(gear, *box.Field), m_units);
    // SetKind must come before Apply, because ReadGear reads only enabled boxes.
    SetKind(gear.Kind);
    m_motion.reset();
    if (IsLinkMotion(gear))
        Apply();
}

void TGearFormModel::SetKind(TGearKind kind) {
    m_kind = kind;
    for (TGearBox& box : Boxes) box.Box.Enabled = UsedByGear(box.Field->UsedBy, kind);
}

TGearRecord TGearFormModel::ReadGear() {
    // Starting from the stored gear keeps the fields of disabled boxes as they were.
    TGearRecord gear = m_gear;
    gear.Kind = m_kind;
    for (TGearBox& box : Boxes) {
        if (!box.Box.Enabled)
            continue;
        try {
            const std::string text = TakeText(box.Box.Text);
            SetGearField(gear, *box.Field,
                         box.Field->IsInteger() ? StrToInt(text)
                                                : ReadInUnits(text, box.Field->Quantity, m_units, m_separator));
        } catch (const ConversionError&) {
            // FocusBox marks the box to focus, and the error goes on to the caller.
            FocusBox = &box.Box;
            throw;
        }
    }
    if (const std::optional<TGearProblem> problem = FindGearProblem(gear, m_units)) {
        for (TGearBox& box : Boxes)
            if (problem->Field == box.Field->Key)
                FocusBox = &box.Box;
        throw InputCheckError(problem->Field, problem->Message);
    }
    return gear;
}

void TGearFormModel::Apply() {
    // All results are worked out into locals and stored only at the end. A throw from the checks
    // or the searches therefore leaves the gear, figures and mechanism as they were.
    const TGearRecord gear = ReadGear();
    if (!IsLinkMotion(gear)) {
        m_motion.reset();
        m_gear = gear;
        m_figures = m_harmonic;
        return;
    }
    // Checked as a calculation checks it: the mechanism put together, the cut-off given and
    // the gear worked round the turn there. A gear refused leaves the one shown as it was.
    if (const std::optional<TInputProblem> problem = FindValveGearProblem(m_engine, gear, m_cutoff)) {
        for (TGearBox& box : Boxes)
            if (problem->Field == box.Field->Key)
                FocusBox = &box.Box;
        throw InputCheckFailure(*problem, m_units);
    }
    TValveGearFigures figures = WorkOutValveEvents(m_engine, m_cutoff, gear);
    double reverser = 0;
    std::optional<TLinkMotion> motion;
    {
        // The searches try mechanisms that may not close; their flags are no fault.
        const TFpFlagsGuard guard;
        // Copied out of the packed record before they are passed on.
        const double strokeIn = m_engine.stroke, conRodRatio = m_engine.c_s;
        motion.emplace(gear, strokeIn, conRodRatio);
        // The cut-off is a percent here and a fraction in the call, so 25 becomes 0.25.
        reverser = motion->ReverserForCutoff(m_cutoff / 100, m_engine.Lap);
    }
    m_gear = gear;
    m_figures = std::move(figures);
    m_reverser = reverser;
    m_motion = std::move(motion);
}

double TGearFormModel::BackCutoffPercent() const {
    // The figures are indexed by the event's enum value, as in Events.
    return m_figures.Back[static_cast<std::size_t>(TValveEvent::Cutoff)].PistonPercent;
}

TGearPose TGearFormModel::PoseAt(double crankDeg) const {
    TGearPose pose;
    const TFpFlagsGuard guard;
    // Without a mechanism, the pose stays default-built.
    if (m_motion)
        m_motion->Pose(crankDeg * kDeg, m_reverser, pose);
    return pose;
}

void TGearFormModel::Extent(TGearPoint& lowest, TGearPoint& highest) const {
    // The extent starts from infinities, so without a mechanism, lowest stays above highest: an
    // inverted box for the caller to test.
    lowest = {HUGE_VAL, HUGE_VAL};
    highest = {-HUGE_VAL, -HUGE_VAL};
    if (!m_motion)
        return;
    // There are 72 poses, one every 5°, plus the origin, which keeps (0, 0) always inside the box.
    for (int deg = 0; deg < 360; deg += 5) {
        const TGearPose pose = PoseAt(deg);
        for (const TGearPoint& p :
             {pose.CrankPin, pose.Crosshead, pose.ReturnCrankPin, pose.Trunnion, pose.TailPin, pose.DieBlock,
              pose.RadiusRodPin, pose.ValvePin, pose.LeverFoot, pose.CrossheadArm, pose.ForwardEccentric,
              pose.BackwardEccentric, pose.LinkTop, pose.LinkBottom, pose.LinkMiddle, pose.LiftingArmPin,
              pose.ReversingShaft, TGearPoint{}}) {
            lowest = {std::min(lowest.X, p.X), std::min(lowest.Y, p.Y)};
            highest = {std::max(highest.X, p.X), std::max(highest.Y, p.Y)};
        }
    }
}

std::array<TGearEventRow, 4> TGearFormModel::Events() const {
    std::array<TGearEventRow, 4> rows{};
    for (const TValveEventName& name : ValveEventNames()) {
        const auto i = static_cast<std::size_t>(name.Event);
        // Each row sits at its event's index, with the front and back figures side by side.
        rows[i] = {name.Caption, m_figures.Front[i], m_figures.Back[i]};
    }
    return rows;
}

std::vector<TGearTravelPoint> TGearFormModel::Travel() const {
    std::vector<TGearTravelPoint> points;
    const TQuantity length = TQuantity::Length;
    // There are 361 samples, from 0 to 360 inclusive, so the curve closes. With a half travel of
    // 2.5 in and an advance of 30°, the harmonic travel at 0° is 2.5 × sin 30° = 1.25 in.
    for (int deg = 0; deg <= 360; ++deg) {
        const double harmonic = m_harmonic.HalfTravelIn * std::sin((deg + m_harmonic.AdvanceDeg) * kDeg);
        double gear = harmonic;
        if (m_motion) {
            const TFpFlagsGuard guard;
            // With a mechanism, the gear's own displacement replaces the harmonic one, and both
            // are kept for the chart.
            gear = m_motion->Displacement(deg * kDeg, m_reverser);
        }
        points.push_back({static_cast<double>(deg), FromImperial(gear, length, m_units),
                          FromImperial(harmonic, length, m_units)});
    }
    return points;
}

void TGearFormModel::SetUnits(TUnitSystem units) {
    if (units == m_units)
        return;
    for (TGearBox& box : Boxes) {
        // Integer fields have no unit to convert.
        if (box.Field->IsInteger())
            continue;
        try {
            // Each box is read in the old units before m_units changes, which is why the
            // assignment comes last.
            const double stored = ReadInUnits(TakeText(box.Box.Text), box.Field->Quantity, m_units, m_separator);
            box.Box.Text = BoxText(*box.Field, stored, units);
        } catch (const ConversionError&) {
            // A box on its way to a number keeps its text.
        }
    }
    m_units = units;
}
