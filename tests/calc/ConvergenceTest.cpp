// The estimate of how far a calculation's figures are from converged: on sequences whose
// limit is known, and on operating points against the same calculation run on until
// nothing it carries from pass to pass moves.
#include <gtest/gtest.h>

#include <cmath>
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

// ---- operating points against the settled cycle ----

struct Figures {
    double Ihp = 0, Stcons = 0;
    int Passes = 0;
    std::optional<std::string> Warning;
};

Figures Calculate(const INDATA& engine, double speed, double cutoff, double tcover, double settle) {
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.SettleTolerance = settle;
    calc.MaxPasses = settle > 0 ? 1000 : 100;
    calc.RunCalculation(engine, speed, cutoff, tcover, 0.9);
    return {calc.Ihp, calc.Stcons, calc.Passes, ConvergenceWarning(calc)};
}

struct PointCase {
    const char* name;
    const char* engine;  // a sample engine, or "" for the test mill engine
    double speed, cutoff, tcover;
};

class ConvergencePointTest : public ::testing::TestWithParam<PointCase> {};

// Figures more than 1 % from the settled cycle are said, with a size no less than a third
// and no more than ten times the true distance; figures within 0.5 % are not.
TEST_P(ConvergencePointTest, WarningTellsFiguresFarFromTheSettledCycle) {
    const PointCase& c = GetParam();
    const INDATA engine = *c.engine != '\0' ? testsupport::SampleEngine(STEAMCARD_SOURCE_DIR, c.engine)
                                            : testsupport::MillEngine();
    const Figures figures = Calculate(engine, c.speed, c.cutoff, c.tcover, 0);
    const Figures settled = Calculate(engine, c.speed, c.cutoff, c.tcover, 1e-10);
    const double ihpOff = 100 * std::fabs(figures.Ihp - settled.Ihp) / std::fabs(settled.Ihp);
    const double steamOff = 100 * std::fabs(figures.Stcons - settled.Stcons) / std::fabs(settled.Stcons);
    const double worst = std::max(ihpOff, steamOff);

    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.RunCalculation(engine, c.speed, c.cutoff, c.tcover, 0.9);
    const TConvergenceEstimate estimate = EstimateConvergence(calc.History);
    const double estimated = std::max(estimate.WorkPercent, estimate.SteamPercent);
    if (worst > 1) {
        ASSERT_TRUE(figures.Warning.has_value()) << worst << " % off";
        EXPECT_GE(estimated, worst / 3);
        EXPECT_LE(estimated, 10 * worst);
        EXPECT_NE(figures.Warning->find(std::to_string(figures.Passes) + " passes"), std::string::npos);
    } else {
        ASSERT_LT(worst, 0.5) << "choose points clearly on one side of 1 %";
        EXPECT_FALSE(figures.Warning.has_value()) << *figures.Warning;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, ConvergencePointTest,
    ::testing::Values(
        // The back pressure settles at pass 4 while the end pressures still swing.
        PointCase{"BlackFive_100mph_49pc", "LMS Black Five 4-6-0", 100, 49, 180},
        // The exhaust pressure does not depend on the cylinders: passes 1 to 3 agree on
        // it while the water film is still building up.
        PointCase{"SampleMill_294rpm_10pc", "Mill engine 14x28 slide valve", 294, 10, 180},
        PointCase{"SampleMill_104rpm_38pc", "Mill engine 14x28 slide valve", 104, 38, 180},
        PointCase{"SampleMill_30rpm_24pc", "Mill engine 14x28 slide valve", 30, 24, 180},
        PointCase{"Castle_45mph_25pc", "GWR Castle 4-6-0", 45, 25, 180},
        PointCase{"A4_43mph_24pc", "LNER A4 4-6-2", 43, 24, 180},
        PointCase{"TestMill_120rpm_30pc", "", 120, 30, 150}),
    [](const ::testing::TestParamInfo<PointCase>& param) { return std::string(param.param.name); });

}  // namespace
