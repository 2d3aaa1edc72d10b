// The optimiser on engines: the plan's problems are found before any point runs, the
// optimum is no worse than the start, its figures are those of single runs of the optimised
// engine, and the thread count changes no bit of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "calc/ResultChecks.h"
#include "present/OptimiseTexts.h"
#include "present/PlanTexts.h"
#include "sweep/Envelope.h"
#include "sweep/Optimise.h"
#include "tests/support/GoldenPoints.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SweepOptions.h"
#include "tests/support/TestNaming.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Bits;
using testsupport::SweepOptions;

const fs::path& kDataDir = testsupport::kSampleDataDir;

TEST(OptimisePlan, ProblemsAreFoundBeforeAnyPoint) {
    const INDATA loco = testsupport::TwoCylinderLoco();
    const INDATA mill = testsupport::MillEngine();
    const TEngineField* lap = FindEngineField("lap_in");
    const TEngineField* nc = FindEngineField("nc");
    const TEngineField* db = FindEngineField("db_in");
    struct Case {
        const char* name;
        INDATA engine;
        std::vector<TOptimiseBound> vary;
        std::vector<TDutyPoint> duty;
        std::string problem;  // the first, or empty
        TUnitSystem units = TUnitSystem::Imperial;
        double ratio = 0.95;  // the minimum power ratio
        TOptimiseObjective objective = TOptimiseObjective::SteamRate;
        TFieldName naming = {};
    };
    const TFieldName caption = [](const TEngineField& field) { return std::string(field.Caption) + " (mm)"; };
    const std::vector<TDutyPoint> good = {{40, 25, 1}};
    const Case cases[] = {
        {"Good", loco, {{lap, 1, 2}}, good, ""},
        {"LowNotBelowHigh",
         loco,
         {{lap, 2, 2}},
         good,
         "lap_in: the low bound, 2, must be below the high bound, 2"},
        {"NotANumber", loco, {{lap, NAN, 2}}, good, "lap_in: the bounds must be numbers"},
        {"WholeNumber", loco, {{nc, 1, 4}}, good, "nc is a whole number: it cannot be varied continuously"},
        {"UnusedByTheEngine", mill, {{db, 3, 5}}, good, "db_in is not used by a stationary engine"},
        {"Twice", loco, {{lap, 1, 2}, {lap, 1, 2}}, good, "lap_in: given twice"},
        // In metric the keys and the bounds are named in mm.
        {"LowNotBelowHighMetric",
         loco,
         {{lap, 1.125, 1}},
         good,
         "lap_mm: the low bound, 28.575, must be below the high bound, 25.4",
         TUnitSystem::Metric},
        {"UnusedByTheEngineMetric",
         mill,
         {{db, 3, 5}},
         good,
         "db_mm is not used by a stationary engine",
         TUnitSystem::Metric},
        {"TwiceMetric", loco, {{lap, 1, 2}, {lap, 1, 2}}, good, "lap_mm: given twice", TUnitSystem::Metric},
        {"NoField", loco, {}, good, "no field to vary"},
        {"NoDuty", loco, {{lap, 1, 2}}, {}, "no duty point"},
        {"ZeroWeight", loco, {{lap, 1, 2}}, {{40, 25, 0}}, "duty point 1: the weight must be above 0"},
        {"CutoffOver100",
         loco,
         {{lap, 1, 2}},
         {{40, 120, 1}},
         "duty point 1: the cut-off must be at most 100 %"},
        // A window names the fields by the captions it shows.
        {"LowNotBelowHighByCaption",
         loco,
         {{lap, 1.125, 1}},
         good,
         "Steam lap (mm): the low bound, 28.575, must be below the high bound, 25.4",
         TUnitSystem::Metric,
         0.95,
         TOptimiseObjective::SteamRate,
         caption},
        {"TwiceByCaption",
         loco,
         {{lap, 1, 2}, {lap, 1, 2}},
         good,
         "Steam lap (mm): given twice",
         TUnitSystem::Metric,
         0.95,
         TOptimiseObjective::SteamRate,
         caption},
        {"PowerRatioZero",
         loco,
         {{lap, 1, 2}},
         good,
         "the minimum power ratio, 0, must be above 0",
         TUnitSystem::Imperial,
         0},
        {"PowerRatioNegative",
         loco,
         {{lap, 1, 2}},
         good,
         "the minimum power ratio, -0.5, must be above 0",
         TUnitSystem::Imperial,
         -0.5},
        {"PowerRatioNotANumber",
         loco,
         {{lap, 1, 2}},
         good,
         "the minimum power ratio, nan, must be above 0",
         TUnitSystem::Imperial,
         NAN},
        // The duty fixes the power: the ratio is not read.
        {"PowerRatioUnreadForPower",
         loco,
         {{lap, 1, 2}},
         {{40, 800, 1}},
         "",
         TUnitSystem::Imperial,
         0,
         TOptimiseObjective::SteamForPower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOptimisePlan plan;
        plan.Engine = c.engine;
        plan.Vary = c.vary;
        plan.Duty = c.duty;
        plan.MinPowerRatio = c.ratio;
        plan.Objective = c.objective;
        const std::vector<std::string> problems = OptimisePlanProblems(plan, c.units, c.naming);
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_FALSE(problems.empty());
            EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << problems.front();
            if (c.naming)
                continue;  // RunOptimise names fields by their keys
            TSweepOptions options = SweepOptions(1);
            options.Texts = &NoticeTexts(c.units);
            try {
                RunOptimise(plan, options);
                ADD_FAILURE() << "the plan was not refused";
            } catch (const std::invalid_argument& e) {
                EXPECT_EQ(e.what(), problems.front());
            }
        }
    }
}

