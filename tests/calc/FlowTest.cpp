// Port flow functions (choked and sub-sonic, forward and reverse) and the blast-pipe
// back pressure of a locomotive, sub-sonic and sonic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::CaseName;

class FlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearFpFlags();
        calc.n = 1.3;
        calc.m = 1.3;
    }
    TScriptedMessages messages;
    TDisplaySlots slots;
    TPCalcUnit calc{slots, messages};
};

// One port's flux at a pressure ratio y and the regime it records; the exhaust port's
// flux also depends on the back ratio.
struct PortCase {
    const char* name;
    double (TPCalcUnit::*flow)(double);
    std::int32_t TPCalcUnit::*sonicFlag;
    double backRatio;
    double y;
    double expected;
    std::int32_t sonic;
};

class PortFlowTest : public FlowTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortFlowTest, FluxAndRegime) {
    const PortCase& c = GetParam();
    calc.BackRatio = c.backRatio;
    calc.*c.sonicFlag = 1 - c.sonic;  // the flag must be written either way
    EXPECT_NEAR((calc.*c.flow)(c.y), c.expected, 5e-7);
    EXPECT_EQ(calc.*c.sonicFlag, c.sonic);
}

constexpr auto kInlet = &TPCalcUnit::InletFlow;
constexpr auto kExhaust = &TPCalcUnit::ExhaustFlow;
constexpr auto kInletSonic = &TPCalcUnit::InletSonic;
constexpr auto kExhaustSonic = &TPCalcUnit::ExhaustSonic;

INSTANTIATE_TEST_SUITE_P(
    IndexOnePointThree, PortFlowTest,
    ::testing::Values(PortCase{"InletSubSonic", kInlet, kInletSonic, 0, 0.9, 0.410022, 0},
                      PortCase{"InletSonic", kInlet, kInletSonic, 0, 0.5, 1.170456, 1},
                      PortCase{"InletNoDifference", kInlet, kInletSonic, 0, 1.0, 0.0, 0},
                      PortCase{"InletReverseIntoChest", kInlet, kInletSonic, 0, 1.1, -0.376663, 0},
                      PortCase{"ExhaustSonic", kExhaust, kExhaustSonic, 0.12, 0.5, 0.540245, 1},
                      PortCase{"ExhaustSubSonic", kExhaust, kExhaustSonic, 0.12, 0.15, 0.391432, 0},
                      PortCase{"ExhaustReverse", kExhaust, kExhaustSonic, 0.12, 0.08, -0.825366, 0}),
    CaseName());

// The sonic flux is that at the critical ratio, rc = 0.545728; exactly at rc the flow
// still counts as sub-sonic.
TEST_F(FlowTest, CriticalRatioCountsAsSubSonic) {
    const double k = 1.3;  // as the state holds it: 1.3 - 1 is not exactly 0.3
    const double rc = std::pow(2 / (k + 1), k / (k - 1));
    EXPECT_NEAR(rc, 0.545728, 5e-7);
    calc.InletSonic = 1;
    const double atRc = calc.InletFlow(rc);
    EXPECT_EQ(calc.InletSonic, 0);
    EXPECT_NEAR(calc.InletFlow(0.5), atRc * rc / 0.5, 1e-12);
    EXPECT_EQ(calc.InletSonic, 1);

    calc.BackRatio = rc * 0.5;  // BackRatio / y is exactly rc
    calc.ExhaustSonic = 1;
    calc.ExhaustFlow(0.5);
    EXPECT_EQ(calc.ExhaustSonic, 0);
}

TEST_F(FlowTest, ExpansionIndexOfOneIsADivisionByZero) {
    calc.n = 1.0;
    try {
        calc.InletFlow(0.9);
        CheckFpFlags();
        FAIL() << "no fault";
    } catch (const ArithmeticFault& e) {
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
}

// The locomotive of the blast-pipe figures; FlowCoef and ExhRatio come from the
// stroke model's set-up.
class BlastPipeTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        calc.Loco = 1;
        calc.po = 1.5;
        calc.vs = 0.15;
        calc.Hs = 2900;
        calc.MepRatio = 0.35;
        calc.StmRatio = 0.30;
        calc.Nc = 2;
        calc.Cd = 0.7;
        calc.perim = 0.3;
        calc.Lap = 0.025;
        calc.Dp = 0.45;
        calc.stroke = 0.66;
        calc.Mph = 30;
        calc.wdia = 1.9;
        calc.SetUpSideRun();
    }
};

TEST_F(BlastPipeTest, StrokeRunSetUpGivesFlowCoefAndExhRatio) {
    EXPECT_NEAR(calc.FlowCoef, 6.011063, 5e-7);
    EXPECT_NEAR(calc.ExhRatio, 0.067533, 5e-7);
}

struct BlastCase {
    const char* name;
    double DbEff;
    double P, backRatio;
    const char* regime;
};

class BlastPipeCases : public BlastPipeTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(BlastPipeCases, PressureBackRatioAndRegime) {
    calc.DbEff = GetParam().DbEff;
    EXPECT_NEAR(calc.BlastPipe(), GetParam().P, 5e-7);
    EXPECT_NEAR(calc.BackRatio, GetParam().backRatio, 5e-7);
    EXPECT_EQ(slots.Text(TSlot::EdSonic), GetParam().regime);
}

INSTANTIATE_TEST_SUITE_P(Orifice, BlastPipeCases,
                         ::testing::Values(BlastCase{"Wide", 0.12, 0.124142, 0.082761, "Sub-sonic Blast"},
                                           BlastCase{"Narrow", 0.07, 0.294983, 0.196655, "Sonic Blast"}),
                         CaseName());

TEST_F(BlastPipeTest, ZeroOrificeFaultsAndKeepsBackRatio) {
    calc.DbEff = 0;
    calc.BackRatio = 0.1;
    try {
        calc.BlastPipe();
        FAIL() << "no fault";
    } catch (const ArithmeticFault& e) {
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
    EXPECT_EQ(calc.BackRatio, 0.1);
    EXPECT_EQ(slots.Text(TSlot::EdSonic), "");
}

TEST_F(BlastPipeTest, StationaryEngineWithoutOrificeExhaustsIntoItsExhaustPressure) {
    calc.Loco = 0;
    calc.Rpm = 200;
    calc.pex = (5 + 14.7) / 145;  // 5 psig
    calc.SetUpSideRun();
    for (double cb : {0.0, 0.81}) {
        calc.DbEff = std::sqrt(cb) * (0 / 39.37);
        calc.BackRatio = 0.1;
        EXPECT_DOUBLE_EQ(calc.BlastPipe(), calc.pex);
        EXPECT_DOUBLE_EQ(calc.BackRatio, calc.pex / calc.po);
        EXPECT_EQ(slots.Text(TSlot::EdSonic), "Sub-sonic Blast");
    }
    // With an orifice a stationary engine is throttled like a locomotive.
    calc.DbEff = 0.07;
    EXPECT_GT(calc.BlastPipe(), calc.pex);
}

}  // namespace
