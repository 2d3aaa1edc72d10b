// Parameter studies in the core: every point equal to a single calculation of the variant
// of its value, and the chart's curves (a figure against the value per operating point)
// holding exactly the points that gave a figure.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/Errors.h"
#include "sweep/Study.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SweepOptions.h"

namespace {

using testsupport::Bits;
using testsupport::SweepOptions;

// Strokes of 0 (a division by zero in the calculation), 26 and 28 in; speed 1 at 85 % faults in the
// calculation; two workers lend their caches across the variants.
TStudyPlan StrokeStudy() {
    TStudyPlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    plan.Field = FindEngineField("stroke_in");
    plan.Values = {0, 26, 28};
    plan.Speeds = {1, 45};
    plan.CutoffPercent = {25, 85};
    plan.TcoverC = 150;
    return plan;
}

TEST(Study, EveryPointIsTheSingleCalculationOfItsVariantAndEveryCurveHoldsItsFigures) {
    const TStudyPlan plan = StrokeStudy();
    const std::vector<TPointResult> points = RunStudy(plan, SweepOptions(2));
    ASSERT_EQ(points.size(), plan.PointCount());

    std::vector<TPointResult> single;
    std::size_t faults = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::size_t j = i % plan.PointsPerValue();
        const TOperatingPoint at{plan.Speeds[j / plan.CutoffPercent.size()],
                                 plan.CutoffPercent[j % plan.CutoffPercent.size()], plan.TcoverC, plan.Cb};
        single.push_back(
            RunPoint(StudyVariant(plan.Engine, *plan.Field, plan.ValueAt(i)), at, SweepOptions(1)));
        const TPointResult& expected = single.back();
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_EQ(points[i].Speed, at.Speed);
        EXPECT_EQ(points[i].CutoffPercent, at.CutoffPercent);
        ASSERT_EQ(points[i].Status, expected.Status);
        EXPECT_EQ(points[i].Message, expected.Message);
        EXPECT_EQ(points[i].Passes, expected.Passes);
        ASSERT_EQ(points[i].Values.size(), expected.Values.size());
        for (std::size_t f = 0; f < expected.Values.size(); ++f)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(points[i].Values[f]),
                      std::bit_cast<std::uint64_t>(expected.Values[f]));
        faults += points[i].Status != TPointStatus::Ok;
    }
    // The whole stroke of 0, and speed 1 at 85 % of the other two strokes.
    EXPECT_EQ(faults, 4u + 2u);

    for (const TFigure figure : {TFigure::Ihp, TFigure::SteamRate, TFigure::Effy, TFigure::Mep}) {
        const std::string_view key = FigureKey(figure);
        const std::vector<TStudyCurve> curves = StudyCurves(plan, points, figure);
        ASSERT_EQ(curves.size(), plan.PointsPerValue()) << key;
        for (std::size_t j = 0; j < curves.size(); ++j) {
            SCOPED_TRACE(std::string(key) + ", curve " + std::to_string(j));
            EXPECT_EQ(curves[j].Speed, plan.Speeds[j / 2]);
            EXPECT_EQ(curves[j].CutoffPercent, plan.CutoffPercent[j % 2]);
            std::vector<double> values, figures;
            std::vector<std::size_t> indices;
            for (std::size_t k = 0; k < plan.Values.size(); ++k) {
                const std::size_t i = k * plan.PointsPerValue() + j;
                const TPointResult& point = single[i];
                if (point.Status == TPointStatus::Ok && std::isfinite(PointValue(point, key))) {
                    values.push_back(plan.Values[k]);
                    figures.push_back(PointValue(point, key));
                    indices.push_back(i);
                }
            }
            EXPECT_EQ(curves[j].Values, values);
            EXPECT_EQ(curves[j].Figures, figures);
            EXPECT_EQ(curves[j].Points, indices);
        }
    }
}

TEST(Study, AnIntegerFieldRefusesAFractionBeforeAnyPointRuns) {
    TStudyPlan plan = StrokeStudy();
    plan.Field = FindEngineField("nc");
    plan.Values = {2, 2.5};
    bool ran = false;
    EXPECT_THROW(RunStudy(plan, SweepOptions(1), [&ran](std::size_t, std::size_t) { ran = true; }),
                 ConversionError);
    EXPECT_FALSE(ran);
}

}  // namespace
