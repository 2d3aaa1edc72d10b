// The "Valve events" window: two read-only tables and a Qt Charts chart of the four port
// openings against the crank angle from the front dead centre.
#include "ui/qt/ValveEventsForm.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "display/NumberFormat.h"
#include "ui/charts/EventsCharts.h"
#include "ui/qt/FormLayout.h"
#include "ui/qt/QtServices.h"

namespace {

QTableWidget* ReadOnlyTable(QWidget* parent, const QStringList& columns) {
    auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The whole table at its own size: a handful of rows needs no scroll bars.
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return table;
}

QTableWidgetItem* NumberItem(const std::string& text) {
    auto* item = new QTableWidgetItem(ToQt(text));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

TValveEventsForm::TValveEventsForm(char decimalSeparator, TUnitSystem units, QWidget* parent)
    : QWidget(parent), m_separator(decimalSeparator), m_units(units) {
    setWindowTitle(QStringLiteral("Valve events"));
    setAttribute(Qt::WA_QuitOnClose, false);
    Heading = new QLabel(this);
    Events =
        ReadOnlyTable(this, {QStringLiteral("Front crank (deg)"), QStringLiteral("Front piston (% stroke)"),
                             QStringLiteral("Back crank (deg)"), QStringLiteral("Back piston (% stroke)")});
    Figures = ReadOnlyTable(this, {QStringLiteral("Value"), QStringLiteral("Unit")});
    ChartView = new QChartView(this);
    ChartView->setRenderHint(QPainter::Antialiasing);
    ChartView->setMinimumHeight(320);
    auto* note = new QLabel(
        QStringLiteral("Crank angles from each side's own dead centre, negative before it; the chart "
                       "from the front dead centre, the back side half a turn later."),
        this);
    note->setWordWrap(true);

    // The events across the top, the valve's figures beside the chart below them.
    auto* lower = new QHBoxLayout;
    lower->addWidget(Figures, 0, Qt::AlignTop);
    lower->addWidget(ChartView, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    layout->addWidget(Events);
    layout->addWidget(note);
    layout->addLayout(lower, 1);
    CloseOnEscape(*this);
    resize(1000, 640);
}

void TValveEventsForm::ShowFigures(const TValveGearFigures& figures) {
    m_figures = figures;
    Heading->setText(QStringLiteral("%1 at %2 % cut-off")
                         .arg(ToQt(figures.Engine), ToQt(FormatPlain(figures.CutoffPercent, m_separator))));
    FillEvents(figures);
    FillFigures(figures);
    DrawChart(figures);
}

void TValveEventsForm::SetUnits(TUnitSystem units) {
    if (units == m_units)
        return;
    m_units = units;
    if (m_figures) {
        FillFigures(*m_figures);
        DrawChart(*m_figures);
    }
}

void TValveEventsForm::FillEvents(const TValveGearFigures& f) {
    Events->setRowCount(static_cast<int>(ValveEventNames().size()));
    QStringList captions;
    for (const TValveEventName& name : ValveEventNames()) {
        const auto i = static_cast<std::size_t>(name.Event);
        const int row = static_cast<int>(i);
        captions.append(QString::fromLatin1(name.Caption));
        const TValveEventPoint* sides[] = {&f.Front[i], &f.Back[i]};
        for (int side = 0; side < 2; ++side) {
            Events->setItem(row, 2 * side,
                            NumberItem(FormatFixed(sides[side]->CrankDeg, kCrankDecimals, m_separator)));
            Events->setItem(
                row, 2 * side + 1,
                NumberItem(FormatFixed(sides[side]->PistonPercent, kPistonDecimals, m_separator)));
        }
    }
    Events->setVerticalHeaderLabels(captions);
    Events->updateGeometry();
}

void TValveEventsForm::FillFigures(const TValveGearFigures& f) {
    const std::vector<TValveGearFigure> list = ValveGearFigureList(f);
    Figures->setRowCount(static_cast<int>(list.size()));
    QStringList captions;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int row = static_cast<int>(i);
        const TValveGearFigure& figure = list[i];
        captions.append(QString::fromLatin1(figure.Caption));
        Figures->setItem(
            row, 0,
            NumberItem(FormatFixed(figure.ValueIn(m_units), figure.DecimalsIn(m_units), m_separator)));
        Figures->setItem(row, 1, new QTableWidgetItem(ToQt(std::string(figure.UnitIn(m_units)))));
    }
    Figures->setVerticalHeaderLabels(captions);
    Figures->updateGeometry();
}

void TValveEventsForm::DrawChart(const TValveGearFigures& f) {
    QChart* chart = BuildPortOpeningChart(f, m_units);
    QChart* previous = ChartView->chart();
    ChartView->setChart(chart);
    delete previous;  // the view lets go of the chart it showed
}

QChart* TValveEventsForm::Chart() const {
    return ChartView->chart();
}
