// The "Design study" window on the engine of the engine definition form: opened from the
// Tools menu, its charts hold the core's figures against the field's value (one curve per
// operating point), faults are listed by value and point, and every export reads back.
#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <bit>
#include <cstdint>
#include <memory>

#include "calc/ResultFields.h"
#include "sweep/Study.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/Csv.h"
#include "tests/support/Unsettled.h"
#include "ui/charts/MapCharts.h"
#include "ui/charts/StudyCharts.h"
#include "ui/qt/StudyForm.h"

namespace {

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

class StudyWindow : public WindowsFixture {
  protected:
    // The Black Five selected, a cover temperature typed, and the study window opened from
    // the Tools menu.
    TStudyForm& Open() {
        TSteamcardWindows& w = Start();
        SelectEngine(QStringLiteral("LMS Black Five 4-6-0"));
        Type(Main().Ed_Tcover, QStringLiteral("150"));
        for (QAction* action : Main().ToolsMenu()->actions())
            if (action->text() == QStringLiteral("Design study..."))
                action->trigger();
        if (!w.StudyForm || !w.StudyForm->isVisible())
            throw std::runtime_error("the study window did not open from the Tools menu");
        return *w.StudyForm;
    }

    void RunToEnd(TStudyForm& study) {
        QSignalSpy finished(&study, &TStudyForm::Finished);
        QTest::mouseClick(study.BtnStart, Qt::LeftButton);
        ASSERT_TRUE(study.Running());
        ASSERT_TRUE(finished.wait(60000));
        EXPECT_FALSE(study.Running());
    }
};

// Opened on the Black Five, the laps suggested lie about its own 1.5 in; choosing another
// field suggests values about the engine's own of that one.
TEST_F(StudyWindow, SuggestsValuesAroundTheEnginesOwn) {
    TStudyForm& study = Open();
    EXPECT_EQ(study.CbField->currentData().toString(), QStringLiteral("lap_in"));
    EXPECT_EQ(study.EdValues->text(), QStringLiteral("1.1, 1.3, 1.5, 1.7, 1.9"));
    const struct {
        const char* key;
        const char* values;
    } cases[] = {{"lead_in", "0.2, 0.225, 0.25, 0.275, 0.3"}, {"dp_in", "13.5, 16, 18.5, 21, 23.5"}};
    for (const auto& c : cases) {
        const int index = study.CbField->findData(QString::fromLatin1(c.key));
        ASSERT_GT(index, 0) << c.key;
        study.CbField->setCurrentIndex(index - 1);
        study.CbField->setFocus();
        QTest::keyClick(study.CbField, Qt::Key_Down);  // as the user chooses, by the keyboard
        ASSERT_EQ(study.CbField->currentData().toString(), QString::fromLatin1(c.key));
        EXPECT_EQ(study.EdValues->text(), QString::fromLatin1(c.values)) << c.key;
    }
}

// Piston diameters of 0 (refused by the input checks), 18 and 20 in at two points.
TEST_F(StudyWindow, ChartsHoldTheCoresFiguresOneCurvePerPointAndExportsReadBack) {
    TStudyForm& study = Open();
    const int piston = study.CbField->findData(QStringLiteral("dp_in"));
    ASSERT_GE(piston, 0);
    EXPECT_EQ(study.CbField->itemText(piston), QStringLiteral("Piston dia. (in)"));
    EXPECT_LT(study.CbField->findData(QStringLiteral("pex_psig")), 0);  // not read by a locomotive
    EXPECT_LT(study.CbField->findData(QStringLiteral("loco")), 0);
    study.CbField->setCurrentIndex(piston);
    study.EdValues->setText(QStringLiteral("0, 18, 20"));
    study.EdSpeeds->setText(QStringLiteral("30"));
    study.EdCutoffs->setText(QStringLiteral("20, 40"));
    RunToEnd(study);

    const TStudyPlan& plan = study.Plan();
    EXPECT_STREQ(plan.Field->Key, "dp_in");
    EXPECT_EQ(plan.Values, (std::vector<double>{0, 18, 20}));
    EXPECT_EQ(plan.TcoverC, 150);
    TSweepOptions options;
    options.SteamTableDir = m_dir;
    const std::vector<TPointResult> core = RunStudy(plan, options);
    ASSERT_EQ(study.Points().size(), core.size());

    const char* keys[] = {"Ihp", "SteamRate", "Effy", "Mep"};
    ASSERT_EQ(study.Charts().size(), std::size(keys));
    for (std::size_t f = 0; f < std::size(keys); ++f) {
        const QList<QAbstractSeries*> series = study.Charts()[f]->series();
        ASSERT_EQ(series.size(), 2);  // one per operating point
        for (int c = 0; c < 2; ++c) {
            const auto* line = static_cast<const QLineSeries*>(series[c]);
            ASSERT_EQ(line->count(), 2) << keys[f];  // 18 and 20 in; 0 faulted
            for (int k = 0; k < 2; ++k) {
                const TPointResult& point = core[static_cast<std::size_t>((k + 1) * 2 + c)];
                EXPECT_EQ(line->at(k).x(), plan.Values[static_cast<std::size_t>(k + 1)]);
                EXPECT_EQ(Bits(line->at(k).y()), Bits(PointValue(point, keys[f]))) << keys[f];
            }
        }
    }
    ASSERT_GE(study.Faults->count(), 2);
    const QString first = study.Faults->item(0)->text();
    EXPECT_TRUE(first.startsWith(QStringLiteral("dp_in = 0, 30 mph, 20 %: "))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Piston dia. (in) must be greater than 0")))
        << first.toStdString();

    const fs::path csv = m_dir / "study.csv";
    study.ExportCsv(csv);
    const testsupport::CsvRows rows = testsupport::ReadCsv(ReadText(csv));
    ASSERT_EQ(rows.size(), 1 + core.size());
    EXPECT_EQ(rows[0][0], "dp_in");
    EXPECT_EQ(rows[1][0], "0");
    EXPECT_EQ(rows[1][7], "fault");
    EXPECT_EQ(rows[6][0], "20");
    EXPECT_EQ(rows[6][7], "ok");

    study.ExportChart(m_dir / "study.png");
    EXPECT_FALSE(QImage(QString::fromStdString((m_dir / "study.png").string())).isNull());
    study.ExportChart(m_dir / "study.svg");
    const QSvgRenderer svg(QString::fromStdString((m_dir / "study.svg").string()));
    EXPECT_TRUE(svg.isValid());
    EXPECT_THROW(study.ExportCsv(m_dir / "missing-folder" / "study.csv"), std::runtime_error);
}

// ---- the charts themselves, on a study made up for them ----

// A study of the Black Five's steam lap at every speed and cut-off given, each figure a
// made-up value of the point's place in the study.
TStudyPlan MadeUpStudy(std::vector<double> speeds, std::vector<double> cutoffs,
                       std::vector<TPointResult>& points) {
    TStudyPlan plan;
    SetRecordName(plan.Engine, "LMS Black Five 4-6-0");
    plan.Engine.Loco = 1;
    plan.Field = FindEngineField("lap_in");
    plan.Values = {1.25, 1.5, 1.75};
    plan.Speeds = std::move(speeds);
    plan.CutoffPercent = std::move(cutoffs);
    plan.TcoverC = 180;
    points.clear();
    for (std::size_t i = 0; i < plan.PointCount(); ++i) {
        const std::size_t j = i % plan.PointsPerValue();
        TPointResult point;
        point.Speed = plan.Speeds[j / plan.CutoffPercent.size()];
        point.CutoffPercent = plan.CutoffPercent[j % plan.CutoffPercent.size()];
        point.Status = TPointStatus::Ok;
        point.Values.assign(ResultFields().size(), 100.0 + static_cast<double>(i));
        point.Derived.assign(DerivedFields().size(), 1.0 + static_cast<double>(i));
        points.push_back(point);
    }
    return plan;
}

const TMapLegend* LegendOf(const QChart& chart) {
    for (QGraphicsItem* item : chart.childItems())
        if (const auto* legend = dynamic_cast<const TMapLegend*>(item))
            return legend;
    return nullptr;
}

// Five speeds and ten cut-offs: every cut-off has its colour at every speed, every speed its
// line, all of the same width, and the legend lists each once, whole inside the chart
// beside the plot; the title names the conditions.
// Cancel, closing the window and Escape each stop a running study within a point: the
// study ends with the points calculated before, the rest cancelled, and Start back on.
TEST_F(StudyWindow, CancelCloseAndEscapeStopARunningStudy) {
    TStudyForm& study = Open();
    study.CbField->setCurrentIndex(study.CbField->findData(QStringLiteral("dp_in")));
    study.EdValues->setText(QStringLiteral("14, 15, 16, 17, 18, 19, 20, 21"));
    study.EdSpeeds->setText(QStringLiteral("10, 20, 30, 40, 50, 60, 70, 80"));
    study.EdCutoffs->setText(QStringLiteral("15, 25, 35, 45"));
    for (const TStopWay way : {TStopWay::Button, TStopWay::Close, TStopWay::Escape}) {
        SCOPED_TRACE(static_cast<int>(way));
        study.show();
        QSignalSpy finished(&study, &TStudyForm::Finished);
        QTest::mouseClick(study.BtnStart, Qt::LeftButton);
        ASSERT_TRUE(study.Running());
        EXPECT_FALSE(study.BtnStart->isEnabled());
        EXPECT_TRUE(study.BtnCancel->isEnabled());
        StopRunning(study, *study.BtnCancel, way);
        ASSERT_TRUE(finished.wait(60000));
        EXPECT_FALSE(study.Running());
        EXPECT_TRUE(study.BtnStart->isEnabled());
        EXPECT_FALSE(study.BtnCancel->isEnabled());
        std::size_t cancelled = 0;
        for (const TPointResult& point : study.Points()) cancelled += point.Status == TPointStatus::Cancelled;
        EXPECT_EQ(study.Points().size(), 256u);
        EXPECT_GT(cancelled, 0u);
    }
}

TEST(StudyCharts, CutoffsByColourSpeedsByLineInAMapsLegend) {
    const std::vector<double> speeds = {20, 40, 60, 80, 100};
    const std::vector<double> cutoffs = {10, 15, 20, 25, 30, 35, 40, 50, 60, 70};
    std::vector<TPointResult> points;
    const TStudyPlan plan = MadeUpStudy(speeds, cutoffs, points);
    QGraphicsScene scene;  // outlived by the chart
    const std::unique_ptr<QChart> chart(BuildStudyChart(plan, points, StudyFigures()[0]));
    scene.addItem(chart.get());
    chart->resize(800, 500);
    chart->layout()->activate();
    EXPECT_TRUE(chart->title().contains(
        QStringLiteral("LMS Black Five 4-6-0 — cover 180 °C, blast coefficient 0.9")));
    EXPECT_TRUE(
        StudyTitle(plan, StudyFigures()[0]).endsWith(QStringLiteral("cover 180 °C, blast coefficient 0.9")));

    const TMapLegend* legend = LegendOf(*chart);
    ASSERT_NE(legend, nullptr);
    const std::vector<TMapLegend::TEntry>& entries = legend->Entries();
    ASSERT_EQ(entries.size(), cutoffs.size() + 1 + speeds.size());
    EXPECT_TRUE(entries[cutoffs.size()].Heading);
    const QRectF whole(QPointF(0, 0), chart->size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_TRUE(whole.contains(legend->EntryRect(i))) << i;
        EXPECT_FALSE(legend->EntryRect(i).intersects(chart->plotArea())) << i;
        for (std::size_t k = 0; k < i; ++k)
            EXPECT_FALSE(legend->EntryRect(i).intersects(legend->EntryRect(k)));
    }

    const QList<QAbstractSeries*> series = chart->series();
    ASSERT_EQ(static_cast<std::size_t>(series.size()), speeds.size() * cutoffs.size());
    for (std::size_t s = 0; s < speeds.size(); ++s) {
        const TMapLegend::TEntry& speed = entries[cutoffs.size() + 1 + s];
        EXPECT_EQ(speed.Label, QStringLiteral("%1 mph").arg(speeds[s]));
        for (std::size_t c = 0; c < cutoffs.size(); ++c) {
            SCOPED_TRACE(QStringLiteral("%1 mph, %2 %").arg(speeds[s]).arg(cutoffs[c]).toStdString());
            const QPen pen =
                static_cast<const QLineSeries*>(series[static_cast<int>(s * cutoffs.size() + c)])->pen();
            EXPECT_EQ(entries[c].Label, QStringLiteral("%1 %").arg(cutoffs[c]));
            EXPECT_EQ(pen.color(), entries[c].Pen.color());
            EXPECT_EQ(pen.style(), speed.Pen.style());
            EXPECT_EQ(pen.widthF(), 2.0);  // markers the same at every speed
            if (c > 0) {
                EXPECT_NE(pen.color(), entries[c - 1].Pen.color());
            }
            if (s > 0) {
                EXPECT_NE(pen.style(), entries[cutoffs.size() + s].Pen.style());
            }
        }
    }
}

// A point whose cylinders had not settled is marked hollow over its curve, with the note;
// a settled study has neither.
TEST(StudyCharts, UnsettledPointsHaveHollowMarkers) {
    for (const bool warned : {false, true}) {
        SCOPED_TRACE(warned);
        std::vector<TPointResult> points;
        const TStudyPlan plan = MadeUpStudy({30, 60}, {15, 25}, points);
        TPointResult& marked = points[1 * plan.PointsPerValue() + 2];  // 1.5 in, 60 mph, 15 %
        if (warned)
            testsupport::MarkUnsettled(marked);
        const std::unique_ptr<QChart> chart(BuildStudyChart(plan, points, StudyFigures()[0]));
        QList<QPointF> marks;
        for (const QAbstractSeries* series : chart->series())
            if (const auto* scatter = qobject_cast<const QScatterSeries*>(series))
                marks.append(scatter->points());
        const TMapLegend* legend = LegendOf(*chart);
        ASSERT_NE(legend, nullptr);
        const bool noted = legend->Entries().back().Hollow;
        EXPECT_EQ(noted, warned);
        if (!warned) {
            EXPECT_TRUE(marks.isEmpty());
            continue;
        }
        EXPECT_EQ(marks, QList<QPointF>({QPointF(1.5, PointValue(marked, "Ihp"))}));
    }
}

}  // namespace
