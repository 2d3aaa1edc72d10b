// Warnings about figures no engine can deliver: cylinders that absorb power, steam pushed
// back into the steam chest, an efficiency beyond what steam can give. The figures stay as
// calculated; the steam rate and efficiency are published as not numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/Convergence.h"
#include "calc/PCalcUnit.h"
#include "calc/ResultChecks.h"
#include "display/NumberFormat.h"
#include "present/Figures.h"
#include "present/InputTexts.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/ScriptedMessages.h"

namespace {

using testsupport::LongLapCondensingEngine;
using testsupport::MillEngine;
using testsupport::TestPacific;
using testsupport::TwoCylinderLoco;

// What a point's figures show, found by calculating unusual engines and operating points
// (every one with an angle of advance below 90 degrees).
enum class TShows { Ordinary, Absorbs, Returns, AbsorbsAndReturns, TooEfficient };

struct PointCase {
    const char* name;
    INDATA engine;
    double speed, cutoff;
    TShows shows;
    int maxPasses = 100;
};

// The start of each warning the case gives, worked out from the calculation's figures.
std::vector<std::string> ExpectedStarts(const TPCalcUnit& calc, TShows shows) {
    const std::string absorbs = "Indicated horsepower is " + FormatReadable(calc.Ihp) +
                                " hp: the cylinders absorb power instead of delivering it";
    const std::string returns = "Steam consumption is " + FormatReadable(calc.Stcons) +
                                " lb/h: more steam is pushed back into the steam chest than is taken from it";
    switch (shows) {
        case TShows::Ordinary:
            return {};
        case TShows::Absorbs:
            return {absorbs};
        case TShows::Returns:
            return {returns};
        case TShows::AbsorbsAndReturns:
            return {absorbs, returns};
        case TShows::TooEfficient:
            break;
    }
    return {"Indicated efficiency is " + FormatReadable(calc.Effy) +
            " %, more than 40 %: much of the steam taken from the steam chest is pushed back into it"};
}

class ResultChecksTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(ResultChecksTest, WarnOncePerCauseAndPublishNoSteamRateOrEfficiency) {
    const PointCase& c = GetParam();
    TDisplaySlots slots;
    TScriptedMessages messages;
    TPCalcUnit calc(slots, messages);
    calc.MaxPasses = c.maxPasses;
    calc.RunCalculation(c.engine, c.speed, c.cutoff, 150, 0.9);
    ASSERT_LT(calc.Advance, 3.14159 / 2) << "a cut-off the valve gear can give";

    // The case is what its name says.
    const bool ordinary = c.shows == TShows::Ordinary;
    const bool absorbs = c.shows == TShows::Absorbs || c.shows == TShows::AbsorbsAndReturns;
    const bool returns = c.shows == TShows::Returns || c.shows == TShows::AbsorbsAndReturns;
    EXPECT_EQ(calc.Ihp < 0, absorbs) << calc.Ihp;
    EXPECT_EQ(calc.Stcons < 0, returns) << calc.Stcons;
    if (c.shows == TShows::TooEfficient) {
        EXPECT_GT(calc.Effy, 40);
    }
    if (ordinary) {
        EXPECT_GT(calc.Effy, 0);
        EXPECT_LE(calc.Effy, 40);
    }

    std::vector<std::string> warnings;
    for (const TFigureWarning& warning : FigureWarnings(calc)) warnings.push_back(FigureWarningText(warning));
    const std::vector<std::string> starts = ExpectedStarts(calc, c.shows);
    // Every warning is told, the figures' first; the passes may add one about convergence.
    const std::vector<std::string> all = ResultWarningTexts(ResultWarnings(calc));
    ASSERT_GE(all.size(), warnings.size());
    EXPECT_TRUE(std::equal(warnings.begin(), warnings.end(), all.begin()));
    EXPECT_EQ(all.size() - warnings.size(), ConvergenceWarning(calc).has_value() ? 1u : 0u);
    ASSERT_EQ(warnings.size(), starts.size()) << (warnings.empty() ? "" : warnings.front());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(warnings[i].substr(0, starts[i].size()), starts[i]);
        EXPECT_TRUE(warnings[i].ends_with(", so the steam rate and efficiency are not meaningful"))
            << warnings[i];
    }

