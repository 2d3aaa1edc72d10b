// The windows driven as the user drives them: real clicks and typing through one
// whole session, an entry that does not convert, and printing to PDF.
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>

#include "tests/qt/QtTestSupport.h"

namespace {

const QString kBlackFive = QStringLiteral("LMS Black Five 4-6-0");

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items;
}

class UserPath : public WindowsFixture {};

TEST_F(UserPath, SelectCalculatePlotClearSaveDeleteExit) {
    TSteamcardWindows& w = Start();

    // Start: the note, the sorted selector, nothing to calculate yet, the display shown.
    ASSERT_FALSE(m_messages.Shown.empty());
    EXPECT_EQ(m_messages.Shown.front().Text, "Works best at screen resolution of 1024x768, or greater");
    EXPECT_EQ(m_messages.Shown.front().Caption, "Message");
    EXPECT_EQ(Items(Main().CbEngine),
              (QStringList{QStringLiteral("GWR Castle 4-6-0"), kBlackFive, QStringLiteral("LNER A4 4-6-2"),
                           QStringLiteral("Mill engine 14x28 slide valve")}));
    EXPECT_EQ(Main().CbEngine->currentText(), QString());
    EXPECT_FALSE(Main().BtnPerform->isEnabled());
    EXPECT_EQ(Main().Ed_Cb->text(), QStringLiteral("0.9"));
    EXPECT_TRUE(Display().isVisible());
    EXPECT_FALSE(w.ValveForm->isVisible());
    EXPECT_FALSE(w.FilmForm->isVisible());

    // Clicking a locomotive in the list fills the slots and opens the result files.
    ClickEngine(kBlackFive);
    EXPECT_EQ(Main().EdName->text(), kBlackFive);
    EXPECT_EQ(Main().Slot(TDataSlot::Ed_Dp)->text(), QStringLiteral("18.5"));
    EXPECT_EQ(Main().Slot(TDataSlot::Ed_Nc)->text(), QStringLiteral("2"));
    EXPECT_EQ(Main().Slot(TDataSlot::Ed_pex)->text(), QStringLiteral("0"));
    EXPECT_FALSE(Main().Slot(TDataSlot::Ed_pex)->isEnabled());
    EXPECT_TRUE(Main().Slot(TDataSlot::Ed_wdia)->isEnabled());
    EXPECT_EQ(Main().LblSpeed->text(), QStringLiteral("mph"));
    EXPECT_TRUE(Main().BtnPerform->isEnabled());
    EXPECT_TRUE(fs::exists(m_dir / "Results.txt"));

    // "Get  Performance": the results appear in the display form's controls and the card.
    // Closing the display only hides it; the calculation shows it again.
    Display().close();
    EXPECT_FALSE(Display().isVisible());
    const QImage blankCard = CanvasImage(w.Slots.IndCard);
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    EXPECT_TRUE(Display().isVisible());
    EXPECT_EQ(Display().ControlText(TSlot::LbEngName), kBlackFive);
    EXPECT_EQ(Display().ControlText(TSlot::EdSpeed), QStringLiteral("45"));
    EXPECT_EQ(Display().ControlText(TSlot::EdCutoff), QStringLiteral("25"));
    EXPECT_EQ(Display().ControlText(TSlot::Ed_Tcover), QStringLiteral("150"));
    for (TSlot slot : {TSlot::R_Stcons, TSlot::R_Ihp, TSlot::R_Effy, TSlot::R_Mep, TSlot::R_Teff,
                       TSlot::R_MepF, TSlot::EdSonic, TSlot::LbHo}) {
        EXPECT_FALSE(Display().ControlText(slot).isEmpty()) << SlotName(slot);
        EXPECT_EQ(Display().ControlText(slot), ToQt(w.Slots.Text(slot))) << SlotName(slot);
    }
    EXPECT_NE(CanvasImage(w.Slots.IndCard), blankCard);
    EXPECT_EQ(Shown(Display().IndCard), CanvasImage(w.Slots.IndCard));
    EXPECT_EQ(ReadLines(m_dir / "Results.txt").size(), 4u);  // three header lines and the result

    // "More Detail" opens both dead-centre plots, "Liquid film" the film plot.
    QTest::mouseClick(Display().BtValve, Qt::LeftButton);
    EXPECT_TRUE(w.ValveForm->isVisible());
    EXPECT_TRUE(w.FlowForm->isVisible());
    EXPECT_FALSE(AllWhite(CanvasImage(w.ValveForm->Model().Card)));
    EXPECT_FALSE(AllWhite(CanvasImage(w.FlowForm->Model().FlowCard)));
    EXPECT_EQ(Shown(w.ValveForm->Card), CanvasImage(w.ValveForm->Model().Card));
    EXPECT_EQ(Shown(w.FlowForm->FlowCard), CanvasImage(w.FlowForm->Model().FlowCard));
    QTest::mouseClick(Display().BtFilm, Qt::LeftButton);
    EXPECT_TRUE(w.FilmForm->isVisible());
    EXPECT_FALSE(AllWhite(CanvasImage(w.FilmForm->Model().ImFilm)));
    EXPECT_EQ(Shown(w.FilmForm->ImFilm), CanvasImage(w.FilmForm->Model().ImFilm));

    // The plots' own "Clear" wipes their images.
    QTest::mouseClick(w.ValveForm->Button1, Qt::LeftButton);
    EXPECT_TRUE(AllWhite(Shown(w.ValveForm->Card)));
    QTest::mouseClick(w.FilmForm->BtClear, Qt::LeftButton);
    EXPECT_TRUE(AllWhite(Shown(w.FilmForm->ImFilm)));

    // "Clear" of the display: results gone, maroon frame on the card, the unit stays.
    QTest::mouseClick(Display().BtnClose, Qt::LeftButton);
    EXPECT_TRUE(Display().ControlText(TSlot::R_Ihp).isEmpty());
    EXPECT_TRUE(Display().ControlText(TSlot::EdSpeed).isEmpty());
    EXPECT_TRUE(Display().ControlText(TSlot::LbEngName).isEmpty());
    EXPECT_EQ(Display().ControlText(TSlot::LblSpeed), QStringLiteral("mph"));
    EXPECT_EQ(Shown(Display().IndCard).pixel(0, 0), qRgb(128, 0, 0));

    // A new engine typed in; its name keeps Latin-1 and turns other characters into '?'.
    Type(Main().Ed_EnterNew, QString::fromUtf8("Test M\u00fcller \u20ac"));
    EXPECT_EQ(Main().EdName->text(), QString::fromUtf8("Test M\u00fcller ?"));
    EXPECT_EQ(Main().Slot(TDataSlot::Ed_Lap)->text(), QStringLiteral("0"));
    Type(Main().Slot(TDataSlot::Ed_Dp), QStringLiteral("12"));
    QTest::mouseClick(Main().BtnSave, Qt::LeftButton);
    EXPECT_TRUE(ShownBox("Records stored", "Message"));
    const std::string file = ReadText(m_dir / "eng_cyl.dat");
    ASSERT_EQ(file.size(), 1000u);
    EXPECT_EQ(std::string(file.c_str()), "Test M\xfcller ?");  // the saved record stands first
    double pistonIn = 0;
    std::memcpy(&pistonIn, file.data() + offsetof(INDATA, Dp), sizeof pistonIn);
    EXPECT_EQ(pistonIn, 12.0);
    EXPECT_TRUE(Main().Ed_EnterNew->text().isEmpty());
    EXPECT_TRUE(Main().EdName->text().isEmpty());
    EXPECT_EQ(Items(Main().CbEngine).size(), 5);

    // Delete it again, answering the question that names it with OK.
    SelectEngine(QString::fromUtf8("Test M\u00fcller ?"));
    m_messages.Answers.push_back(TModalResult::Ok);
    QTest::mouseClick(Main().BtnDelete, Qt::LeftButton);
    EXPECT_EQ(m_messages.Shown.back().Text, "Delete the engine \"Test M\xfcller ?\" from the library?");
    EXPECT_EQ(m_messages.Shown.back().Buttons, TButtons::OkCancelDefaultCancel);
    EXPECT_EQ(ReadText(m_dir / "eng_cyl.dat").size(), 800u);
    EXPECT_EQ(Items(Main().CbEngine).size(), 4);
    EXPECT_TRUE(Main().Slot(TDataSlot::Ed_Lap)->text().isEmpty());

    // "Exit" closes the result files and the main window.
    QTest::mouseClick(Main().BtnExit, Qt::LeftButton);
    EXPECT_FALSE(Main().isVisible());
    EXPECT_EQ(Main().Model().CalcUnit->ResultsFile, nullptr);
    EXPECT_EQ(Main().Model().CalcUnit->DetailFile, nullptr);
}

