// Checks before a calculation: each rule rejects the values the model cannot mean and
// passes its neighbours; the first problem is the one highest on the form; the warnings
// for steam below saturation and an odd Loco.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "base/Errors.h"
#include "calc/FpFault.h"
#include "calc/InputChecks.h"
#include "calc/PCalcUnit.h"
#include "calc/ValveEvents.h"
#include "present/InputTexts.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

namespace {

using testsupport::CaseName;
using testsupport::MillEngine;
using testsupport::TwoCylinderLoco;

// Not-a-number fails every comparison and infinity exceeds every limit; the cases use them to show
// that each range rule rejects them instead of letting them through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A sound operating point for both reference engines.
TOperatingPoint GoodPoint() {
    // Each case starts from this point and its engine, so a problem found can only come from the
    // case's own change.
    return {.Speed = 45, .CutoffPercent = 25, .Tcover = 150, .Cb = 0.9};
}

struct CheckCase {
    std::string name;
    bool loco;  // TwoCylinderLoco, else MillEngine
    // Applied to copies of the reference engine and of the point before they are checked.
    std::function<void(INDATA&, TOperatingPoint&)> change;
    std::string field;    // empty: no problem
    std::string message;  // checked when not empty
};

class InputCheckCases : public ::testing::TestWithParam<CheckCase> {};

// FindInputProblem and CheckInputs must agree: with no problem the check does not throw; with one,
// the field matches the case and the check throws with the same field and the same text.
TEST_P(InputCheckCases, FindsTheFieldOrNothing) {
    const CheckCase& c = GetParam();
    INDATA engine = c.loco ? TwoCylinderLoco() : MillEngine();
    TOperatingPoint point = GoodPoint();
    c.change(engine, point);
    const std::optional<TInputProblem> problem = FindInputProblem(engine, point);
    if (c.field.empty()) {
        // Reports the field and text of an unexpected problem, so a failure shows which rule
        // fired.
        if (problem) {
            ADD_FAILURE() << problem->Field << ": " << InputProblemText(*problem);
        }
        // A point that FindInputProblem passes must also pass the throwing check.
        EXPECT_NO_THROW(CheckInputs(engine, point));
        return;
    }
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->Field, c.field);
    // An empty message leaves the text unchecked and only the field is compared, so one case per
    // rule pins the wording while the others test the range.
    if (!c.message.empty()) {
        EXPECT_EQ(InputProblemText(*problem), c.message);
    }
    try {
        CheckInputs(engine, point);
        ADD_FAILURE() << "no InputCheckError";
    } catch (const InputCheckError& error) {
        // The thrown error carries exactly what InputProblemText renders for the found problem, so
        // both routes show a person the same words.
        EXPECT_EQ(error.Field(), problem->Field);
        EXPECT_EQ(std::string(error.what()), InputProblemText(*problem));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, InputCheckCases, ::testing::Values(
    CheckCase{"SoundLoco", true, [](INDATA&, TOperatingPoint&) {}, "", ""},
    CheckCase{"SoundMill", false, [](INDATA&, TOperatingPoint&) {}, "", ""},
    CheckCase{"CutoffZero", true, [](INDATA&, TOperatingPoint& p) { p.CutoffPercent = 0; }, "Cutoff",
              "Cut-off % must be greater than 0 and less than 100"},
    CheckCase{"CutoffHundred", true, [](INDATA&, TOperatingPoint& p) { p.CutoffPercent = 100; }, "Cutoff", ""},
    CheckCase{"CutoffAboveHundred", false, [](INDATA&, TOperatingPoint& p) { p.CutoffPercent = 150; }, "Cutoff", ""},
    CheckCase{"CutoffNegative", true, [](INDATA&, TOperatingPoint& p) { p.CutoffPercent = -5; }, "Cutoff", ""},
    CheckCase{"CutoffNotANumber", true, [](INDATA&, TOperatingPoint& p) { p.CutoffPercent = kNaN; }, "Cutoff", ""},
    // Longer cut-offs fault at crawling speeds, and at 99 % already at 10 mph.
    CheckCase{"CutoffLongestAccepted", true, [](INDATA&, TOperatingPoint& p) { p.CutoffPercent = 98; }, "", ""},
    CheckCase{"CutoffJustBeyondTheLongest", true, [](INDATA&, TOperatingPoint& p) { p.CutoffPercent = 98.01; }, "Cutoff",
              "Cut-off % must be at most 98"},
    CheckCase{"CrawlAtFullGear", true, [](INDATA&, TOperatingPoint& p) { p.Speed = 5; p.CutoffPercent = 99; }, "Cutoff", ""},
    CheckCase{"MillCutoffBeyondTheLongest", false, [](INDATA&, TOperatingPoint& p) { p.CutoffPercent = 99.99; }, "Cutoff", ""},
    // Without lead the valve gear cuts off as early as asked.
    CheckCase{"CutoffSmallButPositiveWithoutLead", true, [](INDATA& e, TOperatingPoint& p) { e.lead = 0; p.CutoffPercent = 1e-9; }, "", ""},
    CheckCase{"CutoffShorterThanTheValveGear", true, [](INDATA&, TOperatingPoint& p) { p.CutoffPercent = 8; }, "Cutoff",
              "Cut-off % must be at least 8.2 for this valve gear (steam lap 1.125 in, lead 0.1875 in)"},
    CheckCase{"ShortCutoffOfTheMill", false, [](INDATA&, TOperatingPoint& p) { p.CutoffPercent = 4.5; }, "Cutoff",
              "Cut-off % must be at least 4.6 for this valve gear (steam lap 0.75 in, lead 0.0625 in)"},
    // A bad lead is named in its own box, not through the cut-off it limits.
    CheckCase{"LeadBeforeShortestCutoff", true, [](INDATA& e, TOperatingPoint& p) { e.lead = -2; p.CutoffPercent = 1; }, "lead", ""},
    CheckCase{"SpeedZero", true, [](INDATA&, TOperatingPoint& p) { p.Speed = 0; }, "Speed",
              "Speed must be greater than 0"},
    CheckCase{"SpeedNegativeMill", false, [](INDATA&, TOperatingPoint& p) { p.Speed = -100; }, "Speed", ""},
    // The pistons' mean speed is held to 100 m/s: 0.285 x 26 / 74 = 0.100135 m/s per mph
    // for the locomotive (998.65 mph), 0.6096 m / 30 = 0.02032 m/s per rev/min for the
    // mill (4921.26 rev/min).
    CheckCase{"LocoFastestAccepted", true, [](INDATA&, TOperatingPoint& p) { p.Speed = 998.6; }, "", ""},
    CheckCase{"LocoTooFast", true, [](INDATA&, TOperatingPoint& p) { p.Speed = 998.7; }, "Speed",
              "Speed must be at most 998 mph for this engine (the pistons' mean speed 100 m/s)"},
    CheckCase{"LocoAtABillionMph", true, [](INDATA&, TOperatingPoint& p) { p.Speed = 1e9; }, "Speed", ""},
    CheckCase{"SmallerWheelsRunFaster", true, [](INDATA& e, TOperatingPoint& p) { e.wdia = 37; p.Speed = 500; }, "Speed",
              "Speed must be at most 499 mph for this engine (the pistons' mean speed 100 m/s)"},
    CheckCase{"MillFastestAccepted", false, [](INDATA&, TOperatingPoint& p) { p.Speed = 4921; }, "", ""},
    CheckCase{"MillTooFast", false, [](INDATA&, TOperatingPoint& p) { p.Speed = 4921.3; }, "Speed",
              "Speed must be at most 4921 rpm for this engine (the pistons' mean speed 100 m/s)"},
    CheckCase{"SpeedInfinite", false, [](INDATA&, TOperatingPoint& p) { p.Speed = kInfinity; }, "Speed", ""},
    CheckCase{"CoverBelowAbsoluteZero", true, [](INDATA&, TOperatingPoint& p) { p.Tcover = -300; }, "Tcover",
              "Cover Temperature (deg.C) must be greater than -273.15"},
    CheckCase{"CoverFreezing", true, [](INDATA&, TOperatingPoint& p) { p.Tcover = -20; }, "", ""},
    CheckCase{"WheelZero", true, [](INDATA& e, TOperatingPoint&) { e.wdia = 0; }, "wdia",
              "Wheel dia. (in) must be greater than 0"},
    CheckCase{"WheelNegative", true, [](INDATA& e, TOperatingPoint&) { e.wdia = -72; }, "wdia", ""},
    CheckCase{"MillIgnoresWheelAndOrifice", false, [](INDATA& e, TOperatingPoint&) { e.wdia = -1; e.Db = 0; }, "", ""},
    CheckCase{"OrificeNegative", true, [](INDATA& e, TOperatingPoint&) { e.Db = -5; }, "Db",
              "Blast orifice dia. (in) must be greater than 0"},
    CheckCase{"OrificeZero", true, [](INDATA& e, TOperatingPoint&) { e.Db = 0; }, "Db", ""},
    CheckCase{"BlastCoefficientZero", true, [](INDATA&, TOperatingPoint& p) { p.Cb = 0; }, "Cb",
              "Blast Disch. coeff. must be greater than 0 and at most 1"},
    CheckCase{"BlastCoefficientAboveOne", true, [](INDATA&, TOperatingPoint& p) { p.Cb = 1.01; }, "Cb", ""},
    CheckCase{"BlastCoefficientNegative", true, [](INDATA&, TOperatingPoint& p) { p.Cb = -0.9; }, "Cb", ""},
    CheckCase{"BlastCoefficientNotANumber", true, [](INDATA&, TOperatingPoint& p) { p.Cb = kNaN; }, "Cb", ""},
    CheckCase{"BlastCoefficientOne", true, [](INDATA&, TOperatingPoint& p) { p.Cb = 1; }, "", ""},
    // The form never reads the coefficient of a stationary engine: it may hold 0.
    CheckCase{"MillIgnoresBlastCoefficient", false, [](INDATA&, TOperatingPoint& p) { p.Cb = 0; }, "", ""},
    // In the form's order: orifice, coefficient, wheel.
    CheckCase{"OrificeBeforeBlastCoefficient", true, [](INDATA& e, TOperatingPoint& p) { e.Db = 0; p.Cb = 0; }, "Db", ""},
    CheckCase{"BlastCoefficientBeforeWheel", true, [](INDATA& e, TOperatingPoint& p) { e.wdia = 0; p.Cb = 2; }, "Cb", ""},
    CheckCase{"BlastCoefficientBeforeCutoff", true, [](INDATA&, TOperatingPoint& p) { p.Cb = 0; p.CutoffPercent = 0; }, "Cb", ""},
    CheckCase{"AnyNonZeroLocoIsALocomotive", true, [](INDATA& e, TOperatingPoint&) { e.Loco = 2; e.wdia = 0; }, "wdia", ""},
    CheckCase{"PistonNegative", true, [](INDATA& e, TOperatingPoint&) { e.Dp = -18; }, "Dp",
              "Piston dia. (in) must be greater than 0"},
    CheckCase{"NoCylinders", false, [](INDATA& e, TOperatingPoint&) { e.Nc = 0; }, "Nc",
              "No. of cylinders must be 1 or more"},
    CheckCase{"NegativeCylinders", true, [](INDATA& e, TOperatingPoint&) { e.Nc = -2; }, "Nc", ""},
    CheckCase{"ExpansionIndexOne", true, [](INDATA& e, TOperatingPoint&) { e.n = 1; }, "n",
              "Expansion index must be greater than 1"},
    CheckCase{"ExpansionIndexBelowOne", true, [](INDATA& e, TOperatingPoint&) { e.n = 0.9; }, "n", ""},
    CheckCase{"CompressionIndexBelowOne", true, [](INDATA& e, TOperatingPoint&) { e.m = 0.9; }, "m",
              "Compression index must be 1 or more"},
    CheckCase{"CompressionIndexEnteredAsOne", true, [](INDATA& e, TOperatingPoint&) { e.m = 1.0001; }, "", ""},
    CheckCase{"RodHalfTheStroke", true, [](INDATA& e, TOperatingPoint&) { e.c_s = 0.5; }, "c_s",
              "Con.rod / stroke must be greater than 0.5"},
    CheckCase{"LeadBelowMinusLap", true, [](INDATA& e, TOperatingPoint&) { e.lead = -1.2; }, "lead",
              "Lead (in) must be greater than minus the steam lap (-1.125)"},
    CheckCase{"NegativeLeadWithinLap", true, [](INDATA& e, TOperatingPoint&) { e.lead = -0.25; }, "", ""},
    // Port, clearance and stroke of nothing end in a division by zero or a negative pressure.
    CheckCase{"PortWidthZero", true, [](INDATA& e, TOperatingPoint&) { e.pw = 0; }, "pw",
              "Port width (in) must be greater than 0"},
    CheckCase{"PortPerimeterNegative", false, [](INDATA& e, TOperatingPoint&) { e.perim = -5; }, "perim",
              "Effective perim. of ports (in) must be greater than 0"},
    CheckCase{"DischargeCoefficientZero", true, [](INDATA& e, TOperatingPoint&) { e.Cd = 0; }, "Cd",
              "Discharge coefficient must be greater than 0"},
    CheckCase{"ClearanceZero", true, [](INDATA& e, TOperatingPoint&) { e.xicv = 0; }, "xicv",
              "Clearance vol. / swept vol. must be greater than 0"},
    CheckCase{"ClearanceNegative", false, [](INDATA& e, TOperatingPoint&) { e.xicv = -0.01; }, "xicv", ""},
    CheckCase{"ClearanceTiny", true, [](INDATA& e, TOperatingPoint&) { e.xicv = 1e-9; }, "", ""},
    CheckCase{"StrokeZero", false, [](INDATA& e, TOperatingPoint&) { e.stroke = 0; }, "stroke",
              "Stroke (in) must be greater than 0"},
    // The steam table ends at the critical point, 3184.58 psig; the superheat formulas hold
    // to about 430 deg C.
    CheckCase{"ChestHighestAccepted", true, [](INDATA& e, TOperatingPoint&) { e.po = 3184; }, "", ""},
    CheckCase{"ChestAboveTheTable", true, [](INDATA& e, TOperatingPoint&) { e.po = 3184.01; }, "po",
              "Steam chest pressure (psig) must be at most 3184"},
    CheckCase{"MillChestAboveTheTable", false, [](INDATA& e, TOperatingPoint&) { e.po = 5000; }, "po",
              "Steam chest pressure (psig) must be at most 3184"},
    CheckCase{"ChestNotANumber", false, [](INDATA& e, TOperatingPoint&) { e.po = kNaN; }, "po", ""},
    CheckCase{"SteamHottestAccepted", true, [](INDATA& e, TOperatingPoint&) { e.suptemp = 430; }, "", ""},
    CheckCase{"SteamTooHot", false, [](INDATA& e, TOperatingPoint&) { e.suptemp = 430.5; }, "suptemp",
              "Steam temperature (deg.C) must be at most 430"},
    CheckCase{"SteamAt800", true, [](INDATA& e, TOperatingPoint&) { e.suptemp = 800; }, "suptemp", ""},
    // The chest pressure's box is above the steam temperature's.
    CheckCase{"ChestBeforeSteamTemperature", true, [](INDATA& e, TOperatingPoint&) { e.po = 5000; e.suptemp = 800; }, "po", ""},
    CheckCase{"LocoChestAtAtmosphere", true, [](INDATA& e, TOperatingPoint&) { e.po = 0; }, "po",
              "Steam chest pressure (psig) must be greater than 0"},
    CheckCase{"MillExhaustAboveChest", false, [](INDATA& e, TOperatingPoint&) { e.pex = 150; }, "pex",
              "Exhaust pressure (psig) must be greater than -14.7 and less than the steam chest pressure (120)"},
    CheckCase{"MillExhaustEqualsChest", false, [](INDATA& e, TOperatingPoint&) { e.pex = 120; }, "pex", ""},
    CheckCase{"MillExhaustBelowVacuum", false, [](INDATA& e, TOperatingPoint&) { e.pex = -20; }, "pex", ""},
    CheckCase{"MillCondensing", false, [](INDATA& e, TOperatingPoint&) { e.pex = -12; }, "", ""},
    CheckCase{"LocoIgnoresExhaustPressure", true, [](INDATA& e, TOperatingPoint&) { e.pex = 500; }, "", ""},
    // Two problems: the one higher on the form is named.
    CheckCase{"FirstOnTheFormWins", true, [](INDATA& e, TOperatingPoint& p) { e.wdia = 0; p.CutoffPercent = 0; }, "wdia", ""},
    CheckCase{"EngineBeforeSpeed", false, [](INDATA& e, TOperatingPoint& p) { e.Nc = 0; p.Speed = 0; }, "Nc", ""}),
    CaseName());
// clang-format on

// The shortest cut-off of valve gears worked by hand. The advance reaches 90 degrees at the
// crank angle t where cos t = lap / (lap + lead); the front piston has then travelled
// x = c_s + 0.5 - sqrt(c_s^2 - sin^2 t / 4) - cos t / 2 of the stroke.
struct ShortestCase {
    // One valve gear worked by hand with the formula above, with its shortest cut-off and the
    // refusal a shorter one gets.
    std::string name;
    // Lap and lead are in inches; rod is put into c_s, the connecting rod's length over the
    // stroke.
    double lap, lead, rod;
    double percent;       // 100 x
    // Rounded up to a tenth: 7.914789 shows as 8.0 and 4.586896 as 4.6, so the figure a person
    // reads and types is never below the exact limit.
    std::string shown;    // the figure of the message, rounded up; empty: no limit
    std::string message;  // of a cut-off below the limit
    friend void PrintTo(const ShortestCase& c, std::ostream* os) { *os << c.name; }
};

// Starts from the locomotive and replaces only lap, lead and c_s with the case's, so every other
// input stays sound and only the valve gear decides the shortest cut-off.
class ShortestCutoff : public ::testing::TestWithParam<ShortestCase> {
  protected:
    void SetUp() override {
        engine = TwoCylinderLoco();
        engine.Lap = GetParam().lap;
        engine.lead = GetParam().lead;
        engine.c_s = GetParam().rod;
    }
    // Value-initialised here and filled in SetUp before each test body.
    INDATA engine{};
};

// clang-format off
INSTANTIATE_TEST_SUITE_P(ValveGears, ShortestCutoff, ::testing::Values(
    // cos t = 1.5 / 1.75 = 0.857143 (t = 31.0027 deg), sin^2 t = 0.265306,
    // sqrt(18.49 - 0.066327) = 4.292281, x = 4.8 - 4.292281 - 0.428571 = 0.0791479.
    ShortestCase{"BlackFiveGear", 1.5, 0.25, 4.3, 7.914789, "8.0",
                 "Cut-off % must be at least 8.0 for this valve gear (steam lap 1.5 in, lead 0.25 in)"},
    // cos t = 0.75 / 0.8125 = 0.923077 (t = 22.6199 deg), sin^2 t = 0.147929,
    // sqrt(6.25 - 0.036982) = 2.492593, x = 3.0 - 2.492593 - 0.461538 = 0.0458690.
    ShortestCase{"MillGear", 0.75, 0.0625, 2.5, 4.586896, "4.6",
                 "Cut-off % must be at least 4.6 for this valve gear (steam lap 0.75 in, lead 0.0625 in)"},
    // cos t = 1.0 / 1.125 = 0.888889 (t = 27.2660 deg), sin^2 t = 0.209877,
    // sqrt(9 - 0.052469) = 2.991242, x = 3.5 - 2.991242 - 0.444444 = 0.0643132.
    ShortestCase{"PacificGear", 1.0, 0.125, 3.0, 6.431319, "6.5",
                 "Cut-off % must be at least 6.5 for this valve gear (steam lap 1 in, lead 0.125 in)"},
    // No lead: cos t = 1, t = 0 and x = 0; the advance is 90 degrees at the dead centre only.
    ShortestCase{"NoLead", 1.125, 0, 3.2, 0, "", ""},
    // Negative lead: cos t = 1.125 / 0.875 > 1, the advance stays below 90 degrees.
    ShortestCase{"NegativeLead", 1.125, -0.25, 3.2, 0, "", ""}),
    CaseName());
// clang-format on

TEST_P(ShortestCutoff, IsThePistonPositionWhereTheAdvanceReachesNinetyDegrees) {
    const ShortestCase& c = GetParam();
    // The limit is taken from the engine's lap, lead and c_s and is compared with the hand-worked
    // figure to 1e-5 percent.
    const double shortest = ShortestCutoffPercent(engine);
    EXPECT_NEAR(shortest, c.percent, 1e-5);
    TOperatingPoint point = GoodPoint();
    if (c.shown.empty()) {
        // Without a limit the function gives exactly 0, and even a cut-off of 0.001 % is accepted;
        // the valve events worked out there must not carry the advance past 90 degrees.
        EXPECT_EQ(shortest, 0);
        point.CutoffPercent = 0.001;
        EXPECT_FALSE(FindInputProblem(engine, point).has_value());
        const TValveGearFigures f = WorkOutValveEvents(engine, 0.001);
        EXPECT_LE(f.AdvanceDeg, 90) << "the valve would run the wrong way at dead centre";
        return;
    }
    // The exact figure and the one the message gives are accepted; anything below is refused.
    for (const double accepted : {shortest, std::stod(c.shown)}) {
        point.CutoffPercent = accepted;
        EXPECT_FALSE(FindInputProblem(engine, point).has_value()) << accepted;
        EXPECT_FALSE(FindValveGearProblem(engine, accepted).has_value()) << accepted;
    }
    // The next double below the limit shows the boundary is exact and inclusive; 0.01 below and 1
    // % well below show the rule holds further down, since every limited case here is above 4.5 %.
    for (const double refused : {std::nextafter(shortest, 0.0), shortest - 0.01, 1.0}) {
        point.CutoffPercent = refused;
        // Each refused cut-off must be refused the same way by three routes: the input check, the
        // valve events' calculation and the valve gear's throwing check.
        const std::optional<TInputProblem> problem = FindInputProblem(engine, point);
        ASSERT_TRUE(problem.has_value()) << refused;
        EXPECT_EQ(problem->Field, "Cutoff");
        EXPECT_EQ(InputProblemText(*problem), c.message);
        // The valve events refuse the cut-off with an InputProblemError instead of working out
        // events with the advance past 90 degrees.
        try {
            WorkOutValveEvents(engine, refused);
            ADD_FAILURE() << "valve events at " << refused;
        } catch (const InputProblemError& error) {
            EXPECT_EQ(InputProblemText(error.Problem()), c.message);
            EXPECT_EQ(error.Field(), "Cutoff");
        }
        // The throwing check gives InputCheckError, whose what() is the same text as the
        // problem's.
        try {
            CheckValveGearInputs(engine, refused);
            ADD_FAILURE() << "no InputCheckError at " << refused;
        } catch (const InputCheckError& error) {
            EXPECT_EQ(error.what(), c.message);
            EXPECT_EQ(error.Field(), "Cutoff");
        }
    }
    // Just above the limit the valve gear the calculation sets up has its advance below 90
    // degrees; the cut-off just below would have had it past.
    const TValveGearFigures f = WorkOutValveEvents(engine, shortest + 0.01);
    EXPECT_LT(f.AdvanceDeg, 90);
    EXPECT_GT(f.AdvanceDeg, 89.9);
}

// The calculation's own saturation temperature at the chest pressure decides the warning.
class InputWarningsTest : public ::testing::Test {
  protected:
    // Clears the floating-point flags so that a later fetestexcept sees only flags raised during
    // the test itself.
    void SetUp() override { ClearFpFlags(); }
    // Sets up a calculation unit at 45 and a blast coefficient of 0.9, converts the engine, works
    // out the steam chest state and returns its saturation temperature, so the warning is judged
    // against the figure the calculation itself uses.
    double ChestSaturation(const INDATA& engine) {
        TScriptedMessages messages;
        TDisplaySlots slots;
        TPCalcUnit calc(slots, messages);
        calc.Speed = 45;
        calc.ConvertEngine(engine, 0.9);
        calc.SteamChestState();
        return calc.Tsat;
    }
};

TEST_F(InputWarningsTest, SteamBelowSaturationIsNamedWithBothTemperatures) {
    INDATA engine = TwoCylinderLoco();
    const double tsat = ChestSaturation(engine);
    ASSERT_GT(tsat, 190.0);  // 200 psig
    ASSERT_LT(tsat, 200.0);

    // 150 deg C is well below the 190 to 200 deg C of saturation at 200 psig, so exactly one
    // warning is expected.
    engine.suptemp = 150;
    const std::vector<std::string> warnings =
        InputWarningTexts(InputWarnings(engine, std::filesystem::path(".")));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Steam temperature 150 deg.C is below saturation ("), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[0].find(" deg.C at 200 psig): calculated as it stands"), std::string::npos)
        << warnings[0];
    // Given the saturation temperature directly, the other overload must give the same warning
    // text.
    EXPECT_EQ(InputWarningTexts(InputWarnings(engine, tsat)), warnings);
    // Working out the warning must raise no floating-point fault flag.
    EXPECT_EQ(std::fetestexcept(kFaultFlags), 0);
}

TEST_F(InputWarningsTest, SaturatedAndSuperheatedSteamGiveNone) {
    INDATA engine = TwoCylinderLoco();
    const double tsat = ChestSaturation(engine);
    // Steam exactly at saturation is not below it: the boundary is inclusive, and a hundredth
    // above or well superheated is also silent.
    for (const double suptemp : {tsat, tsat + 0.01, 330.0}) {
        engine.suptemp = suptemp;
        EXPECT_TRUE(InputWarnings(engine, std::filesystem::path(".")).empty()) << suptemp;
    }
    // A hundredth below saturation is enough to warn.
    engine.suptemp = tsat - 0.01;
    EXPECT_EQ(InputWarnings(engine, std::filesystem::path(".")).size(), 1u);
}

TEST_F(InputWarningsTest, LocoOtherThanZeroAndOneIsCalculatedAsLocomotive) {
    struct LocoCase {
        std::int32_t loco;
        bool warned;
    };
    // Loco 0 and 1 are silent; any other value, positive or negative, warns and is calculated as a
    // locomotive.
    for (const LocoCase c : {LocoCase{0, false}, LocoCase{1, false}, LocoCase{2, true}, LocoCase{-1, true}}) {
        // Loco 0 takes the mill so that the stationary engine's other inputs are sound; every
        // other value keeps the locomotive's.
        INDATA engine = c.loco == 0 ? MillEngine() : TwoCylinderLoco();
        engine.Loco = c.loco;
        const std::vector<std::string> warnings =
            InputWarningTexts(InputWarnings(engine, std::filesystem::path(".")));
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.loco;
        if (c.warned) {
            // The warning quotes the value as entered, e.g. 2 or -1.
            EXPECT_EQ(warnings[0], "Loco (1) or stationary (0) is " + std::to_string(c.loco) +
                                       ": calculated as a locomotive");
        }
    }
}

// No saturation temperature exists above the critical pressure, so InputWarnings gives none even
// for steam at 100 deg C; the input check refuses such a chest pressure under po, as the
// ChestAboveTheTable case shows.
TEST_F(InputWarningsTest, ChestPressureOutsideTheTableLeavesTheWarningToTheCalculation) {
    INDATA engine = TwoCylinderLoco();
    engine.po = 5000;  // above the critical pressure
    engine.suptemp = 100;
    EXPECT_TRUE(InputWarnings(engine, std::filesystem::path(".")).empty());
}

// With a folder that does not exist, InputWarnings throws SteamFileError instead of returning no
// warnings.
TEST(InputWarningsFile, MissingSteamTableIsAFileError) {
    EXPECT_THROW(InputWarnings(TwoCylinderLoco(), std::filesystem::path("/nonexistent-folder"), false),
                 SteamFileError);
}

}  // namespace
