// File > "Export report..." of the engine definition form: the report holds the form's
// point and the open map window's map, card points and boiler-limited curve, with the
// figures of a single calculation; it asks before replacing a file, and tells what stops it.
#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include "display/NumberFormat.h"
#include "present/InputTexts.h"
#include "present/ShownPoint.h"
#include "sweep/Sweep.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/PdfText.h"

namespace {

const QString kBlackFive = QStringLiteral("LMS Black Five 4-6-0");

class ReportExport : public WindowsFixture {
  protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        m_pdf = m_dir / "report.pdf";
        ASSERT_TRUE(testsupport::HasPdfTools()) << "poppler-utils (tools/deps.sh) is missing";
    }
    // Picks File > "Export report...", the file dialog answering `file` (empty: cancelled).
    void ExportReport(const fs::path& file) {
        bool asked = false;
        m_windows->ChooseReportFile = [&asked, file] {
            asked = true;
            return QString::fromStdString(file.string());
        };
        QAction* action = nullptr;
        for (QAction* candidate : Main().FileMenu()->actions())
            if (candidate->text() == QStringLiteral("Export report..."))
                action = candidate;
        ASSERT_NE(action, nullptr) << "no File entry Export report...";
        action->trigger();
        EXPECT_TRUE(asked);
    }
    // The Black Five at 45 mph, 25 %, cover 150 deg C on the form.
    void FormPoint() {
        SelectEngine(kBlackFive);
        Type(Main().EdSpeed, QStringLiteral("45"));
        Type(Main().EdCutoff, QStringLiteral("25"));
        Type(Main().Ed_Tcover, QStringLiteral("150"));
    }
    // A single calculation's figure at a point of the Black Five, as the report prints it.
    std::string Figure(double speed, double cutoff, TFigure figure) {
        TSweepOptions options;
        options.Texts = &NoticeTexts(TUnitSystem::Imperial);
        options.SteamTableDir = m_dir;
        const TPointResult point = RunPoint(Main().Model().CurrentEngine, {speed, cutoff, 150, 0.9}, options);
        return FormatReadable(PointFigure(point, figure, TUnitSystem::Imperial));
    }
    fs::path m_pdf;
};

// With the map window open after a map with a steam supply and one card shown: the form's
// point, the card's point, the map and the curve's table, each point's figures those of a
// single calculation.
TEST_F(ReportExport, HoldsTheFormsPointAndTheOpenMap) {
    TSteamcardWindows& w = Start();
    FormPoint();
    TMapForm& map = w.ShowMapForm();
    map.EdSpeedFrom->setText(QStringLiteral("20"));
    map.EdSpeedTo->setText(QStringLiteral("60"));
    map.EdSpeedStep->setText(QStringLiteral("20"));
    map.EdCutoffs->setText(QStringLiteral("20, 30"));
    map.EdSteamSupply->setText(QStringLiteral("20000"));
    QSignalSpy finished(&map, &TMapForm::Finished);
    QTest::mouseClick(map.BtnStart, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_EQ(map.Points().size(), 6u);
    map.ShowCard(3, false);  // 40 mph, 30 %
    const std::size_t boxes = m_messages.Shown.size();

    ExportReport(m_pdf);
    EXPECT_EQ(m_messages.Shown.size(), boxes);
    ASSERT_EQ(testsupport::PdfInfo(m_pdf, "Pages:"), "5");
    const std::string contents = testsupport::PdfPageText(m_pdf, 1);
    for (const char* entry : {"Operating point: 45 mph, 25 % 2\n", "Operating point: 40 mph, 30 % 3\n",
                              "Performance map 4\n", "Boiler-limited curve: the cut-off at each speed 5\n"})
        EXPECT_NE(contents.find(entry), std::string::npos) << entry << "\n---\n" << contents;
    EXPECT_NE(contents.find("Program steamcard "), std::string::npos);
    const std::string form = testsupport::PdfPageText(m_pdf, 2, 0, 290);
    EXPECT_NE(form.find("Indicated horsepower " + Figure(45, 25, TFigure::Ihp) + " hp\n"), std::string::npos)
        << form;
    const std::string card = testsupport::PdfPageText(m_pdf, 3, 0, 290);
    EXPECT_NE(card.find("Steam consumption " + Figure(40, 30, TFigure::Stcons) + " lb/h\n"), std::string::npos)
        << card;
}

// The pressure, flow and film plots of a point's page are the pixels the three plot windows
// show after "Get  Performance" at that point, stored without loss.
TEST_F(ReportExport, PlotsAreThePixelsOfThePlotWindows) {
    TSteamcardWindows& w = Start();
    FormPoint();
    QTest::mouseClick(Main().BtnPerform, Qt::LeftButton);
    w.ValveForm->Plot();
    w.FlowForm->Plot();
    w.FilmForm->Plot();
    ExportReport(m_pdf);
    const fs::path prefix = m_dir / "plot";
    ASSERT_TRUE(testsupport::CommandOutput("pdfimages -png -f 2 -l 2 " + testsupport::ShellQuoted(m_pdf) + " " +
                                           testsupport::ShellQuoted(prefix) + " && echo done")
                    .find("done") != std::string::npos);
    const TCanvas* canvases[] = {&w.ValveForm->Model().Card, &w.FlowForm->Model().FlowCard,
                                 &w.FilmForm->Model().ImFilm};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QImage image(QString::fromStdString(prefix.string() + "-00" + std::to_string(i) + ".png"));
        const TCanvas& canvas = *canvases[i];
        ASSERT_EQ(image.size(), QSize(canvas.Width(), canvas.Height()));
        int differ = 0;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x) {
                const TColor c = canvas.Pixel(x, y);
                differ += image.pixel(x, y) != qRgb(c.r, c.g, c.b);
            }
        EXPECT_EQ(differ, 0);
        EXPECT_FALSE(AllWhite(image));
    }
}