TEST_F(UserPath, AnEntryThatDoesNotConvertShowsTheExceptionBoxAndTheProgramGoesOn) {
    Start();
    SelectEngine(kBlackFive);
    Calculate(QStringLiteral("4x5"), QStringLiteral("25"), QStringLiteral("150"));
    ASSERT_FALSE(m_messages.Shown.empty());
    EXPECT_TRUE(m_messages.Shown.back().IsError);
    EXPECT_EQ(m_messages.Shown.back().Text, "'4x5' is not a valid floating point value");
    EXPECT_TRUE(Display().ControlText(TSlot::R_Ihp).isEmpty());
    EXPECT_EQ(ReadLines(m_dir / "Results.txt").size(), 3u);

    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    EXPECT_FALSE(Display().ControlText(TSlot::R_Ihp).isEmpty());
    EXPECT_EQ(ReadLines(m_dir / "Results.txt").size(), 4u);
}

// Each printing button, whether it asks first, and the PDF it leaves without a printer.
struct PrintCase {
    const char* Name;
    QPushButton* (*Button)(TSteamcardWindows&);
    bool Asks;
    const char* File;
    friend void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.Name; }
};

const PrintCase kPrintCases[] = {
    {"MainForm", [](TSteamcardWindows& w) { return w.MainForm->Button1; }, false, "DEFINE THE ENGINE.pdf"},
    {"DisplayForm", [](TSteamcardWindows& w) { return w.DisplayForm->BtPrint; }, true, "PERFORMANCE.pdf"},
    {"FilmForm", [](TSteamcardWindows& w) { return w.FilmForm->BtPrint; }, false,
     "Water Film thickness (mm).pdf"},
};

