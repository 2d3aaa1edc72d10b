// The "Valve gear" window: opened from the engine definition form's Tools menu for the
// engine and cut-off on the form, its boxes checked as the form checks its slots, the
// mechanism drawn at the slider's crank angle and turned through a revolution, the events
// of both sides and the valve's travel beside the harmonic law.
#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QSlider>
#include <QTableWidget>
#include <cmath>
#include <utility>

#include "display/NumberFormat.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SampleGears.h"
#include "ui/qt/ValveGearForm.h"

namespace {

using testsupport::TwoCylinderLoco;
using testsupport::WalschaertsForTwoCylinderLoco;

class GearWindow : public WindowsFixture {
  protected:
    // A form of its own on the reference locomotive with its Walschaerts gear at 25 %.
    TValveGearForm& Walschaerts() {
        m_form = std::make_unique<TValveGearForm>(m_messages, '.');
        m_form->ShowGear(TwoCylinderLoco(), 25, WalschaertsForTwoCylinderLoco());
        return *m_form;
    }
    QLineEdit* BoxOf(TValveGearForm& form, const char* key) {
        for (std::size_t i = 0; i < form.Boxes.size(); ++i)
            if (std::string(form.Model().Boxes[i].Field->Key) == key)
                return form.Boxes[i];
        ADD_FAILURE() << "no box " << key;
        return form.Boxes.front();
    }
    static QImage Picture(TValveGearForm& form) { return form.Drawing->grab().toImage(); }
    std::unique_ptr<TValveGearForm> m_form;
};

// Tools > Valve gear... shows the engine on the form at its cut-off; with no gear described
// the table holds the events of the valve events window and no box can be typed into.
TEST_F(GearWindow, OpensFromTheToolsMenuWithTheHarmonicLawOfTheEngineOnTheForm) {
    Start();
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    Type(Main().EdCutoff, QStringLiteral("22.5"));
    QAction* open = nullptr;
    for (QAction* action : Main().ToolsMenu()->actions())
        if (action->text() == QStringLiteral("Valve gear..."))
            open = action;
    ASSERT_NE(open, nullptr);
    open->trigger();
    ASSERT_TRUE(m_windows->GearForm && m_windows->GearForm->isVisible());
    TValveGearForm& form = *m_windows->GearForm;
    EXPECT_EQ(form.Kind->currentIndex(), 0);
    for (QLineEdit* box : form.Boxes) EXPECT_FALSE(box->isEnabled());
    const TValveGearFigures f = WorkOutValveEvents(Main().Model().CurrentEngine, 22.5);
    for (const TValveEventName& name : ValveEventNames()) {
        const auto i = static_cast<std::size_t>(name.Event);
        const int row = static_cast<int>(i);
        EXPECT_EQ(form.Events->item(row, 0)->text(), ToQt(FormatFixed(f.Front[i].CrankDeg, kCrankDecimals)));
        EXPECT_EQ(form.Events->item(row, 3)->text(), ToQt(FormatFixed(f.Back[i].PistonPercent, kPistonDecimals)));
    }
    EXPECT_TRUE(form.Heading->text().startsWith(QStringLiteral("LMS Black Five 4-6-0 at 22.5 % cut-off")));
}

// The drawing follows the slider; "Turn the crank" steps it through one revolution and
// stops where it began. The chart holds the gear's curve, the harmonic law's and the lap.
TEST_F(GearWindow, DrawsTheMechanismAtTheSlidersAngleAndTurnsItThroughARevolution) {
    Start();
    TValveGearForm& form = Walschaerts();
    form.resize(1200, 820);
    form.show();
    EXPECT_EQ(form.Kind->currentIndex(), 1);
    EXPECT_EQ(BoxOf(form, "gear_radius_rod_in")->text(), QStringLiteral("50"));
    EXPECT_FALSE(BoxOf(form, "gear_eccentric_throw_in")->isEnabled());

    form.Crank->setValue(0);
    const QImage atFront = Picture(form);
    EXPECT_FALSE(AllWhite(atFront.convertToFormat(QImage::Format_RGB888)));
    form.Crank->setValue(90);
    EXPECT_NE(Picture(form), atFront);
    EXPECT_EQ(form.CrankLabel->text(), QStringLiteral(" 90\u00B0"));

    QTest::mouseClick(form.TurnButton, Qt::LeftButton);
    EXPECT_TRUE(form.Turning());
    int steps = 0;
    while (form.Turning() && steps < 1000) {
        form.TurnStep();
        ++steps;
    }
    EXPECT_EQ(steps, 72);
    EXPECT_EQ(form.Crank->value(), 90);

    ASSERT_NE(form.Chart(), nullptr);
    const auto series = form.Chart()->series();
    ASSERT_EQ(series.size(), 3);
    const auto* gear = static_cast<QLineSeries*>(series[0]);
    const auto* harmonic = static_cast<QLineSeries*>(series[1]);
    ASSERT_EQ(gear->count(), 361);
    const std::vector<TGearTravelPoint> travel = form.Model().Travel();
    EXPECT_EQ(gear->at(212).y(), travel[212].Gear);
    EXPECT_EQ(harmonic->at(212).y(), travel[212].Harmonic);
    EXPECT_NE(gear->at(212).y(), harmonic->at(212).y());
}

// A box refused as the engine form refuses a slot says why and takes the focus; the gear
// shown stays. A gear that passes is applied and "Store" hands it on with its engine.
TEST_F(GearWindow, RefusesABadBoxAndStoresTheGearThatPasses) {
    Start();
    TValveGearForm& form = Walschaerts();
    const std::size_t before = m_messages.Shown.size();
    BoxOf(form, "gear_radius_rod_in")->setText(QStringLiteral("0"));
    EXPECT_FALSE(form.ApplyClick());
    ASSERT_EQ(m_messages.Shown.size(), before + 1);
    EXPECT_EQ(m_messages.Shown.back().Text, "Radius rod (in) must be greater than 0");
    EXPECT_EQ(form.Model().Gear(), WalschaertsForTwoCylinderLoco());

    std::string engine;
    TGearRecord stored;
    form.OnStore = [&](const std::string& name, const TGearRecord& gear) {
        engine = name;
        stored = gear;
    };
    BoxOf(form, "gear_radius_rod_in")->setText(QStringLiteral("49.5"));
    form.StoreClick();
    EXPECT_EQ(engine, RecordName(TwoCylinderLoco()));
    TGearRecord expected = WalschaertsForTwoCylinderLoco();
    expected.RadiusRodIn = 49.5;
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(m_messages.Shown.size(), before + 1);
}

// Walschaerts gear drawn for the Black Five (28 in stroke, con. rod 4.3 strokes, lap 1.5 in):
// piston valves, a 6 in return crank, the link 60 in ahead of the axle, an 80 in radius rod
// and a combination lever of 5 in over 36 in.
const std::pair<const char*, const char*> kBlackFiveGear[] = {
    {"gear_inside_admission", "1"},    {"gear_return_crank_in", "6"},    {"gear_return_crank_angle_deg", "90"},
    {"gear_eccentric_rod_in", "60"},   {"gear_link_radius_in", "80"},    {"gear_link_length_in", "14"},
    {"gear_trunnion_x_in", "60"},      {"gear_trunnion_y_in", "8"},      {"gear_tail_pin_in", "12"},
    {"gear_radius_rod_in", "80"},      {"gear_lever_short_in", "5"},     {"gear_lever_long_in", "36"},
    {"gear_union_link_in", "20"},      {"gear_crosshead_arm_in", "28"},  {"gear_valve_line_in", "3"},
};

// A gear stored from the window is the engine's from then on: the valve events window and
// "Get  Performance" show the back side cutting off where the gear takes it.
TEST_F(GearWindow, AGearStoredFromTheWindowMovesTheValveOfTheEventsAndTheCalculation) {
    Start();
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    Type(Main().EdCutoff, QStringLiteral("25"));
    Main().Run([this] { Main().Model().ValveGearClick(); });
    ASSERT_TRUE(m_windows->GearForm);
    TValveGearForm& form = *m_windows->GearForm;
    form.Kind->setCurrentIndex(1);
    for (const auto& [key, value] : kBlackFiveGear) {
        EXPECT_TRUE(BoxOf(form, key)->isEnabled()) << key;
        BoxOf(form, key)->setText(QString::fromLatin1(value));
    }
    QTest::mouseClick(form.StoreButton, Qt::LeftButton);
    ASSERT_TRUE(form.Model().Solved());
    const TGearRecord gear = Main().Model().StoredGear();
    EXPECT_EQ(gear, form.Model().Gear());
    EXPECT_EQ(gear.Kind, TGearKind::Walschaerts);

    const auto cutoff = static_cast<std::size_t>(TValveEvent::Cutoff);
    const TValveGearFigures expected = WorkOutValveEvents(Main().Model().CurrentEngine, 25, gear);
    const TValveGearFigures harmonic = WorkOutValveEvents(Main().Model().CurrentEngine, 25);
    EXPECT_GT(std::fabs(expected.Back[cutoff].PistonPercent - harmonic.Back[cutoff].PistonPercent), 1);
    Main().Run([this] { Main().Model().ValveEventsClick(); });
    ASSERT_TRUE(m_windows->EventsForm);
    EXPECT_EQ(m_windows->EventsForm->Events->item(static_cast<int>(cutoff), 3)->text(),
              ToQt(FormatFixed(expected.Back[cutoff].PistonPercent, kPistonDecimals)));

    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    EXPECT_EQ(m_windows->Slots.Text(TSlot::LbBackCo),
              FormatDisplay(expected.Back[cutoff].PistonPercent));
}

}  // namespace
