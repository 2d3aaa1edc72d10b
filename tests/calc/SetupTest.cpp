// Set-up of a calculation: the fresh state, the engine record in calculation units,
// the display form made ready and the steam-chest state from the steam table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/Errors.h"
#include "base/Units.h"
#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "calc/StmData.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::CaseName;
using testsupport::TestPacific;

// Each test starts with a freshly built calculation unit tied to its own slots and message sink,
// after ClearFpFlags has run.
class SetupTest : public ::testing::Test {
  protected:
    void SetUp() override { ClearFpFlags(); }
    TScriptedMessages messages;
    TDisplaySlots slots;
    TPCalcUnit calc{slots, messages};
};

// A new unit starts with zero figures, an empty name, no open result files and zeroed per-degree
// rows. It hands back the very slots and messages it was built with.
TEST_F(SetupTest, NewStateIsAllZero) {
    EXPECT_EQ(calc.Loco, 0);
    EXPECT_EQ(calc.po, 0.0);
    EXPECT_EQ(calc.Omega, 0.0);
    EXPECT_EQ(calc.BackRatio, 0.0);
    EXPECT_EQ(calc.Name[0], '\0');
    EXPECT_EQ(calc.ResultsFile, nullptr);
    EXPECT_EQ(calc.DetailFile, nullptr);
    for (const DegRow& row : calc.SideTable) {
        EXPECT_EQ(row.Xi, 0.0);
        EXPECT_EQ(row.Pr, 0.0);
        EXPECT_EQ(row.DelT, 0.0);
    }
    EXPECT_EQ(&calc.Slots(), &slots);
    EXPECT_EQ(&calc.Messages(), &messages);
}

// Inches become metres by dividing by 39.37, so 1 in is 0.0254000508. The expected pressures are
// (psig + 14.7) / 145 MPa absolute: 0.101379 for 0 psig and 1.480690 for 200 psig.
TEST_F(SetupTest, ConvertsInchesAndGaugePressure) {
    INDATA r = TestPacific();
    r.po = 0.0;
    r.pex = 200.0;
    calc.ConvertEngine(r, 0.81);
    EXPECT_STREQ(calc.Name, "Test Pacific");
    EXPECT_NEAR(calc.Lap, 0.0254000508, 1e-10);  // 1 in
    EXPECT_DOUBLE_EQ(calc.lead, 0.125 / 39.37);
    EXPECT_DOUBLE_EQ(calc.pw, 1.5 / 39.37);
    EXPECT_DOUBLE_EQ(calc.perim, 18.0 / 39.37);
    EXPECT_DOUBLE_EQ(calc.Dp, 18.0 / 39.37);
    EXPECT_DOUBLE_EQ(calc.stroke, 26.0 / 39.37);
    EXPECT_DOUBLE_EQ(calc.wdia, 68.0 / 39.37);
    EXPECT_NEAR(calc.po, 0.101379, 5e-7);   // 0 psig
    EXPECT_NEAR(calc.pex, 1.480690, 5e-7);  // 200 psig
    EXPECT_EQ(calc.Cd, 0.7);
    EXPECT_EQ(calc.xicv, 0.1);
    EXPECT_EQ(calc.n, 1.3);
    EXPECT_EQ(calc.m, 1.3001);
    EXPECT_EQ(calc.c_s, 3.0);
    EXPECT_EQ(calc.suptemp, 300.0);
    EXPECT_EQ(calc.Nc, 2);
}

// Cb and an orifice diameter in inches, with the expected effective diameter in metres.
struct BlastCase {
    const char* name;
    double Cb;
    double dbInches;
    double expected;
};

class BlastOrifice : public SetupTest, public ::testing::WithParamInterface<BlastCase> {};

// The cases fit DbEff = sqrt(Cb) × Db / 39.37: sqrt(0.81) × 5 / 39.37 = 0.114300, Cb 0 gives 0,
// and Cb 1 with 3.937 in gives 0.1.
TEST_P(BlastOrifice, EffectiveDiameterIsRootCbTimesDiameter) {
    INDATA r = TestPacific();
    r.Db = GetParam().dbInches;
    calc.ConvertEngine(r, GetParam().Cb);
    EXPECT_NEAR(calc.DbEff, GetParam().expected, 5e-7);
}

INSTANTIATE_TEST_SUITE_P(Cb, BlastOrifice,
                         ::testing::Values(BlastCase{"Cb081", 0.81, 5.0, 0.114300},
                                           BlastCase{"Cb0", 0.0, 5.0, 0.0},
                                           BlastCase{"Cb1", 1.0, 3.937, 0.1}),
                         CaseName());

