// The engine's valve gear rides with the plans of the workers: each point of a map and of a
// study is the single calculation of its engine with that gear, and a plan without one
// calculates the harmonic law as before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/EngineFields.h"
#include "library/GearFields.h"
#include "present/PlanTexts.h"
#include "present/ReportRun.h"
#include "sweep/Optimise.h"
#include "sweep/Study.h"
#include "sweep/Sweep.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SampleGears.h"
#include "tests/support/SweepOptions.h"

namespace {

using testsupport::SweepOptions;

constexpr double kSpeed = 45, kCutoff = 25, kTcover = 150;

const TGearField* GearFieldOf(const char* key) {
    TUnitSystem units = TUnitSystem::Imperial;
    return FindGearFieldInUnits(key, units);
}

// The figures of one point, bit for bit.
std::vector<double> Figures(const TPointResult& point) {
    EXPECT_EQ(point.Status, TPointStatus::Ok) << point.Message;
    return point.Values;
}

struct PlanCase {
    std::string name;
    // The plan's one point with the gear given, calculated on the workers.
    std::function<TPointResult(const INDATA& engine, const TGearRecord& gear)> run;
    friend void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }
};

class GearPlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(GearPlans, EachPointIsTheSingleCalculationWithTheEnginesGear) {
    const INDATA engine = testsupport::TwoCylinderLoco();
    const TOperatingPoint at{kSpeed, kCutoff, kTcover, 0.9};
    const TSweepOptions options = SweepOptions(1);
    const TGearRecord walschaerts = testsupport::WalschaertsForTwoCylinderLoco();
    ASSERT_NE(Figures(RunPoint(engine, at, options, {}, nullptr, &walschaerts)), Figures(RunPoint(engine, at, options)));
    for (const TGearRecord& gear : {TGearRecord{}, walschaerts}) {
        SCOPED_TRACE(IsLinkMotion(gear) ? "walschaerts" : "harmonic");
        const TPointResult point = GetParam().run(engine, gear);
        // The single calculation at the point's own cut-off, which a search finds.
        const TOperatingPoint single{kSpeed, point.CutoffPercent, kTcover, 0.9};
        EXPECT_EQ(Figures(point), Figures(RunPoint(engine, single, options, {}, nullptr, &gear)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Workers, GearPlans,
    ::testing::Values(PlanCase{"Sweep",
                               [](const INDATA& engine, const TGearRecord& gear) {
                                   TSweepPlan plan;
                                   plan.Engine = engine;
                                   plan.Gear = gear;
                                   plan.Speeds = {kSpeed};
                                   plan.CutoffPercent = {kCutoff};
                                   plan.TcoverC = kTcover;
                                   return RunSweep(plan, SweepOptions(1)).front();
                               }},
                      PlanCase{"Study",
                               [](const INDATA& engine, const TGearRecord& gear) {
                                   TStudyPlan plan;
                                   plan.Engine = engine;
                                   plan.Gear = gear;
                                   plan.Field = FindEngineField("lap_in");
                                   plan.Values = {engine.Lap};
                                   plan.Speeds = {kSpeed};
                                   plan.CutoffPercent = {kCutoff};
                                   plan.TcoverC = kTcover;
                                   return RunStudy(plan, SweepOptions(1)).front();
                               }},
                      PlanCase{"ReportPoint",
                               [](const INDATA& engine, const TGearRecord& gear) {
                                   TReportPlan plan;
                                   plan.Engine = engine;
                                   plan.Gear = gear;
                                   plan.Points = {{kSpeed, kCutoff, kTcover, 0.9}};
                                   plan.TcoverC = kTcover;
                                   TReportInput input;
                                   CalculateReport(plan, SweepOptions(1), input);
                                   return input.Points.front();
                               }}),
    [](const ::testing::TestParamInfo<PlanCase>& param) { return param.param.name; });

// A study of a dimension of the gear calculates each value's gear on the engine as stored,
// and says why it cannot vary a dimension the gear does not read.
TEST(GearStudy, EachValueIsTheEngineWithItsGearSoDimensioned) {
    TStudyPlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    plan.Gear = testsupport::WalschaertsForTwoCylinderLoco();
    plan.GearField = GearFieldOf("gear_radius_rod_in");
    ASSERT_NE(plan.GearField, nullptr);
    plan.Values = {48, 50, 52};
    plan.Speeds = {kSpeed};
    plan.CutoffPercent = {kCutoff};
    plan.TcoverC = kTcover;
    EXPECT_EQ(StudyFieldKey(plan, TUnitSystem::Metric), "gear_radius_rod_mm");
    EXPECT_EQ(plan.FieldQuantity(), TQuantity::Length);
    const std::vector<TPointResult> points = RunStudy(plan, SweepOptions(2));
    ASSERT_EQ(points.size(), 3u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        TGearRecord gear = plan.Gear;
        gear.RadiusRodIn = plan.Values[i];
        const TOperatingPoint at{kSpeed, kCutoff, kTcover, 0.9};
        EXPECT_EQ(Figures(points[i]), Figures(RunPoint(plan.Engine, at, SweepOptions(1), {}, nullptr, &gear)))
            << plan.Values[i];
    }
    EXPECT_NE(Figures(points[0]), Figures(points[2]));

    EXPECT_EQ(StudyGearFieldProblem(plan.Gear, *plan.GearField), "");
    EXPECT_EQ(StudyGearFieldProblem(TGearRecord{}, *plan.GearField),
              "gear_radius_rod_in: the engine's valve gear is the harmonic law, which has no dimensions");
    EXPECT_EQ(StudyGearFieldProblem(plan.Gear, *GearFieldOf("gear_lifting_arm_in"), TUnitSystem::Metric),
              "gear_lifting_arm_mm is not read by a walschaerts gear: every value would give the same figures");
}

// The optimiser bounds a dimension of the gear beside a field of the engine: it starts from
// the gear as stored, and every candidate's duty point is the single calculation of the
// engine and gear it names.
TEST(GearOptimise, CandidatesAreTheEngineWithTheirGearSoDimensioned) {
    TOptimisePlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    plan.Gear = testsupport::WalschaertsForTwoCylinderLoco();
    plan.Vary = {{FindEngineField("lex_in"), 0, 0.25}, {nullptr, 46, 54, GearFieldOf("gear_radius_rod_in")}};
    plan.Duty = {{kSpeed, kCutoff}};
    plan.TcoverC = kTcover;
    plan.MaxEvaluations = 6;
    EXPECT_EQ(OptimiseBoundKey(plan.Vary[1], TUnitSystem::Metric), "gear_radius_rod_mm");
    ASSERT_TRUE(OptimisePlanProblems(plan).empty()) << OptimisePlanProblems(plan).front();
    const TOptimiseResult result = RunOptimise(plan, SweepOptions(2));
    ASSERT_TRUE(result.Found);
    EXPECT_EQ(result.Start.Values, (std::vector<double>{plan.Engine.Lex, plan.Gear.RadiusRodIn}));
    for (const TCandidate* candidate : {&result.Start, &result.Best}) {
        const INDATA engine = OptimisedEngine(plan, candidate->Values);
        const TGearRecord gear = OptimisedGear(plan, candidate->Values);
        const double lex = engine.Lex;  // out of the packed record
        EXPECT_EQ(lex, candidate->Values[0]);
        EXPECT_EQ(gear.RadiusRodIn, candidate->Values[1]);
        const TOperatingPoint at{kSpeed, kCutoff, kTcover, 0.9};
        EXPECT_EQ(Figures(candidate->Duty.at(0).Point), Figures(RunPoint(engine, at, SweepOptions(1), {}, nullptr, &gear)));
    }

    TOptimisePlan harmonic = plan;
    harmonic.Gear = TGearRecord{};
    const std::vector<std::string> problems = OptimisePlanProblems(harmonic);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "gear_radius_rod_in: the engine's valve gear is the harmonic law, which has no dimensions");
    TOptimisePlan twice = plan;
    twice.Vary.push_back(twice.Vary[1]);
    EXPECT_EQ(OptimisePlanProblems(twice).back(), "gear_radius_rod_in: given twice");
}

}  // namespace
