// The stroke model of one side over one revolution: the table it fills, the saturation
// temperature of the film, the port phases, the evaporating film, the stationary crank
// speed, and engines whose figures fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "calc/FpFault.h"
#include "calc/Integrator.h"
#include "calc/PCalcUnit.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::CaseName;
using testsupport::TestPacific;

INDATA stationary() {
    INDATA r = TestPacific();
    SetRecordName(r, "Mill engine");
    r.Loco = 0;
    r.pex = 0.0;
    return r;
}

class StrokeTest : public ::testing::Test {
  protected:
    void SetUp() override { ClearFpFlags(); }

    // The set-up of a calculation as the cycle driver does it, then the first pass's
    // back pressure and side.
    void prepare(const INDATA& engine, double speed, double cutoffPercent, double cover) {
        calc.Speed = speed;
        calc.Cutoff = cutoffPercent * 0.01;
        calc.Tcover = cover;
        calc.ConvertEngine(engine, 0.81);
        calc.PrepareDisplay();
        calc.SteamChestState();
        calc.SetUpValveGear();
        calc.BackRatio = 0.1;
        calc.BackSide = 1;
    }

    bool allFinite() const {
        for (const DegRow& r : calc.SideTable) {
            for (double v : {r.Xi, r.Pr, r.Adm, r.Thick, r.Cond, r.DelT})
                if (!std::isfinite(v))
                    return false;
        }
        for (double v : {calc.PrEnd, calc.FilmEnd, calc.FlowCoef, calc.CondCoef, calc.Omega, calc.Latent,
                         calc.ExhRatio, calc.DelT, calc.CondRate, calc.ThetaCut, calc.Advance,
                         calc.ValveTravel, calc.BackRatio, calc.Hs, calc.vs})
            if (!std::isfinite(v))
                return false;
        return true;
    }

    TScriptedMessages messages;
    TDisplaySlots slots;
    TPCalcUnit calc{slots, messages};
};

TEST_F(StrokeTest, FillsEveryRowFromTheStartState) {
    prepare(TestPacific(), 45, 25, 150);
    for (int side : {1, 0}) {
        for (DegRow& r : calc.SideTable) r = DegRow{-9, -9, -9, -9, -9, -9};
        calc.BackSide = side;
        const TSideResult res = calc.SimulateSide(0.8, 2e-6);
        const DegRow& first = calc.SideTable[0];
        EXPECT_EQ(first.Xi, 0.0);
        EXPECT_EQ(first.Pr, 0.8);
        EXPECT_EQ(first.Adm, 0.0);
        EXPECT_EQ(first.Thick, 0.0);
        for (int j = 1; j <= 360; ++j) {
            const DegRow& r = calc.SideTable[j];
            EXPECT_GE(r.Xi, 0.0) << j;
            EXPECT_LE(r.Xi, 1.0) << j;
            EXPECT_GT(r.Pr, 0.0) << j;
            EXPECT_NE(r.DelT, -9.0) << j;
            EXPECT_EQ(r.Cond, -9.0) << j;  // never written
        }
        // Xi of row j is the piston position at j crank steps.
        double x = 0, dx = 0;
        calc.PistonMotion(90 * (3.14159 / 180), x, dx);
        EXPECT_NEAR(calc.SideTable[90].Xi, x, 1e-12);
        EXPECT_LT(calc.SideTable[360].Xi, 1e-9);
        EXPECT_EQ(calc.PrEnd, calc.SideTable[360].Pr);
        EXPECT_EQ(calc.FilmEnd, calc.SideTable[360].Thick);
        EXPECT_EQ(res.Stm, calc.SideTable[360].Adm);
        EXPECT_GT(res.Stm, 0.0);
        EXPECT_GT(res.Mep, 0.0);
        EXPECT_EQ(calc.Deg, 360);
        EXPECT_TRUE(allFinite());
    }
}

// A positive lead opens the inlet at the dead centre: the first degree admits steam.
TEST_F(StrokeTest, LeadAdmitsSteamInTheFirstDegree) {
    prepare(TestPacific(), 45, 25, 150);
    calc.SimulateSide(0.5, 0.0);
    EXPECT_GT(calc.SideTable[1].Adm, 0.0);
    EXPECT_GT(calc.SideTable[1].Pr, 0.5);
}

struct SaturationCase {
    const char* name;
    double po;  // MPa
    double prStart;
    double cover;
    double delT;  // of the first degree
};

class SaturationTemperature : public StrokeTest, public ::testing::WithParamInterface<SaturationCase> {};