// On engines: the optimum is no worse than the start, each figure reported is that of a
// single run of the optimised engine at the point's cut-off, the objective is the weighted
// mean of the points' figures, and one thread gives the same bits as two.
struct EngineCase {
    std::string name;
    INDATA engine;
    TOptimiseObjective objective;
    std::vector<TOptimiseBound> vary;
    std::vector<TDutyPoint> duty;
    int maxEvaluations;
    // Passes until nothing moves (SettleTolerance), for an engine whose figures the passes
    // otherwise leave short of the converged cycle; 0: as every command has them.
    double settle = 0;
    friend void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.name; }
};

class OptimiseEngine : public ::testing::TestWithParam<EngineCase> {};

TEST_P(OptimiseEngine, OptimumBeatsTheStartAndEqualsSingleRuns) {
    const EngineCase& c = GetParam();
    TOptimisePlan plan;
    plan.Engine = c.engine;
    plan.Objective = c.objective;
    plan.Vary = c.vary;
    plan.Duty = c.duty;
    plan.TcoverC = 150;
    plan.MaxEvaluations = c.maxEvaluations;
    const auto options = [&c](unsigned threads) {
        TSweepOptions each = SweepOptions(threads);
        each.SettleTolerance = c.settle;
        return each;
    };
    int told = 0;
    const TOptimiseResult two = RunOptimise(plan, options(2), [&told](int, int, double) { ++told; });
    ASSERT_TRUE(two.Found) << two.Start.Problem;
    ASSERT_TRUE(two.Start.Feasible) << two.Start.Problem;
    EXPECT_LE(two.Best.Objective, two.Start.Objective);
    EXPECT_GE(two.ImprovementPercent(), 0);
    EXPECT_LE(two.Evaluations, c.maxEvaluations);
    EXPECT_EQ(told, two.Evaluations);
    for (std::size_t i = 0; i < plan.Vary.size(); ++i) {
        EXPECT_EQ(two.Start.Values[i], EngineFieldValue(c.engine, *plan.Vary[i].Field));
        EXPECT_GE(two.Best.Values[i], plan.Vary[i].Low);
        EXPECT_LE(two.Best.Values[i], plan.Vary[i].High);
    }

    const INDATA optimised = OptimisedEngine(plan, two.Best.Values);
    ASSERT_EQ(two.Best.Duty.size(), plan.Duty.size());
    double weighted = 0, weights = 0;
    for (const TDutyFigures& duty : two.Best.Duty) {
        ASSERT_TRUE(duty.Feasible) << duty.Problem;
        const TPointResult single = RunPoint(
            optimised, {duty.Duty.Speed, duty.Point.CutoffPercent, plan.TcoverC, plan.Cb}, options(1));
        ASSERT_EQ(single.Status, TPointStatus::Ok);
        ASSERT_EQ(single.Values.size(), duty.Point.Values.size());
        for (std::size_t k = 0; k < single.Values.size(); ++k)
            EXPECT_EQ(Bits(single.Values[k]), Bits(duty.Point.Values[k])) << k;
        if (c.objective == TOptimiseObjective::SteamRate) {
            EXPECT_EQ(duty.Point.CutoffPercent, duty.Duty.Target);
            EXPECT_EQ(Bits(duty.Value), Bits(PointValue(single, "SteamRate")));
        } else {
            EXPECT_NEAR(PointValue(single, "Ihp"), duty.Duty.Target, kEnvelopeTolerance * duty.Duty.Target);
            EXPECT_EQ(Bits(duty.Value), Bits(PointValue(single, "Stcons")));
        }
        weighted += duty.Duty.Weight * duty.Value;
        weights += duty.Duty.Weight;
    }
    EXPECT_EQ(Bits(two.Best.Objective), Bits(weighted / weights));

    const TOptimiseResult one = RunOptimise(plan, options(1));
    EXPECT_EQ(one.Evaluations, two.Evaluations);
    EXPECT_EQ(one.Stop, two.Stop);
    EXPECT_EQ(Bits(one.Best.Objective), Bits(two.Best.Objective));
    for (std::size_t i = 0; i < plan.Vary.size(); ++i)
        EXPECT_EQ(Bits(one.Best.Values[i]), Bits(two.Best.Values[i]));
}