    EXPECT_EQ(SteamRateAndEfficiencyMeaningful(calc), ordinary);
    const double effy = FindResultField("Effy")->Value(calc);
    if (ordinary) {
        EXPECT_EQ(effy, calc.Effy);
        EXPECT_EQ(SteamRate(calc), calc.Stcons / calc.Ihp);
    } else {
        EXPECT_TRUE(std::isnan(effy)) << effy;
        EXPECT_TRUE(std::isnan(SteamRate(calc)));
    }
    // The figures themselves stay: the display form shows the calculation's efficiency.
    EXPECT_EQ(slots.Text(TSlot::R_Effy), FormatDisplay(calc.Effy));
    EXPECT_EQ(FindResultField("Ihp")->Value(calc), calc.Ihp);
    EXPECT_EQ(FindResultField("Stcons")->Value(calc), calc.Stcons);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Points, ResultChecksTest, ::testing::Values(
    PointCase{"LocoAt45mph",                     TwoCylinderLoco(),         45,  25, TShows::Ordinary},
    PointCase{"PacificAt60mph",                  TestPacific(),             60,  25, TShows::Ordinary},
    PointCase{"MillAt120rpm",                    MillEngine(),             120,  30, TShows::Ordinary},
    PointCase{"CondensingAt300rpm",              LongLapCondensingEngine(), 300, 15, TShows::Ordinary},
    // Small ports at 200 mph: the steam cannot get in and out.
    PointCase{"LocoAt200mphAbsorbsPower",        TwoCylinderLoco(),        200,  20, TShows::Absorbs},
    PointCase{"MillAt800rpmAbsorbsPower",        MillEngine(),             800,  30, TShows::Absorbs},
    PointCase{"MillAt800rpmShortCutoffBoth",     MillEngine(),             800,  20, TShows::AbsorbsAndReturns},
    // Stopped by the pass limit at pass 2, far from their cycle, the figures of these
    // points show what settled ones do not: steam pushed back (3,023 lb/h settled), and an
    // efficiency of 65 % (7.5 % settled).
    PointCase{"CondensingAt650rpmStoppedAtPass2ReturnsSteam", LongLapCondensingEngine(), 650, 12, TShows::Returns, 2},
    PointCase{"CondensingAt450rpmStoppedAtPass2TooEfficient", LongLapCondensingEngine(), 450, 10, TShows::TooEfficient, 2}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

// The limits of the steam rate and efficiency, on figures set by hand: power and steam
// above 0, the efficiency above 0 and up to 40 % inclusive.
TEST(ResultChecks, SteamRateAndEfficiencyMeanSomethingOnlyWithinTheirLimits) {
    const struct {
        double ihp, stcons, effy;
        bool meaningful;
        std::size_t warnings;
    } cases[] = {
        {1000, 16000, 12, true, 0}, {1000, 16000, 40, true, 0},  {1000, 16000, 40.001, false, 1},
        {1000, 16000, 0, false, 1}, {0, 16000, 0, false, 1},     {-10, 16000, -1, false, 1},
        {1000, 0, 12, false, 1},    {1000, -100, -12, false, 1}, {-10, -100, 12, false, 2},
    };
    for (const auto& c : cases) {
        TDisplaySlots slots;
        TScriptedMessages messages;
        TPCalcUnit calc(slots, messages);
        calc.Ihp = c.ihp;
        calc.Stcons = c.stcons;
        calc.Effy = c.effy;
        const std::string at = "IHP " + std::to_string(c.ihp) + ", steam " + std::to_string(c.stcons) +
                               ", efficiency " + std::to_string(c.effy);
        EXPECT_EQ(SteamRateAndEfficiencyMeaningful(calc), c.meaningful) << at;
        EXPECT_EQ(ResultWarningTexts(ResultWarnings(calc)).size(), c.warnings) << at;
        EXPECT_EQ(std::isnan(FindResultField("Effy")->Value(calc)), !c.meaningful) << at;
    }
}

}  // namespace
