// The link motions checked against what their geometry must give: the harmonic law in the
// limit of long rods, the Walschaerts gear's constant lead, the Stephenson lead growing or
// shrinking as the gear is notched up with open or crossed rods, the front and back events
// parted by the con. rod's angularity. The refusals of gears that cannot be put together are
// told in tests/present/GearRefusalTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "calc/FpFault.h"
#include "calc/LinkMotion.h"
#include "calc/PCalcUnit.h"
#include "calc/Point.h"
#include "calc/FigureValues.h"
#include "calc/ValveEvents.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SampleGears.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestNaming.h"

namespace {

using namespace testsupport;

constexpr double kDeg = 180 / std::numbers::pi;

INDATA LongRodLoco() {
    INDATA engine = TwoCylinderLoco();
    engine.c_s = 1e6;
    return engine;
}

// ---- the limit of long rods ----

struct LimitCase {
    std::string name;
    double cutoffPercent;
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class LongRodLimit : public ::testing::TestWithParam<LimitCase> {};

// Rods, links and levers a million strokes long (the con. rod too) move the valve as the
// harmonic law of the same lap and lead: the events agree within 0.1 deg on both sides.
TEST_P(LongRodLimit, EventsAreTheHarmonicLaws) {
    const INDATA engine = LongRodLoco();
    const TValveGearFigures harmonic = WorkOutValveEvents(engine, GetParam().cutoffPercent);
    const TValveGearFigures gear =
        WorkOutValveEvents(engine, GetParam().cutoffPercent, LongRodWalschaerts(engine, 1e6));
    for (const TValveEventName& name : ValveEventNames()) {
        const auto i = static_cast<std::size_t>(name.Event);
        EXPECT_NEAR(gear.Front[i].CrankDeg, harmonic.Front[i].CrankDeg, 0.1) << "front " << name.Key;
        EXPECT_NEAR(gear.Back[i].CrankDeg, harmonic.Back[i].CrankDeg, 0.1) << "back " << name.Key;
    }
    EXPECT_NEAR(gear.LeadIn, engine.lead, 0.002);
    EXPECT_NEAR(gear.HalfTravelIn, harmonic.HalfTravelIn, 0.005);
    EXPECT_NEAR(gear.AdvanceDeg, harmonic.AdvanceDeg, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Cutoffs, LongRodLimit,
                         ::testing::Values(LimitCase{"Cutoff15", 15}, LimitCase{"Cutoff25", 25},
                                           LimitCase{"Cutoff50", 50}, LimitCase{"Cutoff75", 75}),
                         CaseName());

std::vector<double> Figures(const TPCalcUnit& calc) {
    std::vector<double> figures;
    for (std::size_t i = 0; i < kResultCount; ++i) figures.push_back(FigureValue(calc, static_cast<TFigure>(i)));
    return figures;
}

// The whole calculation with the long-rod gear gives the harmonic law's figures within
// 0.5 %; the caches handed on from it leave the next harmonic calculation bit for bit as a
// fresh one.
TEST(LongRodLimitFigures, AreTheHarmonicLawsWithinHalfAPercent) {
    ClearFpFlags();
    const INDATA engine = LongRodLoco();
    const TOperatingPoint point{.Speed = 45, .CutoffPercent = 25, .Tcover = 150, .Cb = 0.9};
    TDisplaySlots slots;
    TScriptedMessages messages;
    auto harmonic = std::make_unique<TPCalcUnit>(slots, messages);
    ASSERT_TRUE(CalculatePoint(*harmonic, engine, point).Finished());
    auto geared = std::make_unique<TPCalcUnit>(slots, messages);
    geared->Gear = LongRodWalschaerts(engine, 1e6);
    geared->AdoptAngleCaches(harmonic->TakeAngleCaches());
    const TPointOutcome outcome = CalculatePoint(*geared, engine, point);
    ASSERT_TRUE(outcome.Finished()) << outcome.FaultMessage << (outcome.Problem ? outcome.Problem->Field : "");
    const std::vector<double> expected = Figures(*harmonic), got = Figures(*geared);
    for (const TFigure figure : {TFigure::Stcons, TFigure::Ihp, TFigure::Effy, TFigure::Bpress, TFigure::MepRatio,
                                 TFigure::StmRatio, TFigure::Teff}) {
        const auto i = static_cast<std::size_t>(figure);
        EXPECT_NEAR(got[i], expected[i], 0.005 * std::fabs(expected[i])) << FigureKey(static_cast<TFigure>(i));
    }

    auto again = std::make_unique<TPCalcUnit>(slots, messages);
    again->AdoptAngleCaches(geared->TakeAngleCaches());
    ASSERT_TRUE(CalculatePoint(*again, engine, point).Finished());
    const std::vector<double> repeated = Figures(*again);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(repeated[i]), std::bit_cast<std::uint64_t>(expected[i]))
            << FigureKey(static_cast<TFigure>(i));
}

struct GearedCase {
    std::string name;
    TGearRecord gear;
    friend void PrintTo(const GearedCase& c, std::ostream* os) { *os << c.name; }
};

class GearedPoint : public ::testing::TestWithParam<GearedCase> {};

// The gear CalculatePoint sets up while checking the point is the one the calculation would
// set up itself: the figures are those of the calculation run on its own, bit for bit.
TEST_P(GearedPoint, IsTheCalculationsOwn) {
    ClearFpFlags();
    const INDATA engine = TwoCylinderLoco();
    TDisplaySlots slots;
    TScriptedMessages messages;
    auto direct = std::make_unique<TPCalcUnit>(slots, messages);
    direct->Gear = GetParam().gear;
    direct->RunCalculation(engine, 45, 25, 150, 0.9);
    auto checked = std::make_unique<TPCalcUnit>(slots, messages);
    checked->Gear = GetParam().gear;
    const TPointOutcome outcome = CalculatePoint(*checked, engine, {.Speed = 45, .CutoffPercent = 25, .Tcover = 150, .Cb = 0.9});
    ASSERT_TRUE(outcome.Finished()) << outcome.FaultMessage << (outcome.Problem ? outcome.Problem->Field : "");
    const std::vector<double> expected = Figures(*direct), got = Figures(*checked);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(expected[i]))
            << FigureKey(static_cast<TFigure>(i));
    // The back side cuts off where its own geometry takes it, not where the front does.
    EXPECT_NE(checked->XcutB, checked->XcutF);
}

INSTANTIATE_TEST_SUITE_P(Gears, GearedPoint,
                         ::testing::Values(GearedCase{"Walschaerts", WalschaertsForTwoCylinderLoco()},
                                           GearedCase{"Stephenson", StephensonForTwoCylinderLoco()}),
                         CaseName());

// ---- lead as the gear is notched up ----

double Lead(const TLinkMotion& link, double reverser, int side, double lapIn) {
    return link.SideDisplacement(0, reverser, side) - lapIn;
}

// Walschaerts lead comes from the combination lever alone: with the link's radius the
// radius rod's, the die block's place does not move the valve at the dead centres. From
// full gear to the shortest cut-off it stays within 0.005 in of full gear's, on both sides.
TEST(WalschaertsLead, StaysTheSameFromFullGearToTheShortestCutoff) {
    const INDATA engine = TwoCylinderLoco();
    const TLinkMotion link(WalschaertsForTwoCylinderLoco(), engine.stroke, engine.c_s);
    const double shortest = link.ReverserForCutoff(0.10, engine.Lap);
    for (const int side : {0, 1}) {
        const double full = Lead(link, link.FullGear(), side, engine.Lap);
        EXPECT_NEAR(full, engine.lead, 0.01) << "side " << side;
        for (const double reverser : {0.8, 0.6, 0.4, 0.25, shortest})
            EXPECT_NEAR(Lead(link, reverser, side, engine.Lap), full, 0.005)
                << "side " << side << " at " << reverser;
    }
}

struct StephensonCase {
    std::string name;
    TGearKind kind;
    double sign;  // of the change of lead from full gear towards mid gear
    friend void PrintTo(const StephensonCase& c, std::ostream* os) { *os << c.name; }
};

class StephensonLead : public ::testing::TestWithParam<StephensonCase> {};

// Notching up brings the link's middle to the die: with open rods the two eccentrics'
// leads combine to a larger one, with crossed rods to a smaller one, at every step.
TEST_P(StephensonLead, GrowsWithOpenRodsAndShrinksWithCrossed) {
    const INDATA engine = TwoCylinderLoco();
    const TLinkMotion link(StephensonForTwoCylinderLoco(GetParam().kind), engine.stroke, engine.c_s);
    for (const int side : {0, 1}) {
        double before = Lead(link, link.FullGear(), side, engine.Lap);
        for (const double reverser : {0.75, 0.6, 0.45, 0.3}) {
            const double lead = Lead(link, reverser, side, engine.Lap);
            EXPECT_GT(GetParam().sign * (lead - before), 0.005) << "side " << side << " at " << reverser;
            before = lead;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rods, StephensonLead,
                         ::testing::Values(StephensonCase{"Open", TGearKind::StephensonOpen, 1},
                                           StephensonCase{"Crossed", TGearKind::StephensonCrossed, -1}),
                         CaseName());

// ---- front and back ----

struct SidesCase {
    std::string name;
    double conRodRatio;
    friend void PrintTo(const SidesCase& c, std::ostream* os) { *os << c.name; }
};

class FrontAndBack : public ::testing::TestWithParam<SidesCase> {};

// The combination lever takes the crosshead's motion, which the con. rod's angularity
// draws back by r^2 sin^2 t / 2l at crank angle t, alike at t and t + 180 deg: the front
// valve falls by k r^2 sin^2 t / 2l (k the lever's ratio) and the back one, moving the
// other way, rises by as much. The back side so cuts off later in the crank's turn than
// the front, by about 2 k r^2 sin^2 t / (2l |dv/dt|), within a fifth of that; with rods as
// long as the gear's the sides agree.
TEST_P(FrontAndBack, CutOffApartAsTheConRodsAngularityGives) {
    INDATA engine = TwoCylinderLoco();
    engine.c_s = GetParam().conRodRatio;
    const TLinkMotion link(LongRodWalschaerts(engine, 1e6), engine.stroke, engine.c_s);
    const double reverser = link.ReverserForCutoff(0.25, engine.Lap);
    const std::size_t cut = static_cast<std::size_t>(TValveEvent::Cutoff);
    const double front = link.SideEvents(reverser, 0, engine.Lap, engine.Lex)[cut];
    const double back = link.SideEvents(reverser, 1, engine.Lap, engine.Lex)[cut];

    const double r = engine.stroke / 2, l = engine.c_s * engine.stroke;
    const double k = (engine.Lap + engine.lead) / r;
    const double h = 1e-6;
    const double slope = std::fabs(link.Displacement(front + h, reverser) - link.Displacement(front - h, reverser)) / (2 * h);
    const double expected = 2 * k * r * r * std::pow(std::sin(front), 2) / (2 * l) / slope;
    if (engine.c_s > 100) {
        EXPECT_NEAR((back - front) * kDeg, 0, 0.01);
    } else {
        EXPECT_GT(back, front);
        EXPECT_NEAR(back - front, expected, 0.2 * expected) << "apart " << (back - front) * kDeg << " deg";
    }
}

INSTANTIATE_TEST_SUITE_P(ConRods, FrontAndBack,
                         ::testing::Values(SidesCase{"Short", 2.5}, SidesCase{"Usual", 3.2},
                                           SidesCase{"Long", 1e6}),
                         CaseName());

}  // namespace