const TEngineField* Field(const char* key) {
    return FindEngineField(key);
}

INSTANTIATE_TEST_SUITE_P(Engines, OptimiseEngine,
                         ::testing::Values(EngineCase{"LocoSteamRateLapLead",
                                                      testsupport::TwoCylinderLoco(),
                                                      TOptimiseObjective::SteamRate,
                                                      {{Field("lap_in"), 1.0, 2.0},
                                                       {Field("lead_in"), 0.0, 0.35}},
                                                      {{30, 35, 1}, {50, 25, 2}},
                                                      14},
                                           // The start outside the bounds is calculated all the same.
                                           EngineCase{"MillSteamRateStartOutside",
                                                      testsupport::MillEngine(),
                                                      TOptimiseObjective::SteamRate,
                                                      {{Field("pw_in"), 1.5, 2.0}},
                                                      {{120, 25, 1}},
                                                      10,
                                                      1e-6},
                                           EngineCase{"PacificSteamForPower",
                                                      testsupport::TestPacific(),
                                                      TOptimiseObjective::SteamForPower,
                                                      {{Field("lap_in"), 0.9, 1.3}},
                                                      {{40, 800, 1}, {60, 1000, 1}},
                                                      8}),
                         testsupport::CaseName());

// The long-lap condensing engine run fast at a short cut-off: with shorter laps its cylinders
// absorb power, figures no engine can deliver, whose steam rates would be the lowest of all.
// Such candidates are told why and never chosen, whatever the power they may keep. The
// passes run until nothing moves, so that no figure is short of the converged cycle.
TEST(Optimise, InfeasibleCandidatesAreToldAndNeverChosen) {
    TSweepOptions options = SweepOptions(2);
    options.SettleTolerance = 1e-6;
    TOptimisePlan plan;
    plan.Engine = testsupport::LongLapCondensingEngine();
    plan.Vary = {{Field("lap_in"), 1.0, 2.0}};
    plan.Duty = {{650, 12, 1}};
    plan.TcoverC = 150;
    plan.MaxEvaluations = 16;
    plan.MinPowerRatio = 1e-9;
    const TOptimiseResult edge = RunOptimise(plan, options);
    ASSERT_TRUE(edge.Start.Feasible) << edge.Start.Problem;
    ASSERT_TRUE(edge.Found);
    EXPECT_LE(edge.Best.Objective, edge.Start.Objective);
    const TPointResult single =
        RunPoint(OptimisedEngine(plan, edge.Best.Values), {650, 12, plan.TcoverC, plan.Cb}, options);
    ASSERT_EQ(single.Status, TPointStatus::Ok);
    EXPECT_GT(PointValue(single, "Ihp"), 0);
    EXPECT_GT(PointValue(single, "Stcons"), 0);
    EXPECT_LE(PointValue(single, "Effy"), kMaxMeaningfulEfficiency);
    EXPECT_EQ(Bits(PointValue(single, "SteamRate")), Bits(edge.Best.Objective));

    plan.Vary = {{Field("lap_in"), 1.0, 1.2}};
    SetEngineField(plan.Engine, *Field("lap_in"), 1.1);
    plan.MaxEvaluations = 6;
    const TOptimiseResult none = RunOptimise(plan, options);
    EXPECT_FALSE(none.Start.Feasible);
    EXPECT_EQ(none.Start.Problem.rfind("duty point 1 (650, 12 %): Indicated horsepower is -", 0), 0u)
        << none.Start.Problem;
    EXPECT_FALSE(none.Found);
    EXPECT_TRUE(std::isnan(none.ImprovementPercent()));

    // A power above what the longest cut-off gives: every candidate infeasible, told why.
    TOptimisePlan power;
    power.Engine = testsupport::TwoCylinderLoco();
    power.Objective = TOptimiseObjective::SteamForPower;
    power.Vary = {{Field("lap_in"), 1.0, 1.2}};
    power.Duty = {{40, 50000, 1}};
    power.TcoverC = 150;
    power.MaxEvaluations = 3;
    const TOptimiseResult beyond = RunOptimise(power, SweepOptions(2));
    EXPECT_FALSE(beyond.Found);
    EXPECT_NE(beyond.Start.Problem.find("even the longest cut-off"), std::string::npos)
        << beyond.Start.Problem;
}

