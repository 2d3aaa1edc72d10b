// The optimiser: the box search finds the minimum of made-up objectives whose minimum is
// known, never takes an infeasible candidate, keeps to its budget and keeps the best so far
// when stopped; on engines the optimum is no worse than the start, its figures are those of
// single runs of the optimised engine, and the thread count changes no bit of it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "calc/ResultChecks.h"
#include "sweep/Envelope.h"
#include "sweep/Optimise.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SweepOptions.h"
#include "tests/support/TestNaming.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Bits;
using testsupport::SweepOptions;

const fs::path& kDataDir = testsupport::kSampleDataDir;

// A sum of squares about `minimum`, scaled in each dimension, plus a ripple small enough to
// keep the minimum where it is: every candidate feasible.
TBatchObjective Bowl(std::vector<double> minimum, std::vector<double> scale, int* calls = nullptr) {
    return [minimum, scale, calls](const std::vector<std::vector<double>>& batch) {
        std::vector<TBoxValue> values;
        for (const std::vector<double>& x : batch) {
            double sum = 0;
            for (std::size_t d = 0; d < x.size(); ++d) {
                const double t = (x[d] - minimum[d]) / scale[d];
                sum += t * t;
            }
            values.push_back({TBoxValue::Feasible, sum});
            if (calls != nullptr)
                ++*calls;
        }
        return values;
    };
}

struct BowlCase {
    std::string name;
    TLocalMethod method;
    std::vector<double> low, high, minimum;
    friend void PrintTo(const BowlCase& c, std::ostream* os) { *os << c.name; }
};

class BoxSearchBowl : public ::testing::TestWithParam<BowlCase> {};

TEST_P(BoxSearchBowl, FindsTheKnownMinimumWithinItsBudget) {
    const BowlCase& c = GetParam();
    TBoxSearch search;
    search.Low = c.low;
    search.High = c.high;
    search.Method = c.method;
    search.MaxEvaluations = 300;
    std::vector<double> scale;
    for (std::size_t d = 0; d < c.low.size(); ++d) scale.push_back(c.high[d] - c.low[d]);
    int calls = 0, told = 0, lastTold = 0;
    const TBoxResult result =
        SearchBox(search, Bowl(c.minimum, scale, &calls), [&](int done, int most, double) {
            ++told;
            lastTold = done;
            EXPECT_EQ(most, 300);
        });
    ASSERT_EQ(result.Best.size(), c.minimum.size());
    for (std::size_t d = 0; d < c.minimum.size(); ++d)
        EXPECT_NEAR(result.Best[d], c.minimum[d], 2e-3 * scale[d]) << d;
    EXPECT_LT(result.Value, 1e-5);
    EXPECT_EQ(result.Evaluations, calls);
    EXPECT_EQ(told, calls);
    EXPECT_EQ(lastTold, calls);
    EXPECT_LE(calls, 300);
    EXPECT_EQ(result.Stop, TOptimiseStop::Converged);
}

INSTANTIATE_TEST_SUITE_P(
    Objectives, BoxSearchBowl,
    ::testing::Values(
        BowlCase{"SbplxOneField", TLocalMethod::Sbplx, {1.0}, {2.0}, {1.37}},
        BowlCase{"SbplxTwoFieldsUnlikeSizes", TLocalMethod::Sbplx, {1.0, 0.0}, {2.0, 0.35}, {1.6, 0.05}},
        BowlCase{"BobyqaTwoFieldsUnlikeSizes", TLocalMethod::Bobyqa, {1.0, 0.0}, {2.0, 0.35}, {1.6, 0.05}},
        // The minimum on a bound: the search must reach the face of the box.
        BowlCase{"SbplxMinimumOnABound", TLocalMethod::Sbplx, {0.0, 0.0}, {1.0, 1.0}, {1.0, 0.3}},
        BowlCase{"BobyqaFourFields", TLocalMethod::Bobyqa, {0, 0, 0, 0}, {1, 2, 3, 4}, {0.2, 1.5, 0.7, 3.1}}),
    testsupport::CaseName());

// f = x + y, infeasible where x < 0.5: the unconstrained minimum and everything near it is
// refused, so the best is on the edge of the feasible region and was itself feasible.
TEST(BoxSearch, InfeasibleCandidatesNeverWin) {
    std::set<std::vector<double>> refused;
    const TBatchObjective objective = [&refused](const std::vector<std::vector<double>>& batch) {
        std::vector<TBoxValue> values;
        for (const std::vector<double>& x : batch) {
            if (x[0] < 0.5) {
                refused.insert(x);
                values.push_back({TBoxValue::Infeasible, -1000});
            } else {
                values.push_back({TBoxValue::Feasible, x[0] + x[1]});
            }
        }
        return values;
    };
    for (const TLocalMethod method : {TLocalMethod::Sbplx, TLocalMethod::Bobyqa}) {
        TBoxSearch search;
        search.Low = {0, 0};
        search.High = {1, 1};
        search.Method = method;
        search.MaxEvaluations = 200;
        refused.clear();
        double lowestTold = HUGE_VAL;
        const TBoxResult result = SearchBox(search, objective, [&](int, int, double best) {
            if (std::isfinite(best))
                lowestTold = std::min(lowestTold, best);
        });
        SCOPED_TRACE(LocalMethodName(method));
        EXPECT_FALSE(refused.empty());
        ASSERT_EQ(result.Best.size(), 2u);
        EXPECT_EQ(refused.count(result.Best), 0u);
        EXPECT_GE(result.Best[0], 0.5);
        EXPECT_NEAR(result.Value, 0.5, 1e-3);
        EXPECT_GE(lowestTold, 0.5);
    }
    // Nothing feasible: the sample goes on looking until the budget is spent, and there is no best.
    TBoxSearch search;
    search.Low = {0, 0};
    search.High = {0.4, 1};
    search.MaxEvaluations = 50;
    const TBoxResult none = SearchBox(search, objective);
    EXPECT_TRUE(none.Best.empty());
    EXPECT_EQ(none.Evaluations, 50);
    EXPECT_EQ(none.Stop, TOptimiseStop::MaxEvaluations);
}

