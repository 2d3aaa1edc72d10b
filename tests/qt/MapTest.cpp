// The "Performance map" window on the engine of the engine definition form: its charts
// hold the core's figures, Cancel and closing stop the map, and every export reads back.
#include <QAction>
#include <QChart>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <bit>
#include <charconv>
#include <cstdint>

#include "sweep/Sweep.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/Csv.h"
#include "ui/qt/MapUnit.h"

namespace {

const QString kBlackFive = QStringLiteral("LMS Black Five 4-6-0");

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

class MapWindow : public WindowsFixture {
  protected:
    // The Black Five selected, a cover temperature typed, and the map window opened from
    // the Tools menu with the given speed range and cut-offs.
    TMapForm& Open(const QString& from, const QString& to, const QString& step, const QString& cutoffs) {
        TSteamcardWindows& w = Start();
        SelectEngine(kBlackFive);
        Type(Main().Ed_Tcover, QStringLiteral("150"));
        QAction* open = nullptr;
        for (QAction* action : Main().ToolsMenu()->actions())
            if (action->text() == QStringLiteral("Performance map..."))
                open = action;
        if (open == nullptr)
            throw std::runtime_error("no Performance map... in the Tools menu");
        open->trigger();
        if (!w.MapForm || !w.MapForm->isVisible())
            throw std::runtime_error("the map window did not open");
        TMapForm& map = *w.MapForm;
        EXPECT_EQ(map.EdSpeedFrom->text(), QStringLiteral("10"));  // suggested for a locomotive
        map.EdSpeedFrom->setText(from);
        map.EdSpeedTo->setText(to);
        map.EdSpeedStep->setText(step);
        map.EdCutoffs->setText(cutoffs);
        return map;
    }

