// The forms' keyboard and focus rules: the box at fault takes the focus with its text
// selected, Tab walks each form as it reads, Enter calculates, Escape closes the display
// and the plots, the display's figures cannot be typed over; open plots follow the
// calculation; warnings appear on the display form without moving its controls.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "tests/qt/QtTestSupport.h"

namespace {

const QString kBlackFive = QStringLiteral("LMS Black Five 4-6-0");
const QString kMill = QStringLiteral("Mill engine 14x28 slide valve");

class FormRules : public WindowsFixture {
  protected:
    // The widgets Tab visits from `first` until it comes back to it.
    static std::vector<QWidget*> TabChain(QWidget* first) {
        std::vector<QWidget*> chain{first};
        for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0 &&
                w->parentWidget() == first->parentWidget())
                chain.push_back(w);
        }
        return chain;
    }
    // True when each widget stands below, or on the same row right of, the one before it.
    static bool ReadsTopDownLeftRight(const std::vector<QWidget*>& chain) {
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const QRect a = chain[i - 1]->geometry(), b = chain[i]->geometry();
            if (b.top() < a.top() || (b.top() == a.top() && b.left() <= a.left()))
                return false;
        }
        return true;
    }
};

// A box at fault (a conversion error or a failed check) takes the focus, its text selected;
// nothing is calculated.
struct FocusCase {
    const char* Name;
    QLineEdit* (*Box)(TMainForm&);
    const char* Text;
    const char* Message;
    friend void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.Name; }
};

const FocusCase kFocusCases[] = {
    {"CutoffOutOfRange", [](TMainForm& f) { return f.EdCutoff; }, "100",
     "Cut-off % must be greater than 0 and less than 100"},
    {"WheelZero", [](TMainForm& f) { return f.Slot(TDataSlot::Ed_wdia); }, "0",
     "Wheel dia. (in) must be greater than 0"},
    {"BlastCoefficientAboveOne", [](TMainForm& f) { return f.Ed_Cb; }, "1.5",
     "Blast Disch. coeff. must be greater than 0 and at most 1"},
    {"SlotThatDoesNotConvert", [](TMainForm& f) { return f.Slot(TDataSlot::Ed_Lap); }, "1,5",
     "'1,5' is not a valid floating point value"},
};

class FocusOnFault : public FormRules, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusOnFault, GoesToTheBoxWithItsTextSelected) {
    const FocusCase& c = GetParam();
    Start();
    SelectEngine(kBlackFive);
    Type(Main().EdSpeed, QStringLiteral("45"));
    Type(Main().EdCutoff, QStringLiteral("25"));
    Type(Main().Ed_Tcover, QStringLiteral("150"));
    Type(c.Box(Main()), QString::fromLatin1(c.Text));
    Main().Ed_Tcover->setFocus();
    QTest::mouseClick(Main().BtnPerform, Qt::LeftButton);

    ASSERT_FALSE(m_messages.Shown.empty());
    EXPECT_EQ(m_messages.Shown.back().Text, c.Message);
    QLineEdit* box = c.Box(Main());
    EXPECT_EQ(Main().focusWidget(), box);
    EXPECT_EQ(box->selectedText(), QString::fromLatin1(c.Text));
    EXPECT_TRUE(Display().ControlText(TSlot::R_Ihp).isEmpty());
    EXPECT_EQ(ReadLines(m_dir / "Results.txt").size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Boxes, FocusOnFault, ::testing::ValuesIn(kFocusCases),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(FormRules, TabFollowsTheVisualOrderOfEachForm) {
    TSteamcardWindows& w = Start();
    SelectEngine(kBlackFive);
    const std::vector<QWidget*> main = TabChain(Main().CbEngine);
    EXPECT_TRUE(ReadsTopDownLeftRight(main));
    // From the cover temperature Tab goes on down the form, never back into the selector.
    auto tcover = std::find(main.begin(), main.end(), Main().Ed_Tcover);
    ASSERT_NE(tcover, main.end());
    ASSERT_NE(tcover + 1, main.end());
    EXPECT_EQ(*(tcover + 1), Main().BtnDelete);
    EXPECT_EQ(main.back(), Main().BtnExit);

    EXPECT_TRUE(ReadsTopDownLeftRight(TabChain(Display().BtPrint)));
    w.FilmForm->show();
    EXPECT_TRUE(ReadsTopDownLeftRight(TabChain(w.FilmForm->BtPrint)));
}

TEST_F(FormRules, EachCalculationAddsARowToTheResultsLog) {
    Start();
    SelectEngine(kBlackFive);
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    Calculate(QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("150"));
    const std::vector<std::string> log = ReadLines(m_dir / "results-log.csv");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("date_time,engine,kind,speed,cutoff_percent,", 0), 0u) << log[0];
    EXPECT_NE(log[2].find(",LMS Black Five 4-6-0,locomotive,50,30,150,0.9,"), std::string::npos) << log[2];
}

TEST_F(FormRules, DisplayFiguresCannotBeTypedOver) {
    Start();
    SelectEngine(kBlackFive);
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    for (const TSlot slot :
         {TSlot::EdSpeed, TSlot::EdCutoff, TSlot::Ed_Tcover, TSlot::EdSonic, TSlot::EdCrit, TSlot::EdCret}) {
        auto* edit = qobject_cast<QLineEdit*>(Display().Control(slot));
        ASSERT_NE(edit, nullptr) << SlotName(slot);
        const QString before = edit->text();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("45999"));
        EXPECT_EQ(edit->text(), before) << SlotName(slot);
        EXPECT_EQ(ToQt(Main().Model().DisplaySlots().Text(slot)), before) << SlotName(slot);
    }
}