// The budget ends the search, a stop request keeps the best of what was calculated, and
// how many candidates are calculated at once changes nothing.
TEST(BoxSearch, BudgetStopAndBatchesAreHonoured) {
    TBoxSearch search;
    search.Low = {-1, -1, -1};
    search.High = {1, 1, 1};
    search.MaxEvaluations = 25;
    int calls = 0;
    const TBoxResult budget = SearchBox(search, Bowl({0.1, 0.2, 0.3}, {1, 1, 1}, &calls));
    EXPECT_EQ(budget.Stop, TOptimiseStop::MaxEvaluations);
    EXPECT_EQ(budget.Evaluations, 25);
    EXPECT_EQ(calls, 25);

    search.MaxEvaluations = 200;
    std::stop_source stop;
    std::vector<double> seen;
    const TBoxResult stopped = SearchBox(
        search, Bowl({0.1, 0.2, 0.3}, {1, 1, 1}),
        [&](int done, int, double best) {
            seen.push_back(best);
            if (done == 40)
                stop.request_stop();
        },
        stop.get_token());
    EXPECT_EQ(stopped.Stop, TOptimiseStop::Stopped);
    EXPECT_EQ(stopped.Evaluations, 40);
    ASSERT_EQ(stopped.Best.size(), 3u);
    EXPECT_EQ(stopped.Value, seen.back());
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);

    const TBoxResult whole = SearchBox(search, Bowl({0.1, 0.2, 0.3}, {1, 1, 1}));
    search.BatchSize = 1;
    const TBoxResult single = SearchBox(search, Bowl({0.1, 0.2, 0.3}, {1, 1, 1}));
    EXPECT_EQ(whole.Evaluations, single.Evaluations);
    EXPECT_EQ(Bits(whole.Value), Bits(single.Value));
    for (std::size_t d = 0; d < 3; ++d) EXPECT_EQ(Bits(whole.Best[d]), Bits(single.Best[d]));
}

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
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOptimisePlan plan;
        plan.Engine = c.engine;
        plan.Vary = c.vary;
        plan.Duty = c.duty;
        const std::vector<std::string> problems = OptimisePlanProblems(plan, c.units);
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_FALSE(problems.empty());
            EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << problems.front();
            TSweepOptions options = SweepOptions(1);
            options.Units = c.units;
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
    int told = 0;
    const TOptimiseResult two = RunOptimise(plan, SweepOptions(2), [&told](int, int, double) { ++told; });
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
            optimised, {duty.Duty.Speed, duty.Point.CutoffPercent, plan.TcoverC, plan.Cb}, SweepOptions(1));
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

    const TOptimiseResult one = RunOptimise(plan, SweepOptions(1));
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
                                                      10},
                                           EngineCase{"PacificSteamForPower",
                                                      testsupport::TestPacific(),
                                                      TOptimiseObjective::SteamForPower,
                                                      {{Field("lap_in"), 0.9, 1.3}},
                                                      {{40, 800, 1}, {60, 1000, 1}},
                                                      8}),
                         testsupport::CaseName());

// The long-lap condensing engine run fast at short cut-offs gives figures no engine can
// deliver (steam pushed back into the chest, efficiencies far above 40 %), whose steam
// rates would be the lowest of all: shorter laps at 450 rpm and every lap near its own at
// 650 rpm. Such candidates are told why and never chosen.
TEST(Optimise, InfeasibleCandidatesAreToldAndNeverChosen) {
    TOptimisePlan plan;
    plan.Engine = testsupport::LongLapCondensingEngine();
    plan.Vary = {{Field("lap_in"), 1.0, 2.0}};
    plan.Duty = {{450, 12, 1}};
    plan.TcoverC = 150;
    plan.MaxEvaluations = 16;
    const TOptimiseResult edge = RunOptimise(plan, SweepOptions(2));
    ASSERT_TRUE(edge.Start.Feasible) << edge.Start.Problem;
    ASSERT_TRUE(edge.Found);
    EXPECT_LE(edge.Best.Objective, edge.Start.Objective);
    const TPointResult single =
        RunPoint(OptimisedEngine(plan, edge.Best.Values), {450, 12, plan.TcoverC, plan.Cb}, SweepOptions(1));
    ASSERT_EQ(single.Status, TPointStatus::Ok);
    EXPECT_GT(PointValue(single, "Stcons"), 0);
    EXPECT_LE(PointValue(single, "Effy"), kMaxMeaningfulEfficiency);
    EXPECT_EQ(Bits(PointValue(single, "SteamRate")), Bits(edge.Best.Objective));

    plan.Vary = {{Field("lap_in"), 1.6, 1.8}};
    plan.Duty = {{650, 12, 1}};
    plan.MaxEvaluations = 6;
    const TOptimiseResult none = RunOptimise(plan, SweepOptions(2));
    EXPECT_FALSE(none.Start.Feasible);
    EXPECT_EQ(none.Start.Problem.rfind("duty point 1 (650, 12 %): Steam consumption is ", 0), 0u)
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

}  // namespace
