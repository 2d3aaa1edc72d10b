// Piston kinematics of both sides, the cut-off search, the valve-gear set-up and the
// port openings of the simple-harmonic slide valve.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::CaseName;

constexpr double kPi = 3.14159;  // the calculation's pi
constexpr double kDeg = kPi / 180;

class ValveGearTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearFpFlags();
        calc.c_s = 3.0;
    }
    // lead / Lap = 0.125, as in a typical locomotive gear.
    void gear(double cutoff) {
        calc.Lap = 0.0254;
        calc.lead = 0.125 * calc.Lap;
        calc.Lex = 0;
        calc.pw = 1.5 * calc.Lap;
        calc.Cutoff = cutoff;
        calc.SetUpValveGear();
    }
    TScriptedMessages messages;
    TDisplaySlots slots;
    TPCalcUnit calc{slots, messages};
};

struct PistonCase {
    const char* name;
    std::int32_t side;
    double theta, x, dx;
};

class PistonMotionTest : public ValveGearTest, public ::testing::WithParamInterface<PistonCase> {};

TEST_P(PistonMotionTest, PositionAndSpeed) {
    const PistonCase& c = GetParam();
    calc.BackSide = c.side;
    double x = -1, dx = -1;
    calc.PistonMotion(c.theta, x, dx);
    EXPECT_NEAR(x, c.x, 5e-7);
    EXPECT_NEAR(dx, c.dx, 5e-7);
}

INSTANTIATE_TEST_SUITE_P(CsThree, PistonMotionTest,
                         ::testing::Values(PistonCase{"FrontOneRadian", 0, 1.0, 0.259498, 0.459001},
                                           PistonCase{"BackOneRadian", 1, 1.0, 0.200199, 0.382470},
                                           PistonCase{"FrontDeadCentre", 0, 0.0, 0.0, 0.0},
                                           PistonCase{"BackDeadCentre", 1, 0.0, 0.0, 0.0},
                                           PistonCase{"BackAnyNonZeroSide", 7, 0.0, 0.0, 0.0},
                                           PistonCase{"FrontFarDeadCentre", 0, std::numbers::pi, 1.0, 0.0},
                                           PistonCase{"BackFarDeadCentre", 1, std::numbers::pi, 1.0, 0.0}),
                         CaseName());

// The rod's angularity puts the front ahead of the back by 2 (c_s - R).
TEST_F(ValveGearTest, FrontLeadsBackByTwiceTheRodCorrection) {
    for (int deg = 0; deg <= 180; deg += 5) {
        const double theta = deg * kDeg;
        double xf = 0, xb = 0, dx = 0;
        calc.BackSide = 0;
        calc.PistonMotion(theta, xf, dx);
        calc.BackSide = 1;
        calc.PistonMotion(theta, xb, dx);
        const double s = std::sin(theta);
        EXPECT_GE(xf, xb) << deg;
        EXPECT_NEAR(xf - xb, 2 * (3.0 - std::sqrt(9.0 - s * s / 4)), 1e-12) << deg;
        EXPECT_NEAR(calc.FrontPistonOffset(0.3, theta), xf - 0.3, 1e-15) << deg;
    }
}

struct GearCase {
    const char* name;
    double cutoff;
    double thetaCut, advance, travelOverLap;
    const char* backCutoff;
};

class ValveGearSetUp : public ValveGearTest, public ::testing::WithParamInterface<GearCase> {};

