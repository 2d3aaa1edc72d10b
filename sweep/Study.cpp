// Parameter studies: the variants are made once, then every point of every variant is
// handed to the map's workers as one list.
#include "sweep/Study.h"

#include <cmath>

#include "base/CsvText.h"

// The checks run in this order, and the order decides the answer: an unknown key returns before
// `field` is read, and the engine-kind field is refused as KindOfEngine before its use by the
// engine is asked about.
std::optional<TStudyFieldRule> FindStudyFieldProblem(const INDATA& engine, std::string_view key) {
    const TEngineField* field = FindEngineField(key);
    if (field == nullptr)
        return TStudyFieldRule::UnknownKey;
    // The field is recognised by its integer member pointer being the one of INDATA::Loco.
    if (field->Integer == &INDATA::Loco)
        return TStudyFieldRule::KindOfEngine;
    if (!UsedByEngine(field->UsedBy, engine.Loco))
        return TStudyFieldRule::NotUsed;
    return std::nullopt;
}

// A harmonic gear is refused whatever the field, so GearFieldNotUsed is only reached for a
// link-motion gear.
std::optional<TStudyFieldRule> FindStudyGearFieldProblem(const TGearRecord& gear, const TGearField& field) {
    if (!IsLinkMotion(gear))
        return TStudyFieldRule::HarmonicGear;
    if (!UsedByGear(field.UsedBy, gear.Kind))
        return TStudyFieldRule::GearFieldNotUsed;
    return std::nullopt;
}

TQuantity TStudyPlan::FieldQuantity() const {
    // A varied gear field takes precedence; `Field` may be null when `GearField` is set, so it is
    // read only otherwise.
    return GearField != nullptr ? GearField->Quantity : Field->Quantity;
}

INDATA StudyVariant(const INDATA& engine, const TEngineField& field, double value) {
    INDATA variant = engine;
    SetEngineField(variant, field, value);
    return variant;
}

namespace {

// The engine and its gear of each value: the engine varied, or its gear.
struct TVariants {
    std::vector<INDATA> Engines;
    std::vector<TGearRecord> Gears;
};
// Builds two parallel vectors with one entry per value at the same index. When a gear field is
// varied, each engine is the stored one and each gear gets the value. Otherwise each engine gets
// the value and each gear is the stored one, and `plan.Field` must then be non-null.
TVariants VariantsOf(const TStudyPlan& plan) {
    TVariants variants;
    for (const double value : plan.Values) {
        variants.Engines.push_back(plan.GearField != nullptr ? plan.Engine
                                                              : StudyVariant(plan.Engine, *plan.Field, value));
        variants.Gears.push_back(plan.Gear);
        if (plan.GearField != nullptr)
            SetGearField(variants.Gears.back(), *plan.GearField, value);
    }
    return variants;
}

}  // namespace

std::vector<TPointResult> RunStudy(const TStudyPlan& plan, const TSweepOptions& options,
                                   const TSweepProgress& progress, std::stop_token stop) {
    // The points below hold pointers into these vectors, so the vectors are filled completely
    // before any pointer is taken and live until RunPoints returns.
    const TVariants variants = VariantsOf(plan);

    std::vector<TPlannedPoint> points;
    points.reserve(plan.PointCount());
    // The points are value-major, then speed, then cut-off, as ValueAt expects: with 2 values, 3
    // speeds and 2 cut-offs, index 7 is value 1, speed 0, cut-off 1.
    for (std::size_t v = 0; v < plan.Values.size(); ++v)
        for (const double speed : plan.Speeds)
            for (const double cutoff : plan.CutoffPercent)
                points.push_back(
                    {&variants.Engines[v], {speed, cutoff, plan.TcoverC, plan.Cb}, &variants.Gears[v]});
    return RunPoints(points, options, progress, stop);
}

void StreamStudy(const TStudyPlan& plan, const TSweepOptions& options, const TPointSink& sink,
                 const TSweepProgress& progress, std::stop_token stop) {
    const TVariants variants = VariantsOf(plan);
    const std::size_t perValue = plan.PointsPerValue();
    const std::size_t cutoffs = plan.CutoffPercent.size();
    // The index is decoded into the same order RunStudy builds. With perValue 6 and 2 cut-offs, i
    // = 7 gives variant 1 and j = 1, that is speed 0 and cut-off 1. The lambda refers to locals,
    // so it is valid only during the StreamPoints call below.
    const auto at = [&](std::size_t i) {
        const std::size_t j = i % perValue;
        return TPlannedPoint{
            &variants.Engines[i / perValue],
            {plan.Speeds[j / cutoffs], plan.CutoffPercent[j % cutoffs], plan.TcoverC, plan.Cb},
            &variants.Gears[i / perValue]};
    };
    // The most points held waiting, which StreamPoints returns, is not used here.
    StreamPoints(plan.PointCount(), at, options, sink, progress, std::move(stop));
}

std::vector<TStudyCurve> StudyCurves(const TStudyPlan& plan, const std::vector<TPointResult>& points,
                                     TFigure figure) {
    std::vector<TStudyCurve> curves;
    const std::size_t perValue = plan.PointsPerValue();
    curves.reserve(perValue);
    // Each curve fixes one speed and cut-off, j, and walks the values. The loop runs only when
    // perValue > 0, so the cut-off count that is divided by below is never zero.
    for (std::size_t j = 0; j < perValue; ++j) {
        TStudyCurve curve;
        curve.Speed = plan.Speeds[j / plan.CutoffPercent.size()];
        curve.CutoffPercent = plan.CutoffPercent[j % plan.CutoffPercent.size()];
        for (std::size_t k = 0; k < plan.Values.size(); ++k) {
            // The point of value k at operating point j: with perValue 6, k = 2 and j = 1 give
            // index 13.
            const std::size_t i = k * perValue + j;
            // The bounds check lets a results vector shorter than the plan give partial curves
            // rather than read past its end.
            if (i >= points.size() || points[i].Status != TPointStatus::Ok)
                continue;
            const double value = PointValue(points[i], figure);
            if (!std::isfinite(value))
                continue;
            curve.Values.push_back(plan.Values[k]);
            curve.Figures.push_back(value);
            // The index lets a caller go back from a drawn point to its full TPointResult.
            curve.Points.push_back(i);
        }
        curves.push_back(std::move(curve));
    }
    return curves;
}