class Printing : public WindowsFixture, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(Printing, ThePrintButtonSavesTheFormAsPdfAfterAnyQuestion) {
    const PrintCase& c = GetParam();
    TSteamcardWindows& w = Start();
    w.FilmForm->show();
    const fs::path pdf = m_dir / c.File;

    if (c.Asks) {
        m_messages.Answers.push_back(TModalResult::Cancel);
        QTest::mouseClick(c.Button(w), Qt::LeftButton);
        EXPECT_EQ(m_messages.Shown.back().Text, "Are you sure?");
        EXPECT_FALSE(fs::exists(pdf)) << "Cancel prints nothing";
        m_messages.Answers.push_back(TModalResult::Ok);
    }
    const std::size_t boxesBefore = m_messages.Shown.size();
    QTest::mouseClick(c.Button(w), Qt::LeftButton);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(ReadText(pdf).substr(0, 5), "%PDF-");
    ASSERT_EQ(m_messages.Shown.size(), boxesBefore + (c.Asks ? 2 : 1));
    EXPECT_EQ(m_messages.Shown.back().Caption, "Message");
    EXPECT_NE(m_messages.Shown.back().Text.find(c.File), std::string::npos)
        << "the user learns where it went";
}

INSTANTIATE_TEST_SUITE_P(Forms, Printing, ::testing::ValuesIn(kPrintCases),
                         [](const auto& param) { return std::string(param.param.Name); });

class ReplacingPdf : public WindowsFixture, public ::testing::WithParamInterface<ReplaceCase> {};

// A PDF of the form's name already in the folder is replaced only when the user says OK to
// a question whose default is Cancel; Cancel leaves its bytes and says nothing more.
TEST_P(ReplacingPdf, AsksFirstWithCancelTheDefault) {
    const ReplaceCase& c = GetParam();
    TSteamcardWindows& w = Start();
    const fs::path pdf = m_dir / "DEFINE THE ENGINE.pdf";
    const std::string before = "kept by the user\n";
    std::ofstream(pdf) << before;
    m_messages.Answers.push_back(c.Answer);
    const std::size_t boxesBefore = m_messages.Shown.size();
    QTest::mouseClick(w.MainForm->Button1, Qt::LeftButton);
    ASSERT_GT(m_messages.Shown.size(), boxesBefore);
    const TShownBox& question = m_messages.Shown[boxesBefore];
    EXPECT_EQ(question.Buttons, TButtons::OkCancelDefaultCancel);
    EXPECT_NE(question.Text.find("DEFINE THE ENGINE.pdf\" already exists. Replace it?"), std::string::npos)
        << question.Text;
    EXPECT_EQ(m_messages.Shown.size(), boxesBefore + (c.Replaced ? 2 : 1));
    EXPECT_EQ(ReadText(pdf).substr(0, 5) == "%PDF-", c.Replaced);
    if (!c.Replaced) {
        EXPECT_EQ(ReadText(pdf), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplacingPdf,
                         ReplaceAnswers(),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(UserPath, WithoutAPrinterTheDefaultPrintingSavesAPdf) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed; nothing is sent to it";
    Start();
    TQtFormPrinter printer(m_dir, m_messages);
    printer.PrintForm(Display());
    EXPECT_EQ(ReadText(m_dir / "PERFORMANCE.pdf").substr(0, 5), "%PDF-");
}

}  // namespace
