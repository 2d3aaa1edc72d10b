// The "Valve events" window from the engine definition form's Tools menu and its keys: the
// tables hold the valve gear of the engine on the form at its cut-off in the user's
// notation, the chart its four port openings; a refused cut-off names its box instead.
#include <QAction>
#include <QChart>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QTableWidget>
#include <QValueAxis>
#include <QWindow>

#include "display/NumberFormat.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/support/TestNaming.h"
#include "ui/qt/ValveEventsForm.h"

namespace {

const QString kBlackFive = QStringLiteral("LMS Black Five 4-6-0");

class EventsWindow : public WindowsFixture {
  protected:
    QAction* ToolsAction(const QString& text) {
        for (QAction* action : Main().ToolsMenu()->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no " << text.toStdString() << " in the Tools menu";
        return nullptr;
    }
    // The Black Five selected, the cut-off typed, and the window opened from the menu.
    void Open(const QString& cutoff) {
        SelectEngine(kBlackFive);
        Type(Main().EdCutoff, cutoff);
        ToolsAction(QStringLiteral("Valve events..."))->trigger();
    }
    // Makes the window the one that takes the keys, as a click on it would; the selector's
    // list may have kept the focus window to itself.
    static void Activate(QWidget& window) {
        window.activateWindow();
        window.windowHandle()->requestActivate();
        for (int i = 0; i < 100 && QGuiApplication::focusWindow() != window.windowHandle(); ++i)
            QTest::qWait(10);
        ASSERT_EQ(QGuiApplication::focusWindow(), window.windowHandle());
    }
    bool EventsShown() const { return m_windows->EventsForm && m_windows->EventsForm->isVisible(); }
    static QString Cell(QTableWidget* table, int row, int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item == nullptr ? QString() : item->text();
    }
};

struct SeparatorCase {
    std::string name;
    char separator;
    friend void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }
};

class EventsWindowSeparators : public EventsWindow, public ::testing::WithParamInterface<SeparatorCase> {};

TEST_P(EventsWindowSeparators, TablesAndChartHoldTheValveGearOfTheForm) {
    const char sep = GetParam().separator;
    Start(sep);
    Open(sep == ',' ? QStringLiteral("22,5") : QStringLiteral("22.5"));
    ASSERT_TRUE(EventsShown());
    TValveEventsForm& form = *m_windows->EventsForm;
    // No box but the start-up note.
    ASSERT_EQ(m_messages.Shown.size(), 1u);
    EXPECT_EQ(m_messages.Shown[0].Text, "Works best at screen resolution of 1024x768, or greater");

    const TValveGearFigures f = WorkOutValveEvents(Main().Model().CurrentEngine, 22.5);
    EXPECT_EQ(form.Heading->text(), kBlackFive + (sep == ',' ? QStringLiteral(" at 22,5 % cut-off")
                                                             : QStringLiteral(" at 22.5 % cut-off")));
    ASSERT_EQ(form.Events->rowCount(), 4);
    ASSERT_EQ(form.Events->columnCount(), 4);
    for (const TValveEventName& name : ValveEventNames()) {
        const auto i = static_cast<std::size_t>(name.Event);
        const int row = static_cast<int>(i);
        EXPECT_EQ(form.Events->verticalHeaderItem(row)->text(), QString::fromLatin1(name.Caption));
        EXPECT_EQ(Cell(form.Events, row, 0), ToQt(FormatFixed(f.Front[i].CrankDeg, 2, sep)));
        EXPECT_EQ(Cell(form.Events, row, 1), ToQt(FormatFixed(f.Front[i].PistonPercent, 2, sep)));
        EXPECT_EQ(Cell(form.Events, row, 2), ToQt(FormatFixed(f.Back[i].CrankDeg, 2, sep)));
        EXPECT_EQ(Cell(form.Events, row, 3), ToQt(FormatFixed(f.Back[i].PistonPercent, 2, sep)));
    }
    // The front cuts off where the form asked; the figures carry the user's separator.
    EXPECT_EQ(Cell(form.Events, 1, 1), sep == ',' ? QStringLiteral("22,50") : QStringLiteral("22.50"));
    const std::vector<TValveGearFigure> list = ValveGearFigureList(f);
    ASSERT_EQ(form.Figures->rowCount(), static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int row = static_cast<int>(i);
        EXPECT_EQ(form.Figures->verticalHeaderItem(row)->text(), QString::fromLatin1(list[i].Caption));
        EXPECT_EQ(Cell(form.Figures, row, 0), ToQt(FormatFixed(list[i].Value, list[i].Decimals, sep)));
        EXPECT_EQ(Cell(form.Figures, row, 1), QString::fromLatin1(list[i].Unit));
    }
    EXPECT_EQ(form.Events->editTriggers(), QAbstractItemView::NoEditTriggers);

    QChart* chart = form.Chart();
    ASSERT_NE(chart, nullptr);
    const QList<QAbstractSeries*> series = chart->series();
    ASSERT_EQ(series.size(), 4);
    const QStringList names = {QStringLiteral("Front, to steam"), QStringLiteral("Front, to exhaust"),
                               QStringLiteral("Back, to steam"), QStringLiteral("Back, to exhaust")};
    double TPortOpenings::*const openings[] = {&TPortOpenings::FrontSteam, &TPortOpenings::FrontExhaust,
                                               &TPortOpenings::BackSteam, &TPortOpenings::BackExhaust};
    for (int s = 0; s < 4; ++s) {
        auto* line = qobject_cast<QLineSeries*>(series[s]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->name(), names[s]);
        ASSERT_EQ(line->count(), 361);
        for (int deg = 0; deg <= 360; deg += 45) {
            EXPECT_EQ(line->at(deg), QPointF(deg, f.Openings[static_cast<std::size_t>(deg)].*openings[s]))
                << names[s].toStdString() << " at " << deg;
        }
        EXPECT_EQ(chart->legend()->markers(line).size(), 1);
    }
    // Each side open to steam by the lead at its own dead centre.
    EXPECT_NEAR(qobject_cast<QLineSeries*>(series[0])->at(0).y(), f.LeadIn, 1e-6);
    EXPECT_NEAR(qobject_cast<QLineSeries*>(series[2])->at(180).y(), f.LeadIn, 1e-6);
    const auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    const auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(x != nullptr && y != nullptr);
    EXPECT_EQ(x->titleText(), QStringLiteral("Crank angle from the front dead centre (deg)"));
    EXPECT_EQ(y->titleText(), QStringLiteral("Port opening (in)"));
    EXPECT_EQ(x->min(), 0);
    EXPECT_EQ(x->max(), 360);
    EXPECT_GE(y->max(), f.MaxExhaustOpeningIn);
    EXPECT_TRUE(chart->legend()->isVisible());
}

// The window in the units of View > Units: chosen before it opens, or switched while it is
// open, when the figures it shows are drawn again in the new units as they were worked out.
struct UnitsCase {
    std::string name;
    TUnitSystem opened;    // the choice when the window opens
    TUnitSystem switched;  // the choice made while it is open
    char separator;
    friend void PrintTo(const UnitsCase& c, std::ostream* os) { *os << c.name; }
};

class EventsWindowUnits : public EventsWindow, public ::testing::WithParamInterface<UnitsCase> {};

TEST_P(EventsWindowUnits, LengthsAreShownInTheUnitsChosen) {
    const UnitsCase& c = GetParam();
    Start(c.separator);
    Main().UnitsAction(c.opened)->trigger();
    Open(c.separator == ',' ? QStringLiteral("22,5") : QStringLiteral("22.5"));
    ASSERT_TRUE(EventsShown());
    TValveEventsForm& form = *m_windows->EventsForm;
    EXPECT_EQ(form.Units(), c.opened);
    const TValveGearFigures f = WorkOutValveEvents(Main().Model().CurrentEngine, 22.5);
    const QString heading = form.Heading->text();
    std::vector<QString> events;
    for (int row = 0; row < form.Events->rowCount(); ++row)
        for (int column = 0; column < form.Events->columnCount(); ++column)
            events.push_back(Cell(form.Events, row, column));

    // A lap typed on the form and not yet asked for does not reach the window: the switch
    // shows the gear it worked out, in the new units.
    Type(Main().Slot(TDataSlot::Ed_Lap),
         c.separator == ',' ? QStringLiteral("1,25") : QStringLiteral("1.25"));
    Main().UnitsAction(c.switched)->trigger();
    const TUnitSystem units = c.switched;
    EXPECT_EQ(form.Units(), units);
    const bool metric = units == TUnitSystem::Metric;

    // The figures as `steamcard-cli events` words them, with the user's separator.
    const std::vector<TValveGearFigure> list = ValveGearFigureList(f);
    ASSERT_EQ(form.Figures->rowCount(), static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int row = static_cast<int>(i);
        const bool length = list[i].Quantity == TQuantity::Length;
        EXPECT_EQ(form.Figures->verticalHeaderItem(row)->text(), QString::fromLatin1(list[i].Caption));
        const double value = metric && length ? list[i].Value * kMillimetresPerInch : list[i].Value;
        const int decimals = metric && length ? 3 : list[i].Decimals;
        EXPECT_EQ(Cell(form.Figures, row, 0), ToQt(FormatFixed(value, decimals, c.separator))) << list[i].Key;
        EXPECT_EQ(Cell(form.Figures, row, 1),
                  length ? (metric ? QStringLiteral("mm") : QStringLiteral("in")) : QStringLiteral("deg"));
    }
    // The Black Five's lap of 1.5 in, whatever was typed since.
    const QString lap = metric ? QStringLiteral("38.100") : QStringLiteral("1.5000");
    EXPECT_EQ(Cell(form.Figures, 3, 0),
              c.separator == ',' ? QString(lap).replace(QLatin1Char('.'), QLatin1Char(',')) : lap);

    // The chart's openings in the units chosen; the crank angles, the events and the
    // heading are the same either way.
    const QList<QAbstractSeries*> series = form.Chart()->series();
    ASSERT_EQ(series.size(), 4);
    const auto* frontSteam = qobject_cast<QLineSeries*>(series[0]);
    const auto* backExhaust = qobject_cast<QLineSeries*>(series[3]);
    ASSERT_TRUE(frontSteam != nullptr && backExhaust != nullptr);
    ASSERT_EQ(frontSteam->count(), 361);
    const double factor = metric ? kMillimetresPerInch : 1;
    for (int deg = 0; deg <= 360; deg += 30) {
        const TPortOpenings& at = f.Openings[static_cast<std::size_t>(deg)];
        EXPECT_EQ(frontSteam->at(deg), QPointF(deg, at.FrontSteam * factor)) << deg;
        EXPECT_EQ(backExhaust->at(deg), QPointF(deg, at.BackExhaust * factor)) << deg;
    }
    const auto* y = qobject_cast<QValueAxis*>(form.Chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->titleText(),
              metric ? QStringLiteral("Port opening (mm)") : QStringLiteral("Port opening (in)"));
    EXPECT_GE(y->max(), f.MaxExhaustOpeningIn * factor);
    EXPECT_EQ(form.Heading->text(), heading);
    std::vector<QString> eventsAfter;
    for (int row = 0; row < form.Events->rowCount(); ++row)
        for (int column = 0; column < form.Events->columnCount(); ++column)
            eventsAfter.push_back(Cell(form.Events, row, column));
    EXPECT_EQ(eventsAfter, events);
}

INSTANTIATE_TEST_SUITE_P(
    Units, EventsWindowUnits,
    ::testing::Values(UnitsCase{"OpenedInMetric", TUnitSystem::Metric, TUnitSystem::Metric, '.'},
                      UnitsCase{"SwitchedToMetricWhileOpen", TUnitSystem::Imperial, TUnitSystem::Metric, ','},
                      UnitsCase{"SwitchedBackToImperial", TUnitSystem::Metric, TUnitSystem::Imperial, '.'}),
    testsupport::CaseName());

INSTANTIATE_TEST_SUITE_P(Locales, EventsWindowSeparators,
                         ::testing::Values(SeparatorCase{"Point", '.'}, SeparatorCase{"Comma", ','}),
                         testsupport::CaseName());

TEST_F(EventsWindow, RefusedCutoffNamesItsBoxAndOpensNothing) {
    Start();
    Open(QStringLiteral("100"));
    EXPECT_FALSE(EventsShown());
    ASSERT_FALSE(m_messages.Shown.empty());
    EXPECT_EQ(m_messages.Shown.back(), (TShownBox{"Cut-off % must be greater than 0 and less than 100",
                                                  "Message", TButtons::Ok, false}));
    EXPECT_EQ(Main().focusWidget(), Main().EdCutoff);
    EXPECT_EQ(Main().EdCutoff->selectedText(), QStringLiteral("100"));

    // The Black Five's gear cuts off no earlier than 7.91 %: the figure the message gives
    // opens the window, with the advance short of 90 degrees.
    Type(Main().EdCutoff, QStringLiteral("7.9"));
    ToolsAction(QStringLiteral("Valve events..."))->trigger();
    EXPECT_FALSE(EventsShown());
    EXPECT_EQ(m_messages.Shown.back().Text,
              "Cut-off % must be at least 8.0 for this valve gear (steam lap 1.5 in, lead 0.25 in)");
    EXPECT_EQ(Main().focusWidget(), Main().EdCutoff);
    Type(Main().EdCutoff, QStringLiteral("8.0"));
    ToolsAction(QStringLiteral("Valve events..."))->trigger();
    ASSERT_TRUE(EventsShown());
    EXPECT_LT(WorkOutValveEvents(Main().Model().CurrentEngine, 8.0).AdvanceDeg, 90);
    m_windows->EventsForm->close();

    // A short rod in the engine's slots is named in its own box.
    Type(Main().Slot(TDataSlot::Ed_c_s), QStringLiteral("0.5"));
    Type(Main().EdCutoff, QStringLiteral("25"));
    ToolsAction(QStringLiteral("Valve events..."))->trigger();
    EXPECT_FALSE(EventsShown());
    EXPECT_EQ(m_messages.Shown.back().Text, "Con.rod / stroke must be greater than 0.5");
    EXPECT_EQ(Main().focusWidget(), Main().Slot(TDataSlot::Ed_c_s));
}

TEST_F(EventsWindow, KeysOpenTheToolsWindowsAndEscapeClosesThem) {
    TSteamcardWindows& w = Start();
    SelectEngine(kBlackFive);
    Type(Main().EdCutoff, QStringLiteral("30"));  // the focus stays in the box
    Activate(Main());
    EXPECT_EQ(ToolsAction(QStringLiteral("Valve events..."))->shortcut().toString(),
              QStringLiteral("Ctrl+Shift+V"));
    EXPECT_EQ(ToolsAction(QStringLiteral("Performance map..."))->shortcut().toString(),
              QStringLiteral("Ctrl+M"));

    QTest::keyClick(Main().EdCutoff, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(EventsShown());
    EXPECT_EQ(w.EventsForm->Heading->text(), kBlackFive + QStringLiteral(" at 30 % cut-off"));
    Activate(*w.EventsForm);
    QTest::keyClick(w.EventsForm.get(), Qt::Key_Escape);
    EXPECT_FALSE(EventsShown());

    Activate(Main());
    QTest::keyClick(Main().EdCutoff, Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(w.MapForm && w.MapForm->isVisible());
}

}  // namespace
