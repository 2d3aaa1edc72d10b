// The performance map and the design study in metric units: speeds typed in km/h and
// values in mm that are exactly imperial ones calculate those, the charts hold the imperial
// figures times the factors, the CSV is what the map commands write for the same plan, and
// a switch of units draws the figures kept again without calculating.
#include <QAbstractAxis>
#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <bit>
#include <cstdint>
#include <sstream>

#include "display/NumberFormat.h"
#include "present/EnvelopeCsv.h"
#include "present/StudyCsv.h"
#include "present/SweepCsv.h"
#include "sweep/Envelope.h"
#include "sweep/Study.h"
#include "sweep/ValueList.h"
#include "tests/qt/QtTestSupport.h"
#include "ui/charts/StudyCharts.h"
#include "ui/qt/MapForm.h"
#include "ui/qt/StudyForm.h"

namespace {

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// A list as the map commands take it in metric units: each value read as given in km/h
// (or the quantity's metric unit) and calculated in imperial units.
std::vector<double> GivenList(const std::string& text, TQuantity quantity) {
    std::vector<double> values = ParseValueList(text);
    for (double& value : values) value = GivenToImperial(value, quantity, TUnitSystem::Metric);
    return values;
}

class MetricResults : public WindowsFixture {
  protected:
    // The Black Five at a cover temperature of 150 deg C, View > Units > Metric, and the
    // Tools menu's window of that entry opened.
    void OpenInMetric(const QString& entry) {
        Start();
        SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
        Type(Main().Ed_Tcover, QStringLiteral("150"));
        Main().UnitsAction(TUnitSystem::Metric)->trigger();
        for (QAction* action : Main().ToolsMenu()->actions())
            if (action->text() == entry)
                action->trigger();
    }

    template <class Form>
    void RunToEnd(Form& form) {
        QSignalSpy finished(&form, &Form::Finished);
        QTest::mouseClick(form.BtnStart, Qt::LeftButton);
        ASSERT_TRUE(finished.wait(60000));
    }