class ReplacingReport : public ReportExport, public ::testing::WithParamInterface<ReplaceCase> {};

// A file of that name is replaced only when the user says OK to a question whose default is
// Cancel; without a map window the report is of the form's point alone.
TEST_P(ReplacingReport, AsksFirstWithCancelTheDefault) {
    const ReplaceCase& c = GetParam();
    Start();
    FormPoint();
    const std::string before = "kept by the user\n";
    WriteText(m_pdf, before);
    m_messages.Answers.push_back(c.Answer);
    const std::size_t boxes = m_messages.Shown.size();
    ExportReport(m_pdf);
    ASSERT_EQ(m_messages.Shown.size(), boxes + 1);
    EXPECT_EQ(m_messages.Shown[boxes].Buttons, TButtons::OkCancelDefaultCancel);
    EXPECT_NE(m_messages.Shown[boxes].Text.find("report.pdf\" already exists. Replace it?"), std::string::npos);
    if (c.Replaced)
        EXPECT_EQ(testsupport::PdfInfo(m_pdf, "Pages:"), "2");
    else
        EXPECT_EQ(ReadText(m_pdf), before);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplacingReport,
                         ReplaceAnswers(),
                         [](const auto& param) { return std::string(param.param.Name); });

// What stops a report is told in a box, and no file is left: no engine on the form, a
// folder that is not there; a cancelled dialog does nothing at all.
TEST_F(ReportExport, ToldWhatStopsItAndLeavesNoFile) {
    Start();
    std::size_t boxes = m_messages.Shown.size();
    ExportReport(m_pdf);
    ASSERT_EQ(m_messages.Shown.size(), boxes + 1) << m_messages.Shown.back().Text;
    EXPECT_EQ(m_messages.Shown.back().Text, "Select an engine first");
    EXPECT_FALSE(fs::exists(m_pdf));

    FormPoint();
    const fs::path missing = m_dir / "no such folder" / "report.pdf";
    boxes = m_messages.Shown.size();
    ExportReport(missing);
    ASSERT_EQ(m_messages.Shown.size(), boxes + 1);
    EXPECT_NE(m_messages.Shown.back().Text.find("Failed to write"), std::string::npos) << m_messages.Shown.back().Text;
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    boxes = m_messages.Shown.size();
    ExportReport({});
    EXPECT_EQ(m_messages.Shown.size(), boxes);
    for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find("report"), std::string::npos) << entry.path();
}

}  // namespace