// A stop request from the progress callback (as the window's Stop gives one) ends the search
// with the best so far, whose figures are whole.
TEST(Optimise, StopKeepsTheBestSoFar) {
    TOptimisePlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    plan.Vary = {{Field("lap_in"), 1.0, 2.0}, {Field("lead_in"), 0.0, 0.35}};
    plan.Duty = {{30, 35, 1}, {50, 25, 2}};
    plan.TcoverC = 150;
    plan.MaxEvaluations = 100;
    std::stop_source stop;
    double lastBest = NAN;
    int told = 0;
    const TOptimiseResult result = RunOptimise(
        plan, SweepOptions(2),
        [&](int evaluations, int most, double best) {
            EXPECT_EQ(most, 100);
            told = evaluations;
            lastBest = best;
            if (evaluations == 20)  // in the sample: the rest of its batch is kept, nothing after
                stop.request_stop();
        },
        stop.get_token());
    EXPECT_EQ(result.Stop, TOptimiseStop::Stopped);
    EXPECT_EQ(result.Evaluations, told);
    EXPECT_LT(result.Evaluations, 100);
    ASSERT_TRUE(result.Found);
    EXPECT_EQ(Bits(result.Best.Objective), Bits(lastBest));
    EXPECT_LE(result.Best.Objective, result.Start.Objective);
    for (const TDutyFigures& duty : result.Best.Duty) EXPECT_EQ(duty.Point.Status, TPointStatus::Ok);
}

// ---- the power a steam-rate candidate keeps, and figures short of the converged cycle ----

TOptimisePlan BlackFiveLapLead(double ratio, int evaluations) {
    TOptimisePlan plan;
    plan.Engine = testsupport::SampleEngine(STEAMCARD_SOURCE_DIR, "LMS Black Five 4-6-0");
    plan.Vary = {{Field("lap_in"), 1.0, 2.0}, {Field("lead_in"), 0.0, 0.35}};
    plan.Duty = {{30, 35, 1}, {50, 25, 2}};
    plan.TcoverC = 150;
    plan.MaxEvaluations = evaluations;
    plan.MinPowerRatio = ratio;
    return plan;
}

