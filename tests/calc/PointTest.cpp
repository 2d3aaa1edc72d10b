// One operating point from the checks to its figures: a point the checks refuse touches
// nothing, a good one gives the calculation's own figures bit for bit, the warnings come
// in their order, and a fault comes back with its kind and, when the run left a state to
// tell, where it stopped.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "calc/FigureValues.h"
#include "calc/FpFault.h"
#include "calc/InputChecks.h"
#include "calc/PCalcUnit.h"
#include "calc/Point.h"
#include "calc/ResultChecks.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::CaseName;
using testsupport::TestPacific;
using testsupport::TwoCylinderLoco;

// Figures equal bit for bit, those that mean nothing (not a number) alike.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The handles of the results, or of the derived figures.
struct TFigures {
    std::size_t First, Count;
};
constexpr TFigures kResults{0, kResultCount}, kDerived{kResultCount, kDerivedCount};

std::vector<double> FiguresOf(const TPCalcUnit& calc, TFigures figures) {
    std::vector<double> values;
    for (std::size_t i = 0; i < figures.Count; ++i)
        values.push_back(FigureValue(calc, static_cast<TFigure>(figures.First + i)));
    return values;
}

void ExpectSameFigures(const std::vector<double>& got, const std::vector<double>& expected,
                       TFigures figures) {
    ASSERT_EQ(got.size(), figures.Count);
    ASSERT_EQ(expected.size(), figures.Count);
    for (std::size_t i = 0; i < figures.Count; ++i)
        EXPECT_TRUE(SameBits(got[i], expected[i])) << FigureKey(static_cast<TFigure>(figures.First + i))
                                                   << ": " << got[i] << " against " << expected[i];
}

constexpr TOperatingPoint kPoint{.Speed = 45, .CutoffPercent = 25, .Tcover = 150, .Cb = 0.9};

// The steps a point went through, as its hooks saw them.
class PointTest : public ::testing::Test {
  protected:
    void SetUp() override { ClearFpFlags(); }

    TPointOutcome Calculate(const INDATA& engine, const TOperatingPoint& point, bool gather = true) {
        TPointSteps steps;
        steps.GatherInputWarnings = gather;
        steps.Accepted = [this] { steps_.push_back("accepted"); };
        steps.Starting = [this](const std::vector<TInputWarning>& warnings) {
            steps_.push_back("starting");
            started_ = warnings;
        };
        return CalculatePoint(calc, engine, point, steps);
    }

    TScriptedMessages messages;
    TDisplaySlots slots;
    TPCalcUnit calc{slots, messages};
    std::vector<std::string> steps_;
    std::vector<TInputWarning> started_;
};

TEST_F(PointTest, GoodPointGivesTheCalculationsOwnFigures) {
    const TPointOutcome outcome = Calculate(TestPacific(), kPoint);
    ASSERT_TRUE(outcome.Finished()) << outcome.FaultMessage;
    EXPECT_EQ(steps_, (std::vector<std::string>{"accepted", "starting"}));
    EXPECT_TRUE(outcome.InputWarnings.empty());
    EXPECT_TRUE(outcome.ResultWarnings.Empty());

    // The same point run directly: reading the steam table for the warnings first leaves
    // no trace in the figures.
    TScriptedMessages otherMessages;
    TDisplaySlots otherSlots;
    TPCalcUnit direct(otherSlots, otherMessages);
    direct.RunCalculation(TestPacific(), kPoint.Speed, kPoint.CutoffPercent, kPoint.Tcover, kPoint.Cb);
    ExpectSameFigures(outcome.Values, FiguresOf(direct, kResults), kResults);
    ExpectSameFigures(outcome.Derived, FiguresOf(direct, kDerived), kDerived);
    ExpectSameFigures(outcome.Values, FiguresOf(calc, kResults), kResults);
    EXPECT_EQ(slots.Text(TSlot::R_Ihp), otherSlots.Text(TSlot::R_Ihp));
}

