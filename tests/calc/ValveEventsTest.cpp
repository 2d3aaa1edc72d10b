// Valve events of an engine at a cut-off without a cycle: the piston positions are those a
// whole calculation stores, at any speed; the figures of a worked example by hand; the
// port openings round the crank; the faults of a calculation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "base/Errors.h"
#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "calc/ValveEvents.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::CaseName;

struct CalculationCase {
    std::string name;
    INDATA engine;
    double speed, cutoff;
    friend void PrintTo(const CalculationCase& c, std::ostream* os) { *os << c.name; }
};

class ValveEventsOfACalculation : public ::testing::TestWithParam<CalculationCase> {};

TEST_P(ValveEventsOfACalculation, PistonPositionsAreTheCalculationsOwn) {
    const CalculationCase& c = GetParam();
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.RunCalculation(c.engine, c.speed, c.cutoff, 150, 0.9);

    const TValveGearFigures f = WorkOutValveEvents(c.engine, c.cutoff);
    const auto percent = [&](const TSideValveEvents& side, TValveEvent event) {
        return side[static_cast<std::size_t>(event)].PistonPercent;
    };
    // Bit for bit: the same operations on the same figures.
    EXPECT_EQ(percent(f.Front, TValveEvent::Admission), calc.XadmF * 100);
    EXPECT_EQ(percent(f.Front, TValveEvent::Cutoff), calc.XcutF * 100);
    EXPECT_EQ(percent(f.Front, TValveEvent::Release), calc.XrelF * 100);
    EXPECT_EQ(percent(f.Front, TValveEvent::Compression), calc.XcomF * 100);
    EXPECT_EQ(percent(f.Back, TValveEvent::Admission), calc.XadmB * 100);
    EXPECT_EQ(percent(f.Back, TValveEvent::Cutoff), calc.XcutB * 100);
    EXPECT_EQ(percent(f.Back, TValveEvent::Release), calc.XrelB * 100);
    EXPECT_EQ(percent(f.Back, TValveEvent::Compression), calc.XcomB * 100);
    EXPECT_EQ(f.HalfTravelIn, calc.ValveTravel * 39.37);
    // The front cut-off is the one asked for, to the calculation's 3.14159 for pi.
    EXPECT_NEAR(percent(f.Front, TValveEvent::Cutoff), c.cutoff, 5e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, ValveEventsOfACalculation,
    ::testing::Values(CalculationCase{"LocoShortCutoff", testsupport::TwoCylinderLoco(), 30, 15},
                      CalculationCase{"LocoSameCutoffFaster", testsupport::TwoCylinderLoco(), 70, 15},
                      CalculationCase{"LocoLongCutoff", testsupport::TwoCylinderLoco(), 20, 65},
                      CalculationCase{"Pacific", testsupport::TestPacific(), 45, 25},
                      CalculationCase{"MillEngine", testsupport::MillEngine(), 120, 30},
                      CalculationCase{"MillEngineWithExhaustLap",
                                      testsupport::EngineRecord("Mill with exhaust lap", {.Loco = 0,
                                                                                          .Lap = 0.75,
                                                                                          .lead = 0.0625,
                                                                                          .Lex = 0.125,
                                                                                          .pw = 1.25,
                                                                                          .perim = 16,
                                                                                          .Cd = 0.7,
                                                                                          .xicv = 0.07,
                                                                                          .n = 1.3,
                                                                                          .m = 1.3001,
                                                                                          .c_s = 2.5,
                                                                                          .po = 120,
                                                                                          .suptemp = 250,
                                                                                          .Dp = 14,
                                                                                          .stroke = 24,
                                                                                          .Nc = 1,
                                                                                          .pex = 2}),
                                      90, 40}),
    CaseName());

double CrankOf(const TSideValveEvents& side, TValveEvent event) {
    return side[static_cast<std::size_t>(event)].CrankDeg;
}

// Lead / lap 0.125, con.rod / stroke 3, 25 % cut-off, no exhaust lap: the valve is open by
// the lead at the dead centre and closes at the crank angle of the cut-off, so its throw
// r and advance d satisfy r sin d = lap + lead and r sin(56.10 deg + d) = lap.
TEST(ValveEvents, WorkedExampleByHand) {
    const TValveGearFigures f = WorkOutValveEvents(testsupport::TestPacific(), 25);  // lap 1 in
    EXPECT_NEAR(f.AdvanceDeg, 68.2479, 5e-4);                                        // 1.191145 rad
    EXPECT_NEAR(f.HalfTravelIn, 1.211248, 5e-6);
    EXPECT_NEAR(f.ValveTravelIn, 2.422496, 1e-5);
    EXPECT_NEAR(f.HalfTravelIn * std::sin(f.AdvanceDeg * M_PI / 180), 1.125, 5e-6);
    for (const TSideValveEvents* side : {&f.Front, &f.Back}) {
        EXPECT_NEAR(CrankOf(*side, TValveEvent::Admission), -12.60, 0.005);
        EXPECT_NEAR(CrankOf(*side, TValveEvent::Cutoff), 56.10, 0.005);
        EXPECT_NEAR(CrankOf(*side, TValveEvent::Release), 111.75, 0.005);
        EXPECT_NEAR(CrankOf(*side, TValveEvent::Compression), -68.25, 0.005);
    }
    // The rod's angularity: the back side cuts off at 19.2 % for the front's 25 %.
    EXPECT_NEAR(f.Back[static_cast<std::size_t>(TValveEvent::Cutoff)].PistonPercent, 19.2307, 5e-4);
    EXPECT_EQ(f.LapIn, 1.0);
    EXPECT_EQ(f.LeadIn, 0.125);
    EXPECT_EQ(f.ExhaustLapIn, 0.0);
    // Throw minus lap to steam (the port, 1.5 in, is wider); the whole throw to exhaust.
    EXPECT_NEAR(f.MaxSteamOpeningIn, 0.211248, 5e-6);
    EXPECT_NEAR(f.MaxExhaustOpeningIn, 1.211248, 5e-6);
}

TEST(ValveEvents, PortOpeningsRoundTheCrank) {
    INDATA narrow = testsupport::TestPacific();
    narrow.pw = 0.15;  // narrower than the throw beyond the lap
    narrow.Lex = -0.0625;
    const TValveGearFigures f = WorkOutValveEvents(narrow, 25);
    ASSERT_EQ(f.Openings.size(), 361u);
    EXPECT_DOUBLE_EQ(f.MaxSteamOpeningIn, 0.15);
    // Each side is open to steam by the lead at its own dead centre, 180 deg apart.
    EXPECT_NEAR(f.Openings[0].FrontSteam, 0.125, 1e-6);
    EXPECT_NEAR(f.Openings[180].BackSteam, 0.125, 1e-6);
    double steam = 0, exhaust = 0;
    for (const TPortOpenings& at : f.Openings) {
        EXPECT_EQ(at.CrankDeg, static_cast<double>(&at - f.Openings.data()));
        EXPECT_GE(at.FrontSteam, 0);
        EXPECT_LE(at.FrontSteam, 0.15);
        steam = std::max(steam, at.FrontSteam);
        exhaust = std::max(exhaust, at.FrontExhaust);
    }
    // The back side repeats the front half a turn later.
    for (std::size_t deg = 0; deg <= 180; ++deg) {
        EXPECT_EQ(f.Openings[deg + 180].BackSteam, f.Openings[deg].FrontSteam);
        EXPECT_EQ(f.Openings[deg + 180].BackExhaust, f.Openings[deg].FrontExhaust);
    }
    EXPECT_DOUBLE_EQ(steam, 0.15);
    EXPECT_EQ(exhaust, f.MaxExhaustOpeningIn);  // the port's width
    // Both ports shut during expansion; open to exhaust, shut to steam on the return.
    EXPECT_EQ(f.Openings[90].FrontSteam, 0);
    EXPECT_EQ(f.Openings[90].FrontExhaust, 0);
    EXPECT_EQ(f.Openings[200].FrontSteam, 0);
    EXPECT_GT(f.Openings[200].FrontExhaust, 0);
}

TEST(ValveEvents, FieldsOutsideTheValveGearAreNotChecked) {
    INDATA engine = testsupport::TwoCylinderLoco();
    engine.Dp = 0;
    engine.wdia = -1;
    engine.n = 1;
    const TValveGearFigures f = WorkOutValveEvents(engine, 25);
    EXPECT_EQ(f.Front, WorkOutValveEvents(testsupport::TwoCylinderLoco(), 25).Front);
}

TEST(ValveEvents, ZeroLapFaultsAsTheCalculationDoesAndLeavesTheCallersFlags) {
    INDATA engine = testsupport::TwoCylinderLoco();
    engine.Lap = 0;
    ClearFpFlags();
    EXPECT_THROW(
        {
            try {
                WorkOutValveEvents(engine, 25);
            } catch (const ArithmeticFault& fault) {
                EXPECT_STREQ(fault.what(), "Floating point division by zero");
                throw;
            }
        },
        ArithmeticFault);
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

}  // namespace
