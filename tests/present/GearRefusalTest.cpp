// The refusals of link motions that cannot be put together, cannot give the cut-off asked or
// fail a field's check, as the calculation reports them and as a person reads them: the
// member and the crank angle, the field's check, the longest cut-off of full gear.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "calc/FpFault.h"
#include "calc/LinkMotion.h"
#include "calc/PCalcUnit.h"
#include "calc/Point.h"
#include "present/InputTexts.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SampleGears.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

namespace {

using namespace testsupport;

// ---- gears that cannot be put together ----

struct BrokenCase {
    std::string name;
    TGearRecord gear;
    std::string message;  // the start of the refusal
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

TGearRecord WithWalschaerts(void (*spoil)(TGearRecord&)) {
    TGearRecord g = WalschaertsForTwoCylinderLoco();
    spoil(g);
    return g;
}

TGearRecord WithStephenson(void (*spoil)(TGearRecord&)) {
    TGearRecord g = StephensonForTwoCylinderLoco();
    spoil(g);
    return g;
}

class BrokenGear : public ::testing::TestWithParam<BrokenCase> {};

// Refused before anything is calculated, naming the member and the crank angle.
TEST_P(BrokenGear, IsRefusedNamingTheMemberAndTheAngle) {
    ClearFpFlags();
    const INDATA engine = TwoCylinderLoco();
    TDisplaySlots slots;
    TScriptedMessages messages;
    auto calc = std::make_unique<TPCalcUnit>(slots, messages);
    calc->Gear = GetParam().gear;
    const TPointOutcome outcome = CalculatePoint(*calc, engine, {.Speed = 45, .CutoffPercent = 25, .Tcover = 150, .Cb = 0.9});
    ASSERT_TRUE(outcome.Problem.has_value());
    EXPECT_EQ(outcome.Problem->Field, "gear");
    const std::string text = InputProblemText(*outcome.Problem);
    EXPECT_EQ(text.rfind(GetParam().message, 0), 0u) << text;
    EXPECT_NE(text.find("at crank angle "), std::string::npos) << text;
    EXPECT_EQ(calc->Passes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Members, BrokenGear,
    ::testing::Values(
        BrokenCase{"ShortRadiusRod", WithWalschaerts([](TGearRecord& g) { g.RadiusRodIn = 10; }),
                   "The radius rod cannot reach the combination lever"},
        BrokenCase{"ShortUnionLink", WithWalschaerts([](TGearRecord& g) { g.CrossheadArmIn = 60; }),
                   "The union link cannot reach the crosshead arm"},
        BrokenCase{"ShortEccentricRod", WithWalschaerts([](TGearRecord& g) { g.EccentricRodIn = 40; }),
                   "The eccentric rod cannot reach the link's tail pin"},
        BrokenCase{"ShortLiftingArm", WithStephenson([](TGearRecord& g) { g.LiftingArmYIn = 40; }),
                   "The lifting arm cannot reach the lifting link"},
        BrokenCase{"ShortStephensonRods", WithStephenson([](TGearRecord& g) { g.EccentricRodIn = 20; }),
                   "The eccentric rods cannot reach the link"}),
    CaseName());

// A gear whose field fails its check is refused with the engine form's kind of message.
TEST(BrokenGearField, IsRefusedByItsKey) {
    ClearFpFlags();
    TGearRecord gear = WalschaertsForTwoCylinderLoco();
    gear.RadiusRodIn = 0;
    TDisplaySlots slots;
    TScriptedMessages messages;
    auto calc = std::make_unique<TPCalcUnit>(slots, messages);
    calc->Gear = gear;
    const TPointOutcome outcome =
        CalculatePoint(*calc, TwoCylinderLoco(), {.Speed = 45, .CutoffPercent = 25, .Tcover = 150, .Cb = 0.9});
    ASSERT_TRUE(outcome.Problem.has_value());
    EXPECT_EQ(outcome.Problem->Field, "gear_radius_rod_in");
    EXPECT_EQ(InputProblemText(*outcome.Problem), "Radius rod (in) must be greater than 0");
    EXPECT_EQ(InputProblemText(*outcome.Problem, TUnitSystem::Metric), "Radius rod (mm) must be greater than 0");
}

// A cut-off beyond what full gear gives names the longest the gear gives.
TEST(GearCutoff, BeyondFullGearIsRefusedNamingTheLongest) {
    const INDATA engine = TwoCylinderLoco();
    const TLinkMotion link(WalschaertsForTwoCylinderLoco(), engine.stroke, engine.c_s);
    const double longest = link.FrontCutoff(link.FullGear(), engine.Lap);
    EXPECT_NEAR(link.FrontCutoff(link.ReverserForCutoff(longest - 0.01, engine.Lap), engine.Lap), longest - 0.01, 1e-9);
    try {
        link.ReverserForCutoff(longest + 0.01, engine.Lap);
        FAIL() << "no refusal";
    } catch (const InputProblemError& refused) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f %%", 100 * longest);
        const std::string message = InputProblemText(refused.Problem());
        EXPECT_EQ(message.rfind("The valve gear's longest front cut-off, in full gear, is ", 0), 0u) << message;
        EXPECT_NE(message.find(text), std::string::npos) << message;
    }
}

}  // namespace