// Without a bound the least steam rate gives up power at a duty point; bounded at the
// start's power it keeps it at every point, and the change reported is optimum less start.
TEST(Optimise, PowerBelowTheRatioOfTheStartsIsInfeasible) {
    const TOptimiseResult free = RunOptimise(BlackFiveLapLead(1e-9, 20), SweepOptions(2));
    ASSERT_TRUE(free.Found);
    double weakest = HUGE_VAL;
    for (std::size_t d = 0; d < free.Best.Duty.size(); ++d)
        weakest = std::min(weakest, DutyPowerChange(free, d, TUnitSystem::Imperial).Ratio);
    ASSERT_LT(weakest, 1) << "the plan must trade power for steam rate";

    for (const double ratio : {1.0, 0.99}) {
        SCOPED_TRACE(ratio);
        const TOptimiseResult kept = RunOptimise(BlackFiveLapLead(ratio, 20), SweepOptions(2));
        ASSERT_TRUE(kept.Found);
        ASSERT_TRUE(kept.Start.Feasible) << kept.Start.Problem;
        for (std::size_t d = 0; d < kept.Best.Duty.size(); ++d) {
            const double start = PointValue(kept.Start.Duty[d].Point, "Ihp");
            const double best = PointValue(kept.Best.Duty[d].Point, "Ihp");
            EXPECT_GE(best, ratio * start) << d;
            for (const TUnitSystem units : {TUnitSystem::Imperial, TUnitSystem::Metric}) {
                const TPowerChange change = DutyPowerChange(kept, d, units);
                EXPECT_EQ(change.Change, FromImperial(best - start, TQuantity::Power, units));
                EXPECT_EQ(change.Ratio, best / start);
            }
        }
    }

    // Above 1 even the start is too weak: nothing is feasible, and the start is told why.
    const TOptimiseResult none = RunOptimise(BlackFiveLapLead(1.5, 4), SweepOptions(2));
    EXPECT_FALSE(none.Found);
    EXPECT_FALSE(none.Start.Feasible);
    const std::string power = std::to_string(static_cast<int>(PointValue(none.Start.Duty[0].Point, "Ihp")));
    EXPECT_EQ(none.Start.Problem.rfind("duty point 1 (30, 35 %): the power, " + power, 0), 0u)
        << none.Start.Problem;
    EXPECT_NE(none.Start.Problem.find("is 100 % of the start's, " + power), std::string::npos)
        << none.Start.Problem;
    EXPECT_NE(none.Start.Problem.find("less than the 150 % allowed"), std::string::npos)
        << none.Start.Problem;
}

struct UnsettledCase {
    std::string name;
    TOptimiseObjective objective;
    TDutyPoint duty;
    std::string label;  // how the candidate's problem names the point
    friend void PrintTo(const UnsettledCase& c, std::ostream* os) { *os << c.name; }
};

class OptimiseUnsettled : public ::testing::TestWithParam<UnsettledCase> {};

// Passes stopped at the second, before the cylinders settle, give figures that carry the
// convergence warning: every candidate so calculated is infeasible with that warning, where
// the same plan calculated to the end finds a feasible start.
TEST_P(OptimiseUnsettled, WarnedDutyPointsAreInfeasible) {
    const UnsettledCase& c = GetParam();
    TOptimisePlan plan;
    plan.Engine = testsupport::TwoCylinderLoco();
    plan.Objective = c.objective;
    plan.Vary = {{Field("lap_in"), 1.0, 1.2}};
    plan.Duty = {c.duty};
    plan.TcoverC = 150;
    plan.MaxEvaluations = 4;
    const TOptimiseResult settled = RunOptimise(plan, SweepOptions(2));
    ASSERT_TRUE(settled.Start.Feasible) << settled.Start.Problem;
    EXPECT_FALSE(settled.Start.Duty[0].Point.Unsettled.has_value());

    TSweepOptions early = SweepOptions(2);
    early.SettleTolerance = 1e300;
    const TOptimiseResult unsettled = RunOptimise(plan, early);
    const TPointResult& point = unsettled.Start.Duty[0].Point;
    ASSERT_EQ(point.Status, TPointStatus::Ok);
    EXPECT_EQ(point.Passes, 2);
    ASSERT_TRUE(point.Unsettled.has_value()) << "two passes must leave the cylinders unsettled";
    EXPECT_EQ(point.Unsettled->rfind("The cylinders had not settled when the passes stopped (2 passes)", 0),
              0u)
        << *point.Unsettled;
    EXPECT_NE(std::find(point.Warnings.begin(), point.Warnings.end(), *point.Unsettled),
              point.Warnings.end());
    EXPECT_FALSE(unsettled.Start.Feasible);
    EXPECT_EQ(unsettled.Start.Problem, c.label + ": " + *point.Unsettled);
    if (unsettled.Found) {
        for (const TDutyFigures& duty : unsettled.Best.Duty) EXPECT_FALSE(duty.Point.Unsettled.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Objectives, OptimiseUnsettled,
    ::testing::Values(
        UnsettledCase{"SteamRate", TOptimiseObjective::SteamRate, {40, 25, 1}, "duty point 1 (40, 25 %)"},
        UnsettledCase{
            "SteamForPower", TOptimiseObjective::SteamForPower, {40, 800, 1}, "duty point 1 (40, 800 hp)"}),
    testsupport::CaseName());

}  // namespace
