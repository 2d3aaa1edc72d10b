// The "Design study" window on the engine of the engine definition form: opened from the
// Tools menu, its charts hold the core's figures against the field's value (one curve per
// operating point), faults are listed by value and point, and every export reads back.
#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <bit>
#include <cstdint>

#include "sweep/Study.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/Csv.h"
#include "ui/qt/StudyUnit.h"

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

}  // namespace