TEST_F(FormRules, EnterInAnOperatingBoxCalculates) {
    Start();
    SelectEngine(kBlackFive);
    Type(Main().EdSpeed, QStringLiteral("45"));
    Type(Main().EdCutoff, QStringLiteral("25"));
    Type(Main().Ed_Tcover, QStringLiteral("150"));
    std::size_t lines = ReadLines(m_dir / "Results.txt").size();
    for (QLineEdit* box : {Main().EdSpeed, Main().EdCutoff, Main().Ed_Tcover}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        Main().Model().CalcUnit->CloseResultFiles();  // flushes the line just written
        EXPECT_EQ(ReadLines(m_dir / "Results.txt").size(), ++lines);
        SelectEngine(kBlackFive);  // opens the result files afresh
        lines = ReadLines(m_dir / "Results.txt").size();
    }
    // Enter in an engine slot does not calculate.
    Main().Slot(TDataSlot::Ed_Lap)->setFocus();
    QTest::keyClick(Main().Slot(TDataSlot::Ed_Lap), Qt::Key_Return);
    Main().Model().CalcUnit->CloseResultFiles();
    EXPECT_EQ(ReadLines(m_dir / "Results.txt").size(), lines);
}

TEST_F(FormRules, EscapeClosesTheDisplayAndThePlots) {
    TSteamcardWindows& w = Start();
    SelectEngine(kBlackFive);
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    QTest::mouseClick(Display().BtValve, Qt::LeftButton);
    QTest::mouseClick(Display().BtFilm, Qt::LeftButton);
    for (QWidget* form : {static_cast<QWidget*>(w.ValveForm.get()), static_cast<QWidget*>(w.FlowForm.get()),
                          static_cast<QWidget*>(w.FilmForm.get()), static_cast<QWidget*>(&Display())}) {
        ASSERT_TRUE(form->isVisible()) << form->windowTitle().toStdString();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible()) << form->windowTitle().toStdString();
    }
    EXPECT_TRUE(Main().isVisible());
}