// Under that root-of-Cb rule a negative Cb is an invalid operation. The inner catch checks the
// message and rethrows, so EXPECT_THROW still sees the type.
TEST_F(SetupTest, NegativeCbIsAnInvalidOperation) {
    EXPECT_THROW(
        {
            try {
                calc.ConvertEngine(TestPacific(), -0.5);
            } catch (const ArithmeticFault& e) {
                EXPECT_STREQ(e.what(), "Invalid floating point operation");
                throw;
            }
        },
        ArithmeticFault);
}

// loco is the record's engine kind; unit is the expected speed label.
struct KindCase {
    const char* name;
    std::int32_t loco;
    const char* unit;
};

class EngineKind : public SetupTest, public ::testing::WithParamInterface<KindCase> {};

// Any non-zero Loco is a locomotive: the speed is in mph.
TEST_P(EngineKind, SpeedGoesToItsUnit) {
    INDATA r = TestPacific();
    r.Loco = GetParam().loco;
    calc.Mph = 11;
    calc.Rpm = 22;
    calc.Speed = 45;
    calc.ConvertEngine(r, 0.81);
    calc.PrepareDisplay();
    const bool isLoco = GetParam().loco != 0;
    EXPECT_EQ(calc.Mph, isLoco ? 45.0 : 11.0);
    EXPECT_EQ(calc.Rpm, isLoco ? 22.0 : 45.0);
    EXPECT_EQ(slots.Text(TSlot::LblSpeed), GetParam().unit);
    EXPECT_EQ(slots.Text(TSlot::LbEngName), "Test Pacific");
    EXPECT_EQ(slots.ShowRequests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Loco, EngineKind,
                         ::testing::Values(KindCase{"Stationary", 0, "rpm"}, KindCase{"Locomotive", 1, "mph"},
                                           KindCase{"LocoTwo", 2, "mph"}),
                         CaseName());

// ConvertEngine alone routes the speed. A stationary record loaded after a locomotive keeps Mph at
// 45 and puts 120 in Rpm, while the name follows the new record.
TEST_F(SetupTest, StationaryAfterLocomotiveKeepsItsMph) {
    calc.Speed = 45;
    calc.ConvertEngine(TestPacific(), 0.81);
    INDATA mill = TestPacific();
    mill.Loco = 0;
    SetRecordName(mill, "Mill");
    calc.Speed = 120;
    calc.ConvertEngine(mill, 0.0);
    EXPECT_EQ(calc.Mph, 45.0);
    EXPECT_EQ(calc.Rpm, 120.0);
    EXPECT_STREQ(calc.Name, "Mill");
}

// ---- steam-chest state (needs BINPSTM.BIN beside the test program) ----

struct ChestCase {
    const char* name;
    double po;       // MPa abs
    double suptemp;  // deg C; NaN: the saturation temperature itself
    double Tsat, Hs, vs, hf;
};

class ChestState : public SetupTest, public ::testing::WithParamInterface<ChestCase> {};

// Tsat and hf are read straight from Chest entries 7 and 2, so they compare exactly. The other
// figures are checked to the precision of the listed values, and no message may be shown.
TEST_P(ChestState, FromTableAndSuperheatPolynomials) {
    const ChestCase& c = GetParam();
    calc.po = c.po;
    // A NaN case temperature sets the chest temperature to Tsat, so the steam has no superheat.
    calc.suptemp = std::isnan(c.suptemp) ? c.Tsat : c.suptemp;
    calc.SteamChestState();
    EXPECT_EQ(calc.Tsat, calc.Chest[7]);
    EXPECT_EQ(calc.hf, calc.Chest[2]);
    EXPECT_NEAR(calc.Tsat, c.Tsat, 0.01);
    EXPECT_NEAR(calc.Hs, c.Hs, 0.01);
    EXPECT_NEAR(calc.vs, c.vs, 5e-6);
    EXPECT_NEAR(calc.hf, c.hf, 0.01);
    EXPECT_TRUE(messages.Shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Chest, ChestState,
                         ::testing::Values(
                             // No superheat: Hs = hg + a0, vs = b0 x 1e-4 x (T + 273.15) / p.
                             ChestCase{"Saturated1MPa", 1.0, NAN, 179.88, 2777.15, 0.19449, 762.68},
                             // 200 psig and 300 deg C: 102.3 K of superheat.
                             ChestCase{"Superheated200psig", 214.7 / 145, 300.0, 197.68, 3040.91, 0.172029,
                                       841.95}),
                         CaseName());

// Steam-chest pressures outside the table leave a zero steam state and go on.
// At the hottest steam the checks accept, 430 deg C, the superheat formulas stay within
// 1 % of IAPWS-IF97 (values from IF97 region 2) over the chest pressures they are made for.
struct If97Case {
    // psig is the gauge chest pressure; v and h are the IF97 reference values that the ratios are
    // taken against.
    std::string name;
    double psig;
    double v, h;  // m3/kg, kJ/kg at 430 deg C
};

class SuperheatAtTheHighestSteamTemperature : public SetupTest,
                                              public ::testing::WithParamInterface<If97Case> {};

// The gauge pressure becomes MPa absolute through kAtmospherePsi and kPsiPerMpa. Each figure must
// lie within 1 % of its reference as a ratio.
TEST_P(SuperheatAtTheHighestSteamTemperature, StaysWithinOnePercentOfIf97) {
    const If97Case& c = GetParam();
    calc.po = (c.psig + kAtmospherePsi) / kPsiPerMpa;
    calc.suptemp = 430;
    calc.SteamChestState();
    EXPECT_NEAR(calc.vs / c.v, 1, 0.01) << calc.vs;
    EXPECT_NEAR(calc.Hs / c.h, 1, 0.01) << calc.Hs;
}

INSTANTIATE_TEST_SUITE_P(Steam, SuperheatAtTheHighestSteamTemperature,
                         ::testing::Values(If97Case{"At10psig", 10, 1.90152, 3339.94},
                                           If97Case{"At100psig", 100, 0.406661, 3331.3},
                                           If97Case{"At200psig", 200, 0.215558, 3321.57},
                                           If97Case{"At300psig", 300, 0.145891, 3311.68},
                                           If97Case{"At400psig", 400, 0.10981, 3301.64}),
                         CaseName());

// A chest pressure outside the steam table abandons the set-up before any figure is worked
// out from it, with the pressure and the table's range and no box of the table's own.
struct OutsideCase {
    // pressure is worked out from the loaded table, so the edge cases follow whatever range the
    // table file has; outside says whether a range error is expected.
    std::string name;
    double (*pressure)(const TStmData&);  // MPa abs
    bool outside;
};

class ChestAtTheTableEdges : public SetupTest, public ::testing::WithParamInterface<OutsideCase> {};

// A separate table is loaded from calc's SteamTableDir only to read its range. Inside the range a
// positive Chest[3] must come out with no box. Outside it, SteamTableRangeError must carry the
// pressure and both limits; any other exception fails the test.
TEST_P(ChestAtTheTableEdges, AbandonsOutsideAndWorksOutInside) {
    const TStmData table(messages, calc.SteamTableDir);
    calc.po = GetParam().pressure(table);
    calc.suptemp = 300;
    if (!GetParam().outside) {
        calc.SteamChestState();
        EXPECT_GT(calc.Chest[3], 0.0);
        EXPECT_TRUE(messages.Shown.empty());
        return;
    }
    try {
        calc.SteamChestState();
        // ADD_FAILURE records the failure but lets the checks below still run.
        ADD_FAILURE() << "worked out a chest state at " << calc.po << " MPa abs";
    } catch (const SteamTableRangeError& error) {
        EXPECT_EQ(std::string(error.what()), "Out of range of Steam Tables");
        EXPECT_EQ(error.Pressure(), calc.po);
        EXPECT_EQ(error.Lowest(), table.LowestPressure());
        EXPECT_EQ(error.Highest(), table.HighestPressure());
    }
    EXPECT_TRUE(messages.Shown.empty());
    // Hs and vs stay at the fresh unit's zero, so no figure was worked out from the rejected
    // pressure.
    EXPECT_EQ(calc.Hs, 0.0);
    EXPECT_EQ(calc.vs, 0.0);
}

// The cases pin the range as half-open. The lowest pressure is inside and the highest outside;
// just below the top is inside, and 1 % under the bottom is outside.
INSTANTIATE_TEST_SUITE_P(
    Steam, ChestAtTheTableEdges,
    ::testing::Values(
        OutsideCase{"FarAbove", [](const TStmData&) { return 30.0; }, true},
        OutsideCase{"AtTheTop", [](const TStmData& table) { return table.HighestPressure(); }, true},
        OutsideCase{"JustBelowTheTop",
                    [](const TStmData& table) { return table.HighestPressure() * (1 - 1e-9); }, false},
        OutsideCase{"AtTheBottom", [](const TStmData& table) { return table.LowestPressure(); }, false},
        OutsideCase{"JustBelowTheBottom", [](const TStmData& table) { return table.LowestPressure() * 0.99; },
                    true}),
    CaseName());

}  // namespace