    TSweepOptions Options(TUnitSystem units) const {
        TSweepOptions options;
        options.SteamTableDir = m_dir;
        options.Units = units;
        return options;
    }
};

// Each figure's curve against the speeds shown, the figure's value of each point in `units`.
void ExpectChartsHold(const TMapForm& map, const std::vector<TPointResult>& core, TUnitSystem units) {
    ASSERT_EQ(map.Charts().size(), MapFigures().size());
    for (std::size_t f = 0; f < map.Charts().size(); ++f) {
        const TMapChart& chart = map.Charts()[f];
        const TMapFigureInfo& info = MapFigureInfo(chart.Figure);
        EXPECT_EQ(map.Tabs->tabText(static_cast<int>(f)), QString::fromLatin1(info.TitleIn(units)));
        ASSERT_EQ(chart.Curves.size(), 2u);
        for (std::size_t c = 0; c < 2; ++c) {
            const QList<QPointF> drawn = chart.Curves[c].Drawn();
            ASSERT_EQ(drawn.size(), 2) << ResultField(info.Field).Key;
            for (int k = 0; k < 2; ++k) {
                const TPointResult& point = core[static_cast<std::size_t>(k) * 2 + c];
                EXPECT_EQ(drawn[k].x(), ShownValue(point.Speed, TQuantity::LocoSpeed, units));
                EXPECT_EQ(Bits(drawn[k].y()), Bits(PointFigure(point, ResultField(info.Field).Key, units)))
                    << ResultField(info.Field).Key;
            }
        }
    }
}

TEST_F(MetricResults, MapInKilometresPerHourIsTheImperialMapConverted) {
    OpenInMetric(QStringLiteral("Performance map..."));
    ASSERT_TRUE(m_windows->MapForm);
    TMapForm& map = *m_windows->MapForm;
    EXPECT_EQ(map.EdSpeedFrom->text(), QStringLiteral("15"));  // suggested in km/h
    map.EdSpeedFrom->setText(QStringLiteral("32.18688"));
    map.EdSpeedTo->setText(QStringLiteral("64.37376"));
    map.EdSpeedStep->setText(QStringLiteral("32.18688"));
    map.EdCutoffs->setText(QStringLiteral("25, 40"));
    map.EdSteamSupply->setText(QStringLiteral("9071.8474"));
    RunToEnd(map);

    // Exactly 20 and 40 mph and 20000 lb/h, the imperial map's figures times the factors.
    const TSweepPlan plan = map.Plan();
    ASSERT_EQ(plan.Speeds, (std::vector<double>{20, 40}));
    EXPECT_EQ(map.SupplyPlan().SteamLbPerH, 20000);
    const std::vector<TPointResult> core = RunSweep(plan, Options(TUnitSystem::Imperial));
    ExpectChartsHold(map, core, TUnitSystem::Metric);
    ASSERT_NE(map.CardChart(), nullptr);
    EXPECT_EQ(map.CardChart()->series().front()->name(),
              QString::fromStdString(FormatDisplay(32.18688)) + QStringLiteral(" km/h, 25 %"));
    EXPECT_EQ(map.CardChart()->axes(Qt::Vertical).front()->titleText(), QStringLiteral("Pressure (bar g)"));

    // The CSV: the bytes of sweep --units metric --csv, a blank line, and those of envelope
    // --units metric --csv, for the speeds and the supply as typed.
    TSweepPlan given = plan;
    given.Speeds = GivenList("32.18688:64.37376:32.18688", TQuantity::LocoSpeed);
    TEnvelopePlan supply;
    supply.Engine = plan.Engine;
    supply.SteamLbPerH = GivenToImperial(9071.8474, TQuantity::SteamFlow, TUnitSystem::Metric);
    supply.Speeds = given.Speeds;
    supply.TcoverC = plan.TcoverC;
    supply.Cb = plan.Cb;
    std::ostringstream expected;
    WriteSweepCsv(expected, given, RunSweep(given, Options(TUnitSystem::Metric)), TUnitSystem::Metric);
    expected << "\r\n";
    WriteEnvelopeCsv(expected, supply, RunEnvelope(supply, Options(TUnitSystem::Metric)),
                     TUnitSystem::Metric);
    map.ExportCsv(m_dir / "map.csv");
    EXPECT_EQ(ReadText(m_dir / "map.csv"), expected.str());

    // Back in imperial units: the same points drawn in mph, nothing calculated.
    QSignalSpy finished(&map, &TMapForm::Finished);
    const TPointResult* kept = map.Points().data();
    map.Tabs->setCurrentIndex(1);
    Main().UnitsAction(TUnitSystem::Imperial)->trigger();
    EXPECT_FALSE(map.Running());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(map.Points().data(), kept);
    EXPECT_EQ(map.Tabs->currentIndex(), 1);
    EXPECT_EQ(map.EdSpeedFrom->text() + map.EdSpeedTo->text() + map.EdSpeedStep->text(),
              QStringLiteral("204020"));
    EXPECT_EQ(map.EdSteamSupply->text(), QStringLiteral("20000"));
    ExpectChartsHold(map, core, TUnitSystem::Imperial);
    EXPECT_EQ(map.CardChart()->series().front()->name(), QStringLiteral("20 mph, 25 %"));
    EXPECT_EQ(map.CardChart()->axes(Qt::Vertical).front()->titleText(), QStringLiteral("Pressure (psig)"));
}

TEST_F(MetricResults, StudyInMillimetresIsTheImperialStudyConverted) {
    OpenInMetric(QStringLiteral("Design study..."));
    ASSERT_TRUE(m_windows->StudyForm);
    TStudyForm& study = *m_windows->StudyForm;
    const int lap = study.CbField->findData(QStringLiteral("lap_in"));
    ASSERT_GE(lap, 0);
    EXPECT_EQ(study.CbField->itemText(lap), QStringLiteral("Steam lap (mm)"));
    study.CbField->setCurrentIndex(lap);
    study.EdValues->setText(QStringLiteral("22.225, 28.575"));
    study.EdSpeeds->setText(QStringLiteral("48.28032"));
    study.EdCutoffs->setText(QStringLiteral("25"));
    RunToEnd(study);

    // Laps of exactly 0.875 and 1.125 in at 30 mph.
    const TStudyPlan plan = study.Plan();
    ASSERT_EQ(plan.Values, (std::vector<double>{0.875, 1.125}));
    ASSERT_EQ(plan.Speeds, std::vector<double>{30});
    const std::vector<TPointResult> core = RunStudy(plan, Options(TUnitSystem::Imperial));
    const auto expectCharts = [&](TUnitSystem units, std::vector<double> laps) {
        ASSERT_EQ(study.Charts().size(), StudyFigures().size());
        for (std::size_t f = 0; f < StudyFigures().size(); ++f) {
            const TStudyFigure& figure = StudyFigures()[f];
            EXPECT_EQ(study.Tabs->tabText(static_cast<int>(f)), QString::fromLatin1(figure.TitleIn(units)));
            const auto* line = static_cast<const QLineSeries*>(study.Charts()[f]->series().front());
            ASSERT_EQ(line->count(), 2) << ResultField(figure.Field).Key;
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(line->at(k).x(), laps[static_cast<std::size_t>(k)]);
                EXPECT_EQ(Bits(line->at(k).y()), Bits(PointFigure(core[static_cast<std::size_t>(k)],
                                                                  ResultField(figure.Field).Key, units)))
                    << ResultField(figure.Field).Key;
            }
        }
    };
    expectCharts(TUnitSystem::Metric, {22.225, 28.575});

    // The CSV of study --units metric --vary lap_mm=22.225,28.575 -s 48.28032 -c 25.
    TStudyPlan given = plan;
    given.Values = GivenList("22.225,28.575", TQuantity::Length);
    given.Speeds = GivenList("48.28032", TQuantity::LocoSpeed);
    std::ostringstream expected;
    WriteStudyCsv(expected, given, RunStudy(given, Options(TUnitSystem::Metric)), TUnitSystem::Metric);
    study.ExportCsv(m_dir / "study.csv");
    EXPECT_EQ(ReadText(m_dir / "study.csv"), expected.str());
    EXPECT_EQ(expected.str().substr(0, 8), "lap_mm,e");

    // Back in imperial units: the laps in inches, nothing calculated.
    QSignalSpy finished(&study, &TStudyForm::Finished);
    Main().UnitsAction(TUnitSystem::Imperial)->trigger();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(study.CbField->currentText(), QStringLiteral("Steam lap (in)"));
    EXPECT_EQ(study.EdValues->text(), QStringLiteral("0.875, 1.125"));
    EXPECT_EQ(study.EdSpeeds->text(), QStringLiteral("30"));
    expectCharts(TUnitSystem::Imperial, {0.875, 1.125});
}

}  // namespace
