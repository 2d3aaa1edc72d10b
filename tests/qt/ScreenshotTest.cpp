// Pictures of the five windows after one calculation, of a performance map alone and
// comparing engines, of a design study, of an optimisation, of the valve events and of a valve
// gear, for the
// documentation. Runs when STEAMCARD_SCREENSHOTS names the folder to write them to
// (tools/screenshots.sh).
#include <QSignalSpy>
#include <cstdlib>

#include "tests/qt/QtTestSupport.h"
#include "ui/qt/MapForm.h"
#include "ui/qt/OptimiseForm.h"
#include "ui/qt/StudyForm.h"
#include "ui/qt/ValveEventsForm.h"
#include "ui/qt/ValveGearForm.h"
#include "tests/support/ReferenceEngines.h"
#include "tests/support/SampleGears.h"

namespace {

class Screenshots : public WindowsFixture {
  protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        const char* folder = std::getenv("STEAMCARD_SCREENSHOTS");
        if (!folder || !*folder)
            GTEST_SKIP() << "set STEAMCARD_SCREENSHOTS to the folder for the pictures";
        m_folder = folder;
    }

    fs::path m_folder;  // where the pictures go
};

TEST_F(Screenshots, FiveWindowsAfterACalculation) {
    TSteamcardWindows& w = Start();
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    QTest::mouseClick(Display().BtValve, Qt::LeftButton);
    QTest::mouseClick(Display().BtFilm, Qt::LeftButton);
    ASSERT_FALSE(Display().ControlText(TSlot::R_Ihp).isEmpty());

    const std::pair<QWidget*, const char*> pictures[] = {{w.MainForm.get(), "main.png"},
                                                         {w.DisplayForm.get(), "display.png"},
                                                         {w.ValveForm.get(), "pressure.png"},
                                                         {w.FlowForm.get(), "flow.png"},
                                                         {w.FilmForm.get(), "film.png"}};
    for (const auto& [form, file] : pictures) {
        const fs::path path = m_folder / file;
        EXPECT_TRUE(form->grab().save(QString::fromStdString(path.string()))) << path;
    }
}

// The "Performance map" window after a map of the Black Five, with the boiler-limited curve
// of a 20,000 lb/h boiler over the IHP chart and two cards overlaid.
TEST_F(Screenshots, PerformanceMap) {
    TSteamcardWindows& w = Start();
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    Type(Main().Ed_Tcover, QStringLiteral("150"));
    TMapForm& map = w.ShowMapForm();
    map.EdSpeedFrom->setText(QStringLiteral("10"));
    map.EdSpeedTo->setText(QStringLiteral("80"));
    map.EdSpeedStep->setText(QStringLiteral("5"));
    map.EdCutoffs->setText(QStringLiteral("15, 20, 25, 35, 50"));
    map.EdSteamSupply->setText(QStringLiteral("20000"));
    QSignalSpy finished(&map, &TMapForm::Finished);
    map.Start();
    ASSERT_TRUE(finished.wait(120000));
    ASSERT_FALSE(map.SupplyRows().empty());
    map.ShowCard(2 * 5 + 1, false);  // 20 mph, 20 %
    map.ShowCard(12 * 5 + 1, true);  // 70 mph, 20 %
    QTest::qWait(100);
    const fs::path path = m_folder / "map.png";
    EXPECT_TRUE(map.grab().save(QString::fromStdString(path.string()))) << path;
}

// The "Performance map" window comparing the Black Five with the Castle and the A4, with the
// cards of the three engines at 40 mph and 25 % overlaid.
TEST_F(Screenshots, ComparisonMap) {
    TSteamcardWindows& w = Start();
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    Type(Main().Ed_Tcover, QStringLiteral("180"));
    TMapForm& map = w.ShowMapForm();
    map.EdSpeedFrom->setText(QStringLiteral("10"));
    map.EdSpeedTo->setText(QStringLiteral("80"));
    map.EdSpeedStep->setText(QStringLiteral("10"));
    map.EdCutoffs->setText(QStringLiteral("15, 25, 40"));
    map.SetCompared({"GWR Castle 4-6-0", "LNER A4 4-6-2"});
    QSignalSpy finished(&map, &TMapForm::Finished);
    map.Start();
    ASSERT_TRUE(finished.wait(120000));
    ASSERT_EQ(map.ComparedPlans().size(), 2u);
    map.ShowComparedCards(3 * 3 + 1);  // 40 mph, 25 %
    QTest::qWait(100);
    const fs::path path = m_folder / "map_compare.png";
    EXPECT_TRUE(map.grab().save(QString::fromStdString(path.string()))) << path;
}

// The "Design study" window after a study of the Black Five's steam lap at three points.
TEST_F(Screenshots, DesignStudy) {
    TSteamcardWindows& w = Start();
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    Type(Main().Ed_Tcover, QStringLiteral("150"));
    TStudyForm& study = w.ShowStudyForm();
    study.EdValues->setText(QStringLiteral("1.25, 1.375, 1.5, 1.625, 1.75"));
    study.EdSpeeds->setText(QStringLiteral("30, 60"));
    study.EdCutoffs->setText(QStringLiteral("15, 25, 40"));
    QSignalSpy finished(&study, &TStudyForm::Finished);
    study.Start();
    ASSERT_TRUE(finished.wait(120000));
    QTest::qWait(100);
    const fs::path path = m_folder / "study.png";
    EXPECT_TRUE(study.grab().save(QString::fromStdString(path.string()))) << path;
}

// The "Optimise" window after the Black Five's steam lap and lead were optimised for the
// least steam rate at three working points.
TEST_F(Screenshots, Optimise) {
    TSteamcardWindows& w = Start();
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    Type(Main().Ed_Tcover, QStringLiteral("150"));
    TOptimiseForm& optimise = w.ShowOptimiseForm();
    optimise.EdMaxEvaluations->setText(QStringLiteral("100"));
    QSignalSpy finished(&optimise, &TOptimiseForm::Finished);
    optimise.Start();
    ASSERT_TRUE(finished.wait(300000));
    ASSERT_TRUE(optimise.HasResult());
    QTest::qWait(100);
    const fs::path path = m_folder / "optimise.png";
    EXPECT_TRUE(optimise.grab().save(QString::fromStdString(path.string()))) << path;
}

// The "Valve events" window of the Black Five at 25 % cut-off.
TEST_F(Screenshots, ValveEvents) {
    TSteamcardWindows& w = Start();
    SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
    Type(Main().EdCutoff, QStringLiteral("25"));
    Main().Run([&] { Main().Model().ValveEventsClick(); });
    ASSERT_TRUE(w.EventsForm && w.EventsForm->isVisible());
    QTest::qWait(100);
    const fs::path path = m_folder / "events.png";
    EXPECT_TRUE(w.EventsForm->grab().save(QString::fromStdString(path.string()))) << path;
}

// The "Valve gear" window of a two-cylinder express engine with Walschaerts gear at 25 %
// cut-off, its crank 40 degrees past the front dead centre.
TEST_F(Screenshots, ValveGear) {
    Start();
    TValveGearForm form(m_messages, '.');
    form.ShowGear(testsupport::TwoCylinderLoco("Express 2-cyl, Walschaerts"), 25, testsupport::WalschaertsForTwoCylinderLoco());
    form.Crank->setValue(40);
    form.show();
    QTest::qWait(100);
    const fs::path path = m_folder / "valve_gear.png";
    EXPECT_TRUE(form.grab().save(QString::fromStdString(path.string()))) << path;
}

}  // namespace