struct RefusedCase {
    std::string name;
    TOperatingPoint point;
    std::string field;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedPoint : public PointTest, public ::testing::WithParamInterface<RefusedCase> {};

// Nothing is read or calculated: the steam table is not even looked for (there is none
// where this calculation object would look) and no hook hears of the point.
TEST_P(RefusedPoint, TellsTheFirstProblemAndTouchesNothing) {
    const RefusedCase& c = GetParam();
    calc.SteamTableDir = "/nonexistent-folder";
    calc.SteamTableBesideExe = false;
    const TPointOutcome outcome = Calculate(TwoCylinderLoco(), c.point);
    ASSERT_TRUE(outcome.Problem.has_value());
    EXPECT_EQ(outcome.Problem->Field, c.field);
    EXPECT_EQ(outcome.Problem, FindInputProblem(TwoCylinderLoco(), c.point));
    EXPECT_FALSE(outcome.Finished());
    EXPECT_FALSE(outcome.Fault);
    EXPECT_TRUE(steps_.empty());
    EXPECT_EQ(calc.Stage, TCalcStage::None);
    EXPECT_TRUE(outcome.Values.empty());
    EXPECT_TRUE(messages.Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedPoint,
    ::testing::Values(RefusedCase{"NoCutoff", {45, 0, 150, 0.9}, "Cutoff"},
                      RefusedCase{"CoefficientAboveOne", {45, 25, 150, 1.2}, "Cb"},
                      // The first problem in the form's order: the coefficient's box is above the speed's.
                      RefusedCase{"StandingStillWithNoCoefficient", {0, 25, 150, 0}, "Cb"}),
    CaseName());

// What abandons a point, and what the outcome says of it.
struct FaultCase {
    std::string name;
    std::function<void(INDATA&, TPCalcUnit&, std::stop_source&)> spoil;
    std::function<void()> rethrowsAs;  // rethrows the current exception as the kind expected
    std::string details;               // empty: none
    bool started;                      // the Starting hook was called: the run began
    bool cancelled;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

template <class Error>
std::function<void()> Expect() {
    return [] {
        try {
            throw;
        } catch (const Error&) {
        }
    };
}

class FaultingPoint : public PointTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultingPoint, KeepsTheErrorAndWhereTheRunStopped) {
    const FaultCase& c = GetParam();
    INDATA engine = TestPacific();
    std::stop_source stop;
    c.spoil(engine, calc, stop);
    calc.StopToken = stop.get_token();
    const TPointOutcome outcome = Calculate(engine, kPoint);

    EXPECT_FALSE(outcome.Problem.has_value());
    ASSERT_TRUE(outcome.Fault);
    EXPECT_FALSE(outcome.Finished());
    EXPECT_EQ(outcome.Cancelled, c.cancelled);
    EXPECT_EQ(outcome.FaultDetails, c.details);
    EXPECT_EQ(steps_.size(), c.started ? 2u : 1u);
    EXPECT_TRUE(outcome.Values.empty());
    EXPECT_TRUE(outcome.ResultWarnings.Empty());
    try {
        std::rethrow_exception(outcome.Fault);
    } catch (const std::exception& error) {
        EXPECT_EQ(outcome.FaultMessage, error.what());
        EXPECT_NO_THROW(c.rethrowsAs()) << "another kind: " << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultingPoint,
    ::testing::Values(
        FaultCase{"NoSteamLap", [](INDATA& e, TPCalcUnit&, std::stop_source&) { e.Lap = 0; },
                  Expect<ArithmeticFault>(),
                  "Details: before the first pass, setting up the valve gear: the steam lap is 0", true,
                  false},
        FaultCase{"IterationLimit", [](INDATA&, TPCalcUnit& calc, std::stop_source&) { calc.MaxPasses = 1; },
                  Expect<IterationLimitError>(), "Details: pass 2, the back pressure had not converged", true,
                  false},
        // The warnings cannot be gathered: the run never began, so there is no state to tell,
        // only where the table was looked for.
        FaultCase{"NoSteamTable",
                  [](INDATA&, TPCalcUnit& calc, std::stop_source&) {
                      calc.SteamTableDir = "/nonexistent-folder";
                      calc.SteamTableBesideExe = false;
                  },
                  Expect<SteamFileError>(), "Looked for BINPSTM.BIN in: /nonexistent-folder", false, false},
        // A stationary engine drawing on a near vacuum: its chest lies below the steam table.
        FaultCase{
            "ChestBelowTheSteamTable",
            [](INDATA& e, TPCalcUnit&, std::stop_source&) {
                e.Loco = 0;
                e.po = -14.65;
                e.pex = -14.69;
            },
            Expect<SteamTableRangeError>(),
            "Details: before the first pass, finding the steam-chest state: the steam-chest pressure, "
            "-14.65 psig (0.000344828 MPa abs), lies below the steam table, which runs from -14.6114 to "
            "3184.58 psig (0.000611213 to 22.064 MPa abs)",
            true, false},
        FaultCase{"StopRequested", [](INDATA&, TPCalcUnit&, std::stop_source& stop) { stop.request_stop(); },
                  Expect<CalculationCancelled>(), "", true, true}),
    CaseName());

// An odd Loco is warned of before the run (and calculated as a locomotive, as 1 is); at
// 200 mph the cylinders absorb power, which the figures' warnings tell after it.
TEST_F(PointTest, WarningsOfTheInputsThenOfTheFigures) {
    INDATA engine = TwoCylinderLoco();
    engine.Loco = 2;
    const TOperatingPoint fast{.Speed = 200, .CutoffPercent = 20, .Tcover = 150, .Cb = 0.9};
    const TPointOutcome outcome = Calculate(engine, fast);
    ASSERT_TRUE(outcome.Finished()) << outcome.FaultMessage;
    EXPECT_EQ(outcome.InputWarnings, InputWarnings(engine, std::filesystem::path(".")));
    ASSERT_EQ(outcome.InputWarnings.size(), 1u);
    EXPECT_EQ(started_, outcome.InputWarnings);
    EXPECT_EQ(outcome.ResultWarnings.Figures, ResultWarnings(calc).Figures);
    EXPECT_EQ(outcome.ResultWarnings.Unsettled, ResultWarnings(calc).Unsettled);
    ASSERT_FALSE(outcome.ResultWarnings.Figures.empty());
    EXPECT_EQ(outcome.ResultWarnings.Figures.front().Kind, TFigureWarningKind::AbsorbsPower);

    // A map gives the inputs' warnings once for all its points: none here, the same figures.
    steps_.clear();
    const TPointOutcome mapPoint = Calculate(engine, fast, false);
    EXPECT_TRUE(mapPoint.InputWarnings.empty());
    EXPECT_EQ(mapPoint.ResultWarnings.Figures, outcome.ResultWarnings.Figures);
    ExpectSameFigures(mapPoint.Values, outcome.Values, kResults);
    ExpectSameFigures(mapPoint.Derived, outcome.Derived, kDerived);
}

}  // namespace
