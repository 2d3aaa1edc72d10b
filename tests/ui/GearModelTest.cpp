// The valve gear window's model: boxes read and checked as the engine form checks its
// slots, the mechanism solved for the engine's cut-off, its events and the valve's travel
// beside the harmonic law.
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "base/Errors.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SampleGears.h"
#include "ui/forms/GearModel.h"

namespace {

using testsupport::TwoCylinderLoco;
using testsupport::WalschaertsForTwoCylinderLoco;

constexpr double kCutoff = 25;
constexpr auto kCutoffEvent = static_cast<std::size_t>(TValveEvent::Cutoff);
constexpr auto kAdmissionEvent = static_cast<std::size_t>(TValveEvent::Admission);

TGearBox& BoxOf(TGearFormModel& model, const std::string& key) {
    for (TGearBox& box : model.Boxes)
        if (key == box.Field->Key)
            return box;
    ADD_FAILURE() << "no box for " << key;
    return model.Boxes.front();
}

// An engine with no gear described shows the harmonic law: no box to fill, the events of
// the valve events window, and the gear's curve the harmonic one.
TEST(GearModelTest, HarmonicGearShowsTheValveEventsOfTheHarmonicLaw) {
    TGearFormModel model;
    model.Load(TwoCylinderLoco(), kCutoff, TGearRecord{});
    EXPECT_FALSE(model.Solved());
    for (const TGearBox& box : model.Boxes) EXPECT_FALSE(box.Box.Enabled) << box.Field->Key;
    const TValveGearFigures harmonic = WorkOutValveEvents(TwoCylinderLoco(), kCutoff);
    const auto rows = model.Events();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Front, harmonic.Front[i]);
        EXPECT_EQ(rows[i].Back, harmonic.Back[i]);
    }
    for (const TGearTravelPoint& point : model.Travel()) EXPECT_EQ(point.Gear, point.Harmonic);
}

// The Walschaerts gear is set for the asked cut-off on the front; the back cuts off where
// the rods' angularity takes it, and the valve opens to lead at the front dead centre.
TEST(GearModelTest, WalschaertsGearCutsOffTheFrontWhereAskedAndTheBackWhereItsGeometryTakesIt) {
    TGearFormModel model;
    model.Load(TwoCylinderLoco(), kCutoff, WalschaertsForTwoCylinderLoco());
    ASSERT_TRUE(model.Solved());
    EXPECT_GT(model.Reverser(), 0);
    EXPECT_LT(model.Reverser(), 1);
    const auto rows = model.Events();
    EXPECT_NEAR(rows[kCutoffEvent].Front.PistonPercent, kCutoff, 1e-6);
    EXPECT_GT(std::fabs(rows[kCutoffEvent].Back.PistonPercent - kCutoff), 1);
    EXPECT_DOUBLE_EQ(model.BackCutoffPercent(), rows[kCutoffEvent].Back.PistonPercent);
    // Admission comes before each dead centre, cut-off after it.
    for (const TGearEventRow* row : {&rows[kAdmissionEvent], &rows[kCutoffEvent]})
        for (const TValveEventPoint& side : {row->Front, row->Back})
            EXPECT_EQ(side.CrankDeg < 0, row == &rows[kAdmissionEvent]) << row->Caption;
    const auto travel = model.Travel();
    ASSERT_EQ(travel.size(), 361u);
    const double lap = TwoCylinderLoco().Lap;  // out of the packed record
    EXPECT_GT(travel.front().Gear, lap);
    EXPECT_NE(travel[90].Gear, travel[90].Harmonic);
    // The drawing's extent holds the crank axle and the valve pin round the turn.
    TGearPoint lowest, highest;
    model.Extent(lowest, highest);
    for (const int deg : {0, 90, 212}) {
        const TGearPose pose = model.PoseAt(deg);
        EXPECT_LE(lowest.X, pose.ValvePin.X);
        EXPECT_GE(highest.X, pose.Crosshead.X);
    }
    EXPECT_LE(lowest.X, 0);
}

// A box that is no number or fails its field's check stops the reading there, the focus on
// that box, with the engine form's messages; a gear that cannot be put together is refused
// naming its member.
TEST(GearModelTest, RefusesBoxesAndGearsAsTheEngineFormRefusesSlots) {
    struct Case {
        const char* key;
        const char* text;
        const char* field;    // of the InputCheckError; empty for a ConversionError
        const char* message;  // a part of the message
    };
    const Case cases[] = {
        {"gear_radius_rod_in", "long", "", "'long' is not a valid floating point value"},
        {"gear_radius_rod_in", "0", "gear_radius_rod_in", "Radius rod (in) must be greater than 0"},
        {"gear_link_radius_in", "-3", "gear_link_radius_in", "Link radius (in) must be greater than 0"},
        {"gear_inside_admission", "2", "", "is not 0 or 1"},
        {"gear_radius_rod_in", "5", "gear", "The radius rod cannot reach the combination lever"},
        {"gear_link_length_in", "1", "Cutoff", "The valve gear's longest front cut-off, in full gear, is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        TGearFormModel model;
        model.Load(TwoCylinderLoco(), kCutoff, WalschaertsForTwoCylinderLoco());
        TGearBox& box = BoxOf(model, c.key);
        box.Box.Text = c.text;
        try {
            model.Apply();
            ADD_FAILURE() << "accepted";
        } catch (const InputCheckError& error) {
            EXPECT_EQ(error.Field(), c.field);
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            if (error.Field() == c.key) {
                EXPECT_EQ(model.FocusBox, &box.Box);
            }
        } catch (const ConversionError& error) {
            EXPECT_STREQ(c.field, "");
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            EXPECT_EQ(model.FocusBox, &box.Box);
        }
        EXPECT_EQ(model.Gear(), WalschaertsForTwoCylinderLoco()) << "the gear shown changed";
    }
}

// The kind chosen enables the boxes it reads; in metric the boxes show millimetres that
// read back to the stored inches bit for bit.
TEST(GearModelTest, KindEnablesItsBoxesAndMetricBoxesReadBackToTheSameGear) {
    TGearFormModel model;
    model.Load(TwoCylinderLoco(), kCutoff, WalschaertsForTwoCylinderLoco());
    EXPECT_TRUE(BoxOf(model, "gear_radius_rod_in").Box.Enabled);
    EXPECT_FALSE(BoxOf(model, "gear_eccentric_throw_in").Box.Enabled);
    model.SetKind(TGearKind::StephensonOpen);
    EXPECT_FALSE(BoxOf(model, "gear_radius_rod_in").Box.Enabled);
    EXPECT_TRUE(BoxOf(model, "gear_eccentric_throw_in").Box.Enabled);
    EXPECT_TRUE(BoxOf(model, "gear_link_radius_in").Box.Enabled);

    model.SetKind(TGearKind::Walschaerts);
    model.SetUnits(TUnitSystem::Metric);
    EXPECT_EQ(BoxOf(model, "gear_radius_rod_in").Box.Text, "1270");
    EXPECT_EQ(model.Caption(BoxOf(model, "gear_radius_rod_in")), "Radius rod  (mm)");
    EXPECT_EQ(model.ReadGear(), WalschaertsForTwoCylinderLoco());
    model.SetUnits(TUnitSystem::Imperial);
    EXPECT_EQ(BoxOf(model, "gear_radius_rod_in").Box.Text, "50");
}

}  // namespace
