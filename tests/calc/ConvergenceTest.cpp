// The estimate of how far a calculation's figures are from converged: on sequences whose
// limit is known, and on operating points against the same calculation run on until
// nothing it carries from pass to pass moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/Convergence.h"
#include "calc/PCalcUnit.h"
#include "tests/support/GoldenPoints.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"

namespace fs = std::filesystem;

namespace {

// Passes whose figures run f(k) = limit + step * ratio^k, k = 1..count; the last one
// taken back as a check pass when `checked`.
TPassHistory Sequence(int count, double limit, double step, double ratio, bool checked) {
    TPassHistory history;
    for (int k = 1; k <= count; ++k) {
        const double f = limit + step * std::pow(ratio, k);
        TPassFigures pass;
        pass.MepRatio = f;
        pass.StmRatio = limit;
        if (checked && k == count)
            history.Check = pass;
        else
            history.Record(pass);
    }
    return history;
}

struct SequenceCase {
    const char* name;
    int count;
    double ratio;
    bool checked;
};

class ConvergenceSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// A geometric tail is estimated exactly up to the rate the estimate assumes; an
// alternating one by its last step, which bounds what remains.
TEST_P(ConvergenceSequenceTest, EstimateBracketsTheKnownDistance) {
    const SequenceCase& c = GetParam();
    const double limit = 0.25, step = 0.05;
    const TConvergenceEstimate estimate =
        EstimateConvergence(Sequence(c.count, limit, step, c.ratio, c.checked));
    ASSERT_TRUE(estimate.Known);
    const int standing = c.checked ? c.count - 1 : c.count;
    const double f = limit + step * std::pow(c.ratio, standing);
    const double truth = 100 * std::fabs(f - limit) / f;
    const double lastStep =
        100 * std::fabs(step * (std::pow(c.ratio, c.count) - std::pow(c.ratio, c.count - 1))) / f;
    EXPECT_GE(estimate.WorkPercent, truth * (1 - 1e-9));
    EXPECT_LE(estimate.WorkPercent, std::max(truth, lastStep) * (1 + 1e-9));
    EXPECT_EQ(estimate.SteamPercent, 0);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ConvergenceSequenceTest,
                         ::testing::Values(SequenceCase{"FastAfterFourPasses", 4, 0.2, false},
                                           SequenceCase{"HalvingAfterFivePasses", 5, 0.5, false},
                                           SequenceCase{"CreepAfterSixPasses", 6, 0.8, false},
                                           SequenceCase{"AlternatingAfterFivePasses", 5, -0.6, false},
                                           SequenceCase{"HalvingCheckedAtPassTwo", 3, 0.5, true},
                                           SequenceCase{"CreepCheckedAtPassTwo", 3, 0.8, true}),
                         [](const ::testing::TestParamInfo<SequenceCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(ConvergenceSequenceTest, OnePassTellsNothing) {
    EXPECT_FALSE(EstimateConvergence(Sequence(1, 0.25, 0.05, 0.5, false)).Known);
}

// ---- a film that builds up as a power of the passes run ----

// Passes from dry whose films grow as the square root of the pass number and whose figures
// creep towards their limit as its inverse: the way a cylinder's water film builds up.
// `respell` may change a pass, numbered from 1, before it is recorded.
template <class Respell>
TPassHistory BuildingUp(int count, double filmScale, double figureStep, Respell respell) {
    TPassHistory history;
    for (int k = 1; k <= count; ++k) {
        TPassFigures pass;
        pass.FilmFront = pass.FilmBack = filmScale * std::sqrt(k);
        pass.MepRatio = 0.3 + figureStep / std::sqrt(k);
        pass.StmRatio = 0.2 - figureStep / std::sqrt(k);
        respell(k, pass);
        history.Record(pass);
    }
    return history;
}

TPassHistory BuildingUp(int count, double filmScale, double figureStep) {
    return BuildingUp(count, filmScale, figureStep, [](int, TPassFigures&) {});
}

TEST(CreepTest, FilmBuildingUpAsAPowerIsProjectedOverTheNextPasses) {
    const int count = 10;
    const double step = 0.01;
    const TConvergenceEstimate creep = EstimateCreep(BuildingUp(count, 1e-5, step), count);
    ASSERT_TRUE(creep.Known);
    // The rate is read from the last two steps, so the projection is close, not exact.
    const double move = step * (1 / std::sqrt(count) - 1 / std::sqrt(count + kCreepPasses));
    const double work = 100 * move / (0.3 + step / std::sqrt(count));
    const double steam = 100 * move / (0.2 - step / std::sqrt(count));
    EXPECT_NEAR(creep.WorkPercent, work, 0.05 * work);
    EXPECT_NEAR(creep.SteamPercent, steam, 0.05 * steam);
}

TEST(CreepTest, NoCreepWithoutAFilmStillBuildingUpOnBothSides) {
    const int count = 10;
    // The back side's film falls over the last passes.
    const TPassHistory falling =
        BuildingUp(count, 1e-5, 0.01, [](int k, TPassFigures& pass) { pass.FilmBack = 1e-5 * (20 - k); });
    // Both films grow by a few millionths of themselves, ever more slowly.
    const TPassHistory settled = BuildingUp(count, 1e-5, 0.01, [](int k, TPassFigures& pass) {
        pass.FilmFront = pass.FilmBack = 1e-5 * (1 + 1e-6 * (1 - std::pow(0.5, k)));
    });
    const struct {
        const char* name;
        TPassHistory history;
        int passes;
    } cases[] = {{"FilmFallingOnOneSide", falling, count},
                 {"FilmAllButSettled", settled, count},
                 {"TwoPassesTellNoRate", BuildingUp(2, 1e-5, 0.01), 2}};
    for (const auto& c : cases) EXPECT_FALSE(EstimateCreep(c.history, c.passes).Known) << c.name;
    // Unchanged, the same passes creep.
    EXPECT_TRUE(EstimateCreep(BuildingUp(count, 1e-5, 0.01), count).Known);
}

// ---- operating points against the settled cycle ----

struct Figures {
    double Ihp = 0, Stcons = 0;
    int Passes = 0;
    std::optional<std::string> Warning;
    TConvergenceEstimate Estimate;
};

// A calculation stopped by the rule of the passes, or run to `fixedPasses` passes, or on
// until nothing it carries moves by `settle` of itself.
Figures Calculate(const INDATA& engine, double speed, double cutoff, double tcover, double settle,
                  int maxPasses = 100, int fixedPasses = 0) {
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.SettleTolerance = settle;
    calc.MaxPasses = settle > 0 ? 1000 : maxPasses;
    calc.FixedPasses = fixedPasses;
    calc.RunCalculation(engine, speed, cutoff, tcover, 0.9);
    EXPECT_EQ(slots.Text(TSlot::Lbi), std::to_string(calc.Passes));
    return {calc.Ihp, calc.Stcons, calc.Passes, ConvergenceWarning(calc), EstimateConvergence(calc.History)};
}

double PercentOff(const Figures& figures, const Figures& reference) {
    return std::max(100 * std::fabs(figures.Ihp - reference.Ihp) / std::fabs(reference.Ihp),
                    100 * std::fabs(figures.Stcons - reference.Stcons) / std::fabs(reference.Stcons));
}

const std::string kNotSettled = "The cylinders had not settled when the passes stopped";

struct PointCase {
    const char* name;
    const char* engine;  // a sample engine, or "" for the test mill engine
    double speed, cutoff, tcover;
    int backPressureStop;  // the pass where the back pressure settles
};

INDATA EngineOf(const PointCase& c) {
    return *c.engine != '\0' ? testsupport::SampleEngine(STEAMCARD_SOURCE_DIR, c.engine) : testsupport::MillEngine();
}

class ConvergencePointTest : public ::testing::TestWithParam<PointCase> {};

// Where the back pressure settles with the figures still far from the cycle, the passes go
// on until they are within 1 % of it, and nothing is said.
TEST_P(ConvergencePointTest, PassesGoOnUntilTheFiguresHaveSettled) {
    const PointCase& c = GetParam();
    const INDATA engine = EngineOf(c);
    const Figures figures = Calculate(engine, c.speed, c.cutoff, c.tcover, 0);
    const Figures settled = Calculate(engine, c.speed, c.cutoff, c.tcover, 1e-10);
    EXPECT_LE(PercentOff(figures, settled), 1.0);
    EXPECT_FALSE(figures.Warning.has_value()) << *figures.Warning;
    EXPECT_GE(figures.Passes, c.backPressureStop);
}

// The pass limit at the pass where the back pressure settles leaves the figures there: they
// stand, with a warning whose size is no less than a third and no more than ten times
// their true distance from the cycle where that is more than 1 %.
TEST_P(ConvergencePointTest, PassLimitWhileSettlingLeavesTheFiguresWithTheirWarning) {
    const PointCase& c = GetParam();
    const INDATA engine = EngineOf(c);
    const Figures stopped = Calculate(engine, c.speed, c.cutoff, c.tcover, 0, c.backPressureStop);
    const Figures settled = Calculate(engine, c.speed, c.cutoff, c.tcover, 1e-10);
    EXPECT_EQ(stopped.Passes, c.backPressureStop);
    const double worst = PercentOff(stopped, settled);
    const double estimated = std::max(stopped.Estimate.WorkPercent, stopped.Estimate.SteamPercent);
    if (worst > 1) {
        ASSERT_TRUE(stopped.Warning.has_value()) << worst << " % off";
        EXPECT_TRUE(stopped.Warning->starts_with(kNotSettled + " (" + std::to_string(c.backPressureStop) + " passes)"))
            << *stopped.Warning;
        EXPECT_GE(estimated, worst / 3);
        EXPECT_LE(estimated, 10 * worst);
    } else {
        ASSERT_LT(worst, 0.5) << "choose points clearly on one side of 1 %";
        EXPECT_FALSE(stopped.Warning.has_value()) << *stopped.Warning;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, ConvergencePointTest,
    ::testing::Values(
        // The back pressure settles at pass 4 while the end pressures still swing.
        PointCase{"BlackFive_100mph_49pc", "LMS Black Five 4-6-0", 100, 49, 180, 4},
        // The exhaust pressure does not depend on the cylinders: passes 1 to 3 agree on
        // it while the water film is still building up.
        PointCase{"SampleMill_294rpm_10pc", "Mill engine 14x28 slide valve", 294, 10, 180, 2},
        PointCase{"SampleMill_104rpm_38pc", "Mill engine 14x28 slide valve", 104, 38, 180, 2},
        PointCase{"SampleMill_360rpm_24pc", "Mill engine 14x28 slide valve", 360, 24, 150, 2},
        PointCase{"TestMill_120rpm_30pc", "", 120, 30, 150, 2},
        // Settled where the back pressure is.
        PointCase{"SampleMill_30rpm_24pc", "Mill engine 14x28 slide valve", 30, 24, 180, 2},
        PointCase{"Castle_45mph_25pc", "GWR Castle 4-6-0", 45, 25, 180, 6},
        PointCase{"A4_43mph_24pc", "LNER A4 4-6-2", 43, 24, 180, 4}),
    [](const ::testing::TestParamInfo<PointCase>& param) { return std::string(param.param.name); });

// A check pass that stands as pass 3 because the figures had not settled, then the pass
// limit: the figures of pass 3 stand with the warning, and no iteration-limit fault.
TEST(ConvergencePassLimit, LimitJustAfterAStandingCheckPassIsNoFault) {
    const INDATA mill = testsupport::SampleEngine(STEAMCARD_SOURCE_DIR, "Mill engine 14x28 slide valve");
    const Figures stopped = Calculate(mill, 360, 24, 150, 0, 3);
    EXPECT_EQ(stopped.Passes, 3);
    ASSERT_TRUE(stopped.Warning.has_value());
    EXPECT_TRUE(stopped.Warning->starts_with(kNotSettled + " (3 passes)")) << *stopped.Warning;
    // The same three passes run as a reference give the same figures.
    const Figures three = Calculate(mill, 360, 24, 150, 0, 100, 3);
    EXPECT_EQ(stopped.Ihp, three.Ihp);
    EXPECT_EQ(stopped.Stcons, three.Stcons);
}

// ---- a water film that never settles ----

struct CreepCase {
    const char* name;
    const char* engine;
    double speed, cutoff, tcover;
    bool creeps;
};

class CreepPointTest : public ::testing::TestWithParam<CreepCase> {};

// Where the film is still building up and the figures would move by more than 1 % over the
// next 100 passes, the figures stay where the passes stopped and a warning gives the size,
// within a factor of three of the true move; elsewhere nothing is said.
TEST_P(CreepPointTest, FiguresThatWouldMoveAsTheFilmBuildsUpAreTold) {
    const CreepCase& c = GetParam();
    const INDATA engine = testsupport::SampleEngine(STEAMCARD_SOURCE_DIR, c.engine);
    const Figures figures = Calculate(engine, c.speed, c.cutoff, c.tcover, 0);
    const Figures later = Calculate(engine, c.speed, c.cutoff, c.tcover, 0, 100, figures.Passes + kCreepPasses);
    const double moved = PercentOff(figures, later);
    if (!c.creeps) {
        EXPECT_LT(moved, 0.5);
        EXPECT_FALSE(figures.Warning.has_value()) << *figures.Warning;
        return;
    }
    ASSERT_GT(moved, 1.0);
    ASSERT_TRUE(figures.Warning.has_value());
    const std::string start = "The water film was still building up when the passes stopped (" +
                              std::to_string(figures.Passes) + " passes): over the next 100 passes";
    EXPECT_TRUE(figures.Warning->starts_with(start)) << *figures.Warning;
    // The larger of the two sizes the warning gives.
    double work = 0, steam = 0;
    ASSERT_EQ(std::sscanf(figures.Warning->c_str() + start.size(),
                          " the indicated power and MEP would move by about %lf %% and the steam consumption by "
                          "about %lf",
                          &work, &steam),
              2)
        << *figures.Warning;
    EXPECT_GE(std::max(work, steam), moved / 3);
    EXPECT_LE(std::max(work, steam), moved * 3);
}

INSTANTIATE_TEST_SUITE_P(
    Points, CreepPointTest,
    ::testing::Values(
        // Stops at pass 10 with 13,493 lb/h; 100 passes later 2.6 % less, and still falling.
        CreepCase{"BlackFive_40mph_25pc_130C", "LMS Black Five 4-6-0", 40, 25, 130, true},
        // The film still grows at pass 6, and the figures have all but settled.
        CreepCase{"Castle_60mph_27p5pc_150C", "GWR Castle 4-6-0", 60, 27.5, 150, false},
        // Settled at pass 2.
        CreepCase{"SampleMill_20rpm_59pc_150C", "Mill engine 14x28 slide valve", 20, 59, 150, false}),
    [](const ::testing::TestParamInfo<CreepCase>& param) { return std::string(param.param.name); });

}  // namespace
