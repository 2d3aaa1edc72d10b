// The "Valve events" window: the events of both sides of the engine on the engine
// definition form at its cut-off, the valve's settings, and a chart of the port openings.
#pragma once

#include <QWidget>
#include <optional>

#include "calc/ValveEvents.h"

class QChart;
class QChartView;
class QLabel;
class QTableWidget;

class TValveEventsForm : public QWidget {
    Q_OBJECT

  public:
    // Numbers are shown with `decimalSeparator`, as on the other forms; lengths in `units`.
    explicit TValveEventsForm(char decimalSeparator, TUnitSystem units = TUnitSystem::Imperial,
                              QWidget* parent = nullptr);

    // Shows the figures in the tables and the chart, replacing any shown before.
    void ShowFigures(const TValveGearFigures& figures);
    // Shows the lengths in `units` from now on: the figures shown are drawn again in them,
    // as they were worked out.
    void SetUnits(TUnitSystem units);
    TUnitSystem Units() const { return m_units; }
    QChart* Chart() const;

    QLabel* Heading = nullptr;
    QTableWidget* Events = nullptr;   // a row per event; crank and piston of each side
    QTableWidget* Figures = nullptr;  // a row per figure of the valve gear: value, unit
    QChartView* ChartView = nullptr;

  private:
    void FillEvents(const TValveGearFigures& figures);
    void FillFigures(const TValveGearFigures& figures);
    void DrawChart(const TValveGearFigures& figures);

    char m_separator;
    TUnitSystem m_units;
    std::optional<TValveGearFigures> m_figures;  // those shown, none before the first
};