TEST_F(FormRules, ShortcutsPressTheButtons) {
    Start();
    Type(Main().Ed_EnterNew, QStringLiteral("New engine"));
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    const std::size_t before = m_messages.Shown.size();
    QTest::keyClick(Main().Ed_EnterNew, Qt::Key_S, Qt::ControlModifier);
    // The new engine's zero slots fail a check: "save anyway?" answered OK, then the save's boxes.
    ASSERT_EQ(m_messages.Shown.size(), before + 3);
    EXPECT_EQ(m_messages.Shown.back().Text, "Records stored");
    QTest::keyClick(Main().EdName, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(fs::exists(m_dir / "DEFINE THE ENGINE.pdf"));
    QTest::keyClick(Main().EdName, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(Main().isVisible());
}

// An open plot is drawn afresh when a calculation finishes, and cleared when one is
// abandoned; the display's figures go with it.
TEST_F(FormRules, OpenPlotsFollowTheCalculation) {
    TSteamcardWindows& w = Start();
    SelectEngine(kBlackFive);
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    QTest::mouseClick(Display().BtValve, Qt::LeftButton);
    const QImage first = CanvasImage(w.ValveForm->Model().Card);

    Calculate(QStringLiteral("60"), QStringLiteral("40"), QStringLiteral("150"));
    const QImage second = CanvasImage(w.ValveForm->Model().Card);
    EXPECT_NE(second, first);
    // Drawn on a clean image: what the button draws after its own Clear.
    QTest::mouseClick(w.ValveForm->Button1, Qt::LeftButton);
    QTest::mouseClick(Display().BtValve, Qt::LeftButton);
    EXPECT_EQ(CanvasImage(w.ValveForm->Model().Card), second);

    Type(Main().Slot(TDataSlot::Ed_Lex), QStringLiteral("3"));  // the valve events cannot be worked out
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    ASSERT_TRUE(m_messages.Shown.back().IsError);
    EXPECT_TRUE(AllWhite(Shown(w.ValveForm->Card)));
    EXPECT_TRUE(AllWhite(Shown(w.FlowForm->FlowCard)));
    EXPECT_TRUE(Display().ControlText(TSlot::R_Ihp).isEmpty());
    EXPECT_EQ(Display().ControlText(TSlot::LbEngName), kBlackFive);
}

TEST_F(FormRules, WarningsShowOnTheDisplayWithoutMovingItsControls) {
    Start();
    std::vector<QRect> before;
    const QList<QWidget*> controls = Display().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* c : controls) before.push_back(c->geometry());

    SelectEngine(kBlackFive);
    Type(Main().Slot(TDataSlot::Ed_suptemp), QStringLiteral("150"));  // below saturation at 215 psig
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    EXPECT_FALSE(Display().ControlText(TSlot::R_Ihp).isEmpty());
    EXPECT_TRUE(
        Display().LbWarnings->text().startsWith(QStringLiteral("Steam temperature 150 deg.C is below")))
        << Display().LbWarnings->text().toStdString();
    // Labels size themselves to their texts; nothing moves.
    for (int i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->geometry().topLeft(), before[i].topLeft());

    SelectEngine(kBlackFive);
    Calculate(QStringLiteral("45"), QStringLiteral("25"), QStringLiteral("150"));
    EXPECT_TRUE(Display().LbWarnings->text().isEmpty());

    // At 300 mph the cylinders absorb power: the figures keep their texts, and the warning
    // says why under the card.
    Calculate(QStringLiteral("300"), QStringLiteral("15"), QStringLiteral("150"));
    EXPECT_TRUE(Display().ControlText(TSlot::R_Ihp).startsWith(QLatin1Char('-')))
        << Display().ControlText(TSlot::R_Ihp).toStdString();
    EXPECT_FALSE(Display().ControlText(TSlot::R_Effy).isEmpty());
    EXPECT_TRUE(Display().LbWarnings->text().startsWith(
        QStringLiteral("Indicated horsepower is -27.52 hp: the cylinders absorb power")))
        << Display().LbWarnings->text().toStdString();
    EXPECT_EQ(Display().LbWarnings->toolTip(), Display().LbWarnings->text());
}

// A results log that cannot be written: its box comes with the first calculation only,
// and each calculation it misses says so under the card.
TEST_F(FormRules, AnUnwritableResultsLogIsABoxOnceThenALineUnderTheCard) {
    Start();
    fs::create_directories(m_dir / "results-log.csv");  // no one writes a folder as a file
    SelectEngine(kBlackFive);
    const auto logBoxes = [this] {
        return std::count_if(m_messages.Shown.begin(), m_messages.Shown.end(), [](const TShownBox& box) {
            return box.Text.rfind("The results log \"", 0) == 0;
        });
    };
    for (const char* speed : {"45", "50", "55"}) {
        Calculate(QString::fromLatin1(speed), QStringLiteral("25"), QStringLiteral("150"));
        EXPECT_FALSE(Display().ControlText(TSlot::R_Ihp).isEmpty()) << speed;
        EXPECT_EQ(logBoxes(), 1) << speed;
        EXPECT_TRUE(
            Display().LbWarnings->text().contains(QStringLiteral("results-log.csv\" cannot be opened")))
            << speed << ": " << Display().LbWarnings->text().toStdString();
    }
}

// Typing 1 into the Loco slot of a new engine entered after a stationary one opens the
// locomotive's slots at once, so it is saved with its orifice and wheels.
TEST_F(FormRules, NewLocomotiveAfterStationaryInOnePass) {
    Start();
    SelectEngine(kMill);
    EXPECT_FALSE(Main().Slot(TDataSlot::Ed_wdia)->isEnabled());
    Type(Main().Ed_EnterNew, QStringLiteral("New loco"));
    Type(Main().Slot(TDataSlot::EdLoco), QStringLiteral("1"));
    EXPECT_TRUE(Main().Slot(TDataSlot::Ed_wdia)->isEnabled());
    EXPECT_TRUE(Main().Slot(TDataSlot::Ed_Db)->isEnabled());
    EXPECT_FALSE(Main().Slot(TDataSlot::Ed_pex)->isEnabled());
    EXPECT_EQ(Main().LblSpeed->text(), QStringLiteral("mph"));
    Type(Main().Slot(TDataSlot::Ed_wdia), QStringLiteral("72"));
    QTest::mouseClick(Main().BtnSave, Qt::LeftButton);
    EXPECT_EQ(m_messages.Shown.back().Text, "Records stored");
    const std::string file = ReadText(m_dir / "eng_cyl.dat");
    double wheel = 0;
    std::memcpy(&wheel, file.data() + offsetof(INDATA, wdia), sizeof wheel);
    EXPECT_EQ(wheel, 72.0);
}

}  // namespace