TEST_P(SaturationTemperature, FirstDegreeDelT) {
    const SaturationCase& c = GetParam();
    prepare(TestPacific(), 45, 25, c.cover);
    calc.po = c.po;
    calc.SimulateSide(c.prStart, 0.0);
    EXPECT_NEAR(calc.SideTable[1].DelT, c.delT, 0.005);
    EXPECT_EQ(calc.SideTable[0].DelT, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Ts, SaturationTemperature,
                         ::testing::Values(SaturationCase{"OneMPa", 1.0, 1.0, 0.0, 179.83},
                                           SaturationCase{"OneMPaCover150", 1.0, 1.0, 150.0, 29.83},
                                           SaturationCase{"Atmosphere", 1.0, 0.101325, 0.0, 99.91}),
                         CaseName());

// A negative exhaust lap larger than the steam lap: wherever the inlet is open the
// exhaust is too, and the port exhausts: no steam is counted as admitted.
TEST_F(StrokeTest, BothPortsOpenIsExhaust) {
    INDATA engine = TestPacific();
    engine.Lex = -1.5;
    prepare(engine, 45, 25, 150);
    double in = 0, ex = 0;
    calc.PortOpenings(0.0, in, ex);
    ASSERT_GT(in, 0.0);
    ASSERT_GT(ex, 0.0);
    calc.SimulateSide(1.0, 0.0);
    for (int j = 0; j <= 360; ++j) EXPECT_EQ(calc.SideTable[j].Adm, 0.0) << j;
}

// With the cover hotter than the exhaust steam the film evaporates in the exhaust and
// goes below zero; there it neither takes nor gives steam, and nothing faults.
TEST_F(StrokeTest, EvaporatingFilmStopsAtZero) {
    prepare(TestPacific(), 45, 25, 150);
    bool evaporated = false;
    for (int pass = 0; pass < 3; ++pass) {
        calc.BackSide = 1;
        calc.SimulateSide(calc.PrEnd == 0 ? 1.0 : calc.PrEnd, pass == 0 ? 0.0 : calc.FilmEnd);
        ASSERT_TRUE(allFinite());
        for (int j = 1; j <= 360; ++j) {
            const DegRow& r = calc.SideTable[j];
            if (r.Thick < 0)
                evaporated = true;
            // A degree that starts below zero with a hot cover keeps its film.
            if (calc.SideTable[j - 1].Thick < 0 && r.DelT <= 0) {
                EXPECT_EQ(r.Thick, calc.SideTable[j - 1].Thick) << j;
            }
        }
    }
    EXPECT_TRUE(evaporated);
}

// Below zero the film is no sink of steam, however large the condensation rate.
TEST_F(StrokeTest, EvaporatedFilmIsNoSink) {
    prepare(TestPacific(), 45, 25, 150);
    calc.SetUpSideRun();
    calc.DelT = -20;
    const double theta = 100 * (3.14159 / 180);  // expansion, both ports closed
    for (double film : {-1e-6, -3e-7}) {
        double y[5] = {0, 0.6, 0.1, 1.2, film};
        double withRate[5] = {}, without[5] = {};
        calc.CondRate = -5.0;
        calc.Derivatives(theta, y, withRate);
        calc.CondRate = 0.0;
        calc.Derivatives(theta, y, without);
        EXPECT_EQ(withRate[1], without[1]) << film;
        EXPECT_EQ(withRate[4], 0.0) << film;
    }
    // Above zero the same rate is a sink.
    double y[5] = {0, 0.6, 0.1, 1.2, 1e-6};
    double withRate[5] = {}, without[5] = {};
    calc.CondRate = 5.0;
    calc.Derivatives(theta, y, withRate);
    calc.CondRate = 0.0;
    calc.Derivatives(theta, y, without);
    EXPECT_LT(withRate[1], without[1]);
}

// The derivatives at one crank angle and state: steam is counted only through an open
// inlet and flows back above chest pressure; with the cover at the saturation temperature
// a dry wall stays dry and takes no steam, the pressure following the expansion alone.
struct PhaseCase {
    const char* name;
    double thetaDeg;
    double y1;
    double film;
    double delT;
    int admittedSign;  // sign of dy3: steam admitted from the chest
    bool dryWall;      // no film forms and the pressure follows the expansion alone
};

class DerivativePhase : public StrokeTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(DerivativePhase, SteamOnlyThroughTheInletAndNoFilmOnADryWall) {
    const PhaseCase& c = GetParam();
    prepare(TestPacific(), 45, 25, 150);
    calc.SetUpSideRun();
    calc.DelT = c.delT;
    calc.CondRate = 0;
    const double theta = c.thetaDeg * (3.14159 / 180);
    double y[5] = {0, c.y1, 0.0, 1.0, c.film};
    double dydx[5] = {};
    calc.Derivatives(theta, y, dydx);
    const int sign = (dydx[3] > 0) - (dydx[3] < 0);
    EXPECT_EQ(sign, c.admittedSign);
    double x = 0, v = 0;
    calc.PistonMotion(theta, x, v);
    EXPECT_EQ(dydx[2], c.y1 * v);
    if (c.dryWall) {
        EXPECT_EQ(dydx[4], 0.0);
        EXPECT_EQ(dydx[1], -v * calc.n * c.y1 / (calc.xicv + x));
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, DerivativePhase,
                         ::testing::Values(PhaseCase{"AdmissionBelowChest", 0, 0.5, 1e-6, 10, 1, false},
                                           PhaseCase{"AdmissionAboveChest", 0, 1.2, 1e-6, 10, -1, false},
                                           PhaseCase{"Closed", 90, 0.5, 1e-6, 10, 0, false},
                                           PhaseCase{"Exhaust", 200, 0.5, 1e-6, 10, 0, false},
                                           PhaseCase{"ClosedDryWallAtSaturation", 90, 0.5, 0.0, 0, 0, true}),
                         CaseName());

TEST_F(StrokeTest, CountsEveryDerivativeEvaluation) {
    prepare(TestPacific(), 45, 25, 150);
    calc.SetUpSideRun();
    calc.DerivativeCalls = 0;
    std::uint64_t seen = 0;
    TVector y{0, 1.0, 0.0, 1.0, 0.0};
    IntegrateInterval(y, 4, 0.0, 3.14159 / 180, 1e-7, 0.01, [&](double x, const double* yy, double* dydx) {
        ++seen;
        calc.Derivatives(x, yy, dydx);
    });
    EXPECT_EQ(calc.DerivativeCalls, seen);
    calc.DerivativeCalls = 0;
    calc.SimulateSide(1.0, 0.0);
    EXPECT_GE(calc.DerivativeCalls, 360u * 11u);  // at least one step of 11 per degree
}

struct RegimeCase {
    const char* name;
    double speed;  // mph
    double backRatio;
    const char* inlet;
    const char* exhaust;
};

class PortRegime : public StrokeTest, public ::testing::WithParamInterface<RegimeCase> {};

TEST_P(PortRegime, ShownAfterTheRun) {
    prepare(TestPacific(), GetParam().speed, 25, 150);
    calc.BackRatio = GetParam().backRatio;
    calc.BackSide = 0;
    calc.SimulateSide(1.0, 0.0);
    EXPECT_EQ(slots.Text(TSlot::EdCrit), GetParam().inlet);
    EXPECT_EQ(slots.Text(TSlot::EdCret), GetParam().exhaust);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, PortRegime,
    ::testing::Values(RegimeCase{"Fast", 60, 0.05, "Inlet port sonic", "Exhaust port sonic"},
                      RegimeCase{"Crawl", 1, 0.6, "Inlet port sub-sonic", "Exhaust port sub-sonic"}),
    CaseName());

// A stationary engine's crank turns at Rpm x 2 pi / 60 rad/s, whatever an earlier
// locomotive calculation left in Omega.
TEST_F(StrokeTest, StationaryCrankSpeedFromRpm) {
    for (double stale : {0.0, 21.0}) {
        ClearFpFlags();
        calc.Omega = stale;
        prepare(stationary(), 200, 25, 150);
        calc.SimulateSide(1.0, 0.0);
        EXPECT_DOUBLE_EQ(calc.Omega, 200 * 2 * 3.14159 / 60) << stale;
        EXPECT_DOUBLE_EQ(calc.ExhRatio, calc.pex / calc.po);
        EXPECT_TRUE(allFinite());
    }
}

struct FaultCase {
    const char* name;
    std::function<void(INDATA&)> change;
    double speed;
    const char* message;
};

class FaultingEngine : public StrokeTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultingEngine, AbandonsWithTheFaultAndLeavesNoNaN) {
    INDATA engine = TestPacific();
    GetParam().change(engine);
    std::string message;
    try {
        prepare(engine, GetParam().speed, 25, 150);
        calc.BackSide = 1;
        calc.SimulateSide(1.0, 0.0);
        calc.BackSide = 0;
        calc.SimulateSide(1.0, 0.0);
    } catch (const ArithmeticFault& e) {
        message = e.what();
    }
    EXPECT_EQ(message, GetParam().message);
    EXPECT_TRUE(allFinite());
}

INSTANTIATE_TEST_SUITE_P(
    Engines, FaultingEngine,
    ::testing::Values(
        FaultCase{"ZeroPistonDiameter", [](INDATA& e) { e.Dp = 0; }, 45, "Floating point division by zero"},
        FaultCase{"ZeroSpeed", [](INDATA&) {}, 0, "Floating point division by zero"},
        FaultCase{"StationaryZeroSpeed", [](INDATA& e) { e.Loco = 0; }, 0, "Floating point division by zero"},
        FaultCase{"ShortConnectingRod", [](INDATA& e) { e.c_s = 0.4; }, 45,
                  "Invalid floating point operation"},
        FaultCase{"ZeroLap", [](INDATA& e) { e.Lap = 0; }, 45, "Floating point division by zero"}),
    CaseName());

}  // namespace
