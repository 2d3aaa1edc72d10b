// The details of an abandoned calculation: real faults and iteration limits say the step
// they stopped in; the causes are told from the state, as an engineer would put them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "calc/FaultDetails.h"
#include "calc/FpFault.h"
#include "calc/PCalcUnit.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::CaseName;
using testsupport::TestPacific;

struct RunCase {
    std::string name;
    std::function<void(INDATA&, double& cb, int& maxPasses)> spoil;
    bool iterationLimit;
    std::string details;  // the whole details line, or its start when it ends in "..."
};

class AbandonedRun : public ::testing::TestWithParam<RunCase> {
  protected:
    void SetUp() override { ClearFpFlags(); }
    TScriptedMessages messages;
    TDisplaySlots slots;
    TPCalcUnit calc{slots, messages};
};

TEST_P(AbandonedRun, DetailsSayWhereAndWhy) {
    const RunCase& c = GetParam();
    INDATA engine = TestPacific();
    double cb = 0.9;
    int maxPasses = 100;
    c.spoil(engine, cb, maxPasses);
    calc.MaxPasses = maxPasses;
    bool limit = false;
    try {
        calc.RunCalculation(engine, 45, 25, 150, cb);
        FAIL() << "the calculation finished";
    } catch (const ArithmeticFault&) {
    } catch (const IterationLimitError&) {
        limit = true;
    }
    EXPECT_EQ(limit, c.iterationLimit);
    const std::string details = FaultDetails(calc, limit);
    if (c.details.size() > 3 && c.details.substr(c.details.size() - 3) == "...")
        EXPECT_EQ(details.substr(0, c.details.size() - 3), c.details.substr(0, c.details.size() - 3))
            << details;
    else
        EXPECT_EQ(details, c.details);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AbandonedRun,
    ::testing::Values(
        RunCase{
            "LeadCancelsLap", [](INDATA& e, double&, int&) { e.lead = -e.Lap; }, false,
            "Details: before the first pass, setting up the valve gear: the steam lap and the lead add up to "
            "nothing: the valve has no travel"},
        RunCase{
            "NoBlastOrifice", [](INDATA&, double& cb, int&) { cb = 0; }, false,
            "Details: pass 1, working out the blast-pipe pressure: the effective blast orifice is nothing "
            "(orifice diameter times the square root of the discharge coefficient)"},
        RunCase{"FewPasses", [](INDATA&, double&, int& passes) { passes = 1; }, true,
                "Details: pass 2, the back pressure had not converged"},
        RunCase{"StillConverging", [](INDATA&, double&, int& passes) { passes = 3; }, true,
                "Details: pass 4, the back pressure had not converged: the back pressure was still ..."}),
    CaseName());

// A chest pressure above the steam table, which the input checks refuse, is abandoned all
// the same when the calculation is run without them: the details name the pressure in the
// user's psig and the calculation's MPa abs, and the table's range in both.
TEST(FaultDetailsSteamTable, NameThePressureAndTheTablesRange) {
    ClearFpFlags();
    TScriptedMessages messages;
    TDisplaySlots slots;
    TPCalcUnit calc{slots, messages};
    INDATA engine = TestPacific();
    engine.po = 5000;
    try {
        calc.RunCalculation(engine, 45, 25, 150, 0.9);
        FAIL() << "the calculation finished";
    } catch (const SteamTableRangeError& error) {
        EXPECT_EQ(
            FaultDetails(calc, error),
            "Details: before the first pass, finding the steam-chest state: the steam-chest pressure, "
            "5000 psig (34.5841 MPa abs), lies above the steam table, which runs from -14.6114 to 3184.58 "
            "psig (0.000611213 to 22.064 MPa abs)");
    }
    EXPECT_TRUE(messages.Shown.empty());
}

// The causes told from a state set up by hand: the story of the passes, the pressure that
// fell to nothing.
TEST(FaultDetailsWords, BackPressureOscillatingBetweenTwoValues) {
    TScriptedMessages messages;
    TDisplaySlots slots;
    TPCalcUnit calc{slots, messages};
    calc.po = 1.5;
    calc.Passes = 101;
    const double ratios[] = {0.10, 0.20, 0.1001, 0.2001};  // passes 98 to 101
    for (int k = 98; k <= 101; ++k) calc.BackRatioLog[k % kBackRatioLog] = ratios[k - 98];
    const std::string details = FaultDetails(calc, true);
    EXPECT_NE(details.find("the back pressure oscillated between two values"), std::string::npos) << details;
    EXPECT_EQ(details.rfind("Details: pass 101, the back pressure had not converged: ", 0), 0u) << details;

    const double rising[] = {0.10, 0.11, 0.12, 0.13};
    for (int k = 98; k <= 101; ++k) calc.BackRatioLog[k % kBackRatioLog] = rising[k - 98];
    EXPECT_NE(FaultDetails(calc, true).find("was still rising"), std::string::npos);
}

TEST(FaultDetailsWords, PressureRatioFallenToNothing) {
    TScriptedMessages messages;
    TDisplaySlots slots;
    TPCalcUnit calc{slots, messages};
    calc.Passes = 3;
    calc.Stage = TCalcStage::StrokeDegrees;
    calc.BackSide = 0;
    calc.Deg = 127;
    calc.SideTable[126].Pr = -0.0125;
    EXPECT_EQ(
        FaultDetails(calc, false),
        "Details: pass 3, front side, crank degree 127, integrating the stroke: the cylinder pressure ratio "
        "went to -0.0125 at degree 126: the pressure cannot fall to nothing");
    calc.BackSide = 1;
    calc.SideTable[126].Pr = 0.5;
    EXPECT_EQ(
        FaultDetails(calc, false),
        "Details: pass 3, back side, crank degree 127, integrating the stroke: the cylinder pressure ratio "
        "was 0.5 at degree 126");
}

}  // namespace