    // Clicks Start and waits for the map to end.
    void RunToEnd(TMapForm& map) {
        QSignalSpy finished(&map, &TMapForm::Finished);
        QTest::mouseClick(map.BtnStart, Qt::LeftButton);
        ASSERT_TRUE(map.Running());
        ASSERT_TRUE(finished.wait(60000));
        EXPECT_FALSE(map.Running());
    }
};

// Speeds from 0: the first speed fails the input checks at both cut-offs.
TEST_F(MapWindow, ChartsHoldTheCoresFiguresOneCurvePerCutoff) {
    TMapForm& map =
        Open(QStringLiteral("0"), QStringLiteral("40"), QStringLiteral("20"), QStringLiteral("20, 40"));
    RunToEnd(map);

    const TSweepPlan& plan = map.Plan();
    EXPECT_EQ(plan.Speeds, (std::vector<double>{0, 20, 40}));
    EXPECT_EQ(plan.CutoffPercent, (std::vector<double>{20, 40}));
    EXPECT_EQ(plan.TcoverC, 150);
    EXPECT_EQ(plan.Cb, 0.9);
    EXPECT_EQ(RecordName(plan.Engine), kBlackFive.toStdString());

    TSweepOptions options;
    options.SteamTableDir = m_dir;
    const std::vector<TPointResult> core = RunSweep(plan, options);
    ASSERT_EQ(map.Points().size(), core.size());

    // A locomotive: every figure, tractive effort included.
    ASSERT_EQ(map.Charts().size(), MapFigures().size());
    for (const TMapChart& chart : map.Charts()) {
        ASSERT_EQ(chart.Curves.size(), 2u);
        const char* key = nullptr;
        for (const TMapFigureInfo& info : MapFigures())
            if (chart.Chart->title() == QString::fromLatin1(info.Title))
                key = info.Key;
        ASSERT_NE(key, nullptr) << chart.Chart->title().toStdString();
        for (std::size_t c = 0; c < 2; ++c) {
            const QLineSeries* series = chart.Curves[c].Series;
            ASSERT_EQ(series->count(), 2) << key;  // speeds 20 and 40; 0 faulted
            for (int k = 0; k < series->count(); ++k) {
                const TPointResult& point = core[(k + 1) * 2 + c];
                EXPECT_EQ(series->at(k).x(), point.Speed);
                EXPECT_EQ(Bits(series->at(k).y()), Bits(PointValue(point, key))) << key << " " << k;
            }
        }
        EXPECT_EQ(chart.Faults->count(), 2);
    }

    ASSERT_EQ(map.Faults->count(), 2);
    EXPECT_TRUE(map.Faults->item(0)->text().contains(QStringLiteral("Speed must be greater than 0")));
    EXPECT_TRUE(PointSummary(plan, map.Points()[0]).contains(QStringLiteral("Speed must be greater than 0")));
    EXPECT_TRUE(map.BtnStart->isEnabled());
    EXPECT_FALSE(map.BtnCancel->isEnabled());
    // The map wrote no result files of its own: only the selection's headers are there.
    EXPECT_EQ(ReadLines(m_dir / "Results.txt").size(), 3u);
}

// At 300 mph the Black Five's cylinders absorb power (at 100 mph they do not): the point is listed with its
// warning under the charts and in its tooltip, its horsepower is charted, and no steam rate or efficiency is
// drawn for it.
TEST_F(MapWindow, PointsWhoseFiguresNoEngineCanDeliverAreListedAndNotChartedPerHorsepower) {
    TMapForm& map =
        Open(QStringLiteral("100"), QStringLiteral("300"), QStringLiteral("200"), QStringLiteral("15"));
    RunToEnd(map);
    ASSERT_EQ(map.Points().size(), 2u);
    const TPointResult& absorbing = map.Points()[1];
    ASSERT_EQ(absorbing.Status, TPointStatus::Ok);
    ASSERT_TRUE(map.Points()[0].Warnings.empty());
    // The horsepower's warning, then that the passes left the figures unsettled: one row each.
    ASSERT_EQ(absorbing.Warnings.size(), 2u);
    EXPECT_LT(PointValue(absorbing, "Ihp"), 0);

    ASSERT_EQ(map.Faults->count(), 2);
    EXPECT_TRUE(map.Faults->item(1)->text().endsWith(QString::fromStdString(absorbing.Warnings[1])));
    const QString item = map.Faults->item(0)->text();
    EXPECT_TRUE(item.startsWith(QStringLiteral("300 mph, 15 %: warning: Indicated horsepower is -")))
        << item.toStdString();
    EXPECT_TRUE(item.endsWith(QString::fromStdString(absorbing.Warnings[0]))) << item.toStdString();
    EXPECT_TRUE(PointSummary(map.Plan(), absorbing).contains(QString::fromStdString(absorbing.Warnings[0])));

    for (const TMapChart& chart : map.Charts()) {
        const QString title = chart.Chart->title();
        const bool perHorsepower =
            title == QStringLiteral("Steam rate") || title == QStringLiteral("Indicated efficiency");
        ASSERT_EQ(chart.Curves.size(), 1u);
        EXPECT_EQ(chart.Curves[0].Series->count(), perHorsepower ? 1 : 2) << title.toStdString();
        EXPECT_EQ(chart.Faults->count(), 0);
    }
}

TEST_F(MapWindow, ClickedCardsOverlayWithALegendInPsigAgainstStroke) {
    TMapForm& map =
        Open(QStringLiteral("20"), QStringLiteral("40"), QStringLiteral("20"), QStringLiteral("20"));
    RunToEnd(map);
    ASSERT_EQ(map.Points().size(), 2u);

    map.ShowCard(0, false);
    map.ShowCard(1, true);
    EXPECT_EQ(map.CardPoints(), (std::vector<std::size_t>{0, 1}));
    QChart* card = map.CardChart();
    int curves = 0, named = 0;
    for (QAbstractSeries* series : card->series()) {
        if (series->type() != QAbstractSeries::SeriesTypeLine)
            continue;
        ++curves;
        if (card->legend()->markers(series).front()->isVisible())
            ++named;
    }
    EXPECT_EQ(curves, 4);  // front and back of two cards
    EXPECT_EQ(named, 2);   // one legend entry per card
    // The first card's front curve starts at the front dead centre at its chest pressure.
    const auto* front = static_cast<QLineSeries*>(card->series().front());
    const TPointCard& data = *map.Points()[0].Card;
    EXPECT_EQ(front->at(0).x(), 0.0);
    EXPECT_EQ(front->at(0).y(), data.FrontPr[0] * data.po * 145 - 14.7);

    map.ShowCard(1, false);  // a plain click starts over
    EXPECT_EQ(map.CardPoints(), (std::vector<std::size_t>{1}));
}

TEST_F(MapWindow, CancelAndClosingStopTheMap) {
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "Cancel");
        TMapForm& map = m_windows ? *m_windows->MapForm
                                  : Open(QStringLiteral("5"), QStringLiteral("100"), QStringLiteral("5"),
                                         QStringLiteral("15, 25, 35, 45, 55"));
        map.show();
        QSignalSpy finished(&map, &TMapForm::Finished);
        QTest::mouseClick(map.BtnStart, Qt::LeftButton);
        ASSERT_TRUE(map.Running());
        if (closing)
            map.close();  // returns once the workers have stopped
        else
            QTest::mouseClick(map.BtnCancel, Qt::LeftButton);
        ASSERT_TRUE(finished.wait(60000));
        std::size_t cancelled = 0;
        for (const TPointResult& point : map.Points()) cancelled += point.Status == TPointStatus::Cancelled;
        EXPECT_EQ(map.Points().size(), 100u);
        EXPECT_GT(cancelled, 0u);
        EXPECT_TRUE(map.BtnStart->isEnabled());
    }
}

TEST_F(MapWindow, ExportsReadBack) {
    TMapForm& map =
        Open(QStringLiteral("0"), QStringLiteral("40"), QStringLiteral("20"), QStringLiteral("30"));
    RunToEnd(map);

    const fs::path csv = m_dir / "map.csv";
    map.ExportCsv(csv);
    const testsupport::CsvRows rows = testsupport::ReadCsv(ReadFile(csv));
    ASSERT_EQ(rows.size(), 4u);  // header and three points
    const std::vector<std::string>& header = rows[0];
    const auto column = std::find(header.begin(), header.end(), "Ihp") - header.begin();
    ASSERT_LT(static_cast<std::size_t>(column), header.size());
    EXPECT_EQ(rows[1][6], "fault");
    for (std::size_t r = 2; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r][6], "ok");
        const std::string& text = rows[r][column];
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(Bits(value), Bits(PointValue(map.Points()[r - 1], "Ihp")));
    }

    const fs::path png = m_dir / "map.png";
    map.ExportChart(png);
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);
    EXPECT_FALSE(AllWhite(image));

    const fs::path svg = m_dir / "map.svg";
    map.ExportChart(svg);
    QSvgRenderer renderer(QString::fromStdString(svg.string()));
    EXPECT_TRUE(renderer.isValid());
    EXPECT_GT(renderer.defaultSize().width(), 100);

    EXPECT_THROW(map.ExportChart(m_dir / "map.bmp"), std::runtime_error);
    EXPECT_THROW(map.ExportCsv(m_dir / "missing-folder" / "map.csv"), std::runtime_error);
}

}  // namespace
