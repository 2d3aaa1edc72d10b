// Parameter studies: the variants are made once, then every point of every variant is
// handed to the map's workers as one list.
#include "sweep/Study.h"

#include <cmath>

#include "base/CsvText.h"
#include "base/Units.h"

std::string StudyFieldProblem(const INDATA& engine, std::string_view key, TUnitSystem units) {
    const TEngineField* field = FindEngineField(key);
    if (field == nullptr) {
        std::string keys;
        for (const TEngineField& each : EngineFields())
            if (each.Integer != &INDATA::Loco && UsedByEngine(each.UsedBy, engine.Loco))
                keys += (keys.empty() ? "" : ", ") + EngineFieldKey(each, units);
        return "'" + std::string(key) + "' is not a field a study can vary; the fields are " + keys;
    }
    if (field->Integer == &INDATA::Loco)
        return "loco cannot be varied: it changes what a speed means";
    if (!UsedByEngine(field->UsedBy, engine.Loco))
        return EngineFieldKey(*field, units) + " is not used by a " +
               (engine.Loco != 0 ? "locomotive" : "stationary engine") +
               ": every value would give the same figures";
    return {};
}

INDATA StudyVariant(const INDATA& engine, const TEngineField& field, double value) {
    INDATA variant = engine;
    SetEngineField(variant, field, value);
    return variant;
}

namespace {

std::vector<INDATA> VariantsOf(const TStudyPlan& plan) {
    std::vector<INDATA> variants;
    variants.reserve(plan.Values.size());
    for (const double value : plan.Values) variants.push_back(StudyVariant(plan.Engine, *plan.Field, value));
    return variants;
}

}  // namespace

std::vector<TPointResult> RunStudy(const TStudyPlan& plan, const TSweepOptions& options,
                                   const TSweepProgress& progress, std::stop_token stop) {
    const std::vector<INDATA> variants = VariantsOf(plan);

    std::vector<TPlannedPoint> points;
    points.reserve(plan.PointCount());
    for (const INDATA& variant : variants)
        for (const double speed : plan.Speeds)
            for (const double cutoff : plan.CutoffPercent)
                points.push_back({&variant, {speed, cutoff, plan.TcoverC, plan.Cb}, &plan.Gear});
    return RunPoints(points, options, progress, stop);
}

void StreamStudy(const TStudyPlan& plan, const TSweepOptions& options, const TPointSink& sink,
                 const TSweepProgress& progress, std::stop_token stop) {
    const std::vector<INDATA> variants = VariantsOf(plan);
    const std::size_t perValue = plan.PointsPerValue();
    const std::size_t cutoffs = plan.CutoffPercent.size();
    const auto at = [&](std::size_t i) {
        const std::size_t j = i % perValue;
        return TPlannedPoint{
            &variants[i / perValue],
            {plan.Speeds[j / cutoffs], plan.CutoffPercent[j % cutoffs], plan.TcoverC, plan.Cb},
            &plan.Gear};
    };
    StreamPoints(plan.PointCount(), at, options, sink, progress, std::move(stop));
}

std::vector<TStudyCurve> StudyCurves(const TStudyPlan& plan, const std::vector<TPointResult>& points,
                                     TFigure figure) {
    std::vector<TStudyCurve> curves;
    const std::size_t perValue = plan.PointsPerValue();
    curves.reserve(perValue);
    for (std::size_t j = 0; j < perValue; ++j) {
        TStudyCurve curve;
        curve.Speed = plan.Speeds[j / plan.CutoffPercent.size()];
        curve.CutoffPercent = plan.CutoffPercent[j % plan.CutoffPercent.size()];
        for (std::size_t k = 0; k < plan.Values.size(); ++k) {
            const std::size_t i = k * perValue + j;
            if (i >= points.size() || points[i].Status != TPointStatus::Ok)
                continue;
            const double value = PointValue(points[i], figure);
            if (!std::isfinite(value))
                continue;
            curve.Values.push_back(plan.Values[k]);
            curve.Figures.push_back(value);
            curve.Points.push_back(i);
        }
        curves.push_back(std::move(curve));
    }
    return curves;
}