TEST_P(ValveGearSetUp, CutoffAdvanceTravelAndBackCutoff) {
    const GearCase& c = GetParam();
    gear(c.cutoff);
    EXPECT_NEAR(calc.ThetaCut, c.thetaCut, 5e-7);
    EXPECT_NEAR(calc.Advance, c.advance, 5e-7);
    EXPECT_NEAR(calc.ValveTravel / calc.Lap, c.travelOverLap, 5e-7);
    EXPECT_EQ(slots.Text(TSlot::LbBackCo), c.backCutoff);
    EXPECT_EQ(calc.BackSide, 1);
    // The valve is open by the lead at the dead centre and closes at cut-off.
    EXPECT_NEAR(calc.ValveTravel * std::sin(calc.Advance), calc.Lap + calc.lead, 1e-12);
    EXPECT_NEAR(calc.ValveTravel * std::sin(calc.ThetaCut + calc.Advance), calc.Lap, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(LeadEighth, ValveGearSetUp,
                         ::testing::Values(GearCase{"Quarter", 0.25, 0.979193, 1.191145, 1.211248, "19.2"},
                                           GearCase{"ThreeQuarters", 0.75, 2.017304, 0.599183, 1.994794,
                                                    "68.2"}),
                         CaseName());

TEST_F(ValveGearTest, BackCutoffUsesTheLocaleSeparator) {
    slots.DecimalSeparator = ',';
    gear(0.25);
    EXPECT_EQ(slots.Text(TSlot::LbBackCo), "19,2");
}

struct CutoffEndCase {
    const char* name;
    double cutoff;
    double expected;
};

class CutoffAngleEnds : public ValveGearTest, public ::testing::WithParamInterface<CutoffEndCase> {};

// A cut-off outside (0, 1) is not bracketed: the search ends at one end of [0, 3.14159].
TEST_P(CutoffAngleEnds, ReturnsAnEndOfTheInterval) {
    EXPECT_NEAR(calc.CutoffAngle(GetParam().cutoff), GetParam().expected, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(Ends, CutoffAngleEnds,
                         ::testing::Values(CutoffEndCase{"Zero", 0.0, kPi},
                                           CutoffEndCase{"Negative", -0.2, kPi},
                                           CutoffEndCase{"One", 1.0, kPi*(1 - std::ldexp(1.0, -22))},
                                           CutoffEndCase{"AboveOne", 1.5, kPi*(1 - std::ldexp(1.0, -22))}),
                         CaseName());

TEST_F(ValveGearTest, ZeroCutoffIsExactlyPi) {
    EXPECT_EQ(calc.CutoffAngle(0.0), kPi);
    gear(0.0);
    EXPECT_EQ(calc.ThetaCut, kPi);
    EXPECT_LT(std::fabs(calc.Advance), 1e-5);
    EXPECT_GT(calc.ValveTravel / calc.Lap, 1e4);
}

// The front piston stands at the cut-off asked for, to the search tolerance.
TEST_F(ValveGearTest, CutoffAngleFindsThePistonPosition) {
    for (double a : {0.05, 0.25, 0.5, 0.75, 0.95}) {
        const double theta = calc.CutoffAngle(a);
        EXPECT_NEAR(calc.FrontPistonOffset(a, theta), 0.0, 2e-6) << a;
    }
}

TEST_F(ValveGearTest, PortOpeningsAtTheValveEvents) {
    gear(0.25);
    double in = 0, ex = 0;
    calc.PortOpenings(0.0, in, ex);
    EXPECT_NEAR(in, 0.125, 1e-12);  // open by the lead at the dead centre
    EXPECT_LT(ex, 0.0);
    calc.PortOpenings(calc.ThetaCut, in, ex);
    EXPECT_NEAR(in, 0.0, 1e-12);
    // Admission -12.60, release 111.75 and compression -68.25 degrees with no exhaust lap.
    calc.PortOpenings(-12.60 * std::numbers::pi / 180, in, ex);
    EXPECT_NEAR(in, 0.0, 2e-3);
    calc.PortOpenings(111.75 * std::numbers::pi / 180, in, ex);
    EXPECT_NEAR(ex, 0.0, 2e-3);
    calc.PortOpenings(-68.25 * std::numbers::pi / 180, in, ex);
    EXPECT_NEAR(ex, 0.0, 2e-3);
    // A closed port reports the remaining overlap as a negative opening.
    calc.PortOpenings(kPi / 2, in, ex);
    EXPECT_LT(in, 0.0);
}

TEST_F(ValveGearTest, OpeningsAreClippedAtThePortWidth) {
    gear(0.75);  // travel about 2 laps: both edges overrun a port of 0.5 lap
    calc.pw = 0.5 * calc.Lap;
    double in = 0, ex = 0;
    calc.PortOpenings(kPi / 2 - calc.Advance, in, ex);  // valve fully over to steam
    EXPECT_EQ(in, calc.pw / calc.Lap);
    calc.PortOpenings(3 * kPi / 2 - calc.Advance, in, ex);  // fully over to exhaust
    EXPECT_EQ(ex, calc.pw / calc.Lap);
}

// A negative exhaust lap larger than the steam lap opens both edges at once.
TEST_F(ValveGearTest, BothPortsOpenWithLargeNegativeExhaustLap) {
    gear(0.25);
    calc.Lex = -1.5 * calc.Lap;
    double in = 0, ex = 0;
    calc.PortOpenings(0.0, in, ex);
    EXPECT_GT(in, 0.0);
    EXPECT_GT(ex, 0.0);
}

}  // namespace
