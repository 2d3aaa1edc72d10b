// The charts of a performance map: one chart per figure against speed with a curve per
// cut-off, the boiler-limited curve over them, and a point's figures for a tooltip.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <cstddef>
#include <vector>

#include "base/Units.h"
#include "sweep/Envelope.h"
#include "sweep/Sweep.h"
#include "ui/charts/MapLegend.h"

class QChart;
class QLineSeries;
class QScatterSeries;

// The figures a map is drawn for, in the order of the window's tabs.
enum class TMapFigure { Ihp, SteamRate, Efficiency, Mep, TractiveEffort, BlastPipe };

struct TMapFigureInfo {
    TMapFigure Figure;
    TFigure Field;      // the figure drawn
    const char* Title;  // the chart's title
    const char* Axis;   // the value axis' title, with its unit
    bool LocoOnly;      // no figure for a stationary engine
    // The title and axis title in metric units: "Indicated power", "Indicated power (kW)".
    const char* MetricTitle;
    const char* MetricAxis;

    const char* TitleIn(TUnitSystem units) const {
        return units == TUnitSystem::Metric ? MetricTitle : Title;
    }
    const char* AxisIn(TUnitSystem units) const { return units == TUnitSystem::Metric ? MetricAxis : Axis; }
};

// Every figure, in the order of TMapFigure.
const std::vector<TMapFigureInfo>& MapFigures();
// The figures drawn for this engine: tractive effort for locomotives only.
std::vector<TMapFigure> MapFiguresFor(const INDATA& engine);
const TMapFigureInfo& MapFigureInfo(TMapFigure figure);

// One curve of a map chart: the points of one cut-off that have the figure, with the
// index in the results of each. A point without it (faulted, or a figure that means
// nothing there) is not drawn and leaves a gap: the curve is drawn in pieces, each a line
// through neighbouring speeds. The fault list says what happened at a gap.
struct TMapCurve {
    std::vector<QLineSeries*> Pieces;  // in order of speed, each in the curve's pen
    double CutoffPercent = 0;
    std::vector<std::size_t> Points;      // along the pieces
    QScatterSeries* Unsettled = nullptr;  // the hollow markers of the curve, when it has any
    std::vector<std::size_t> UnsettledPoints;

    // The points of every piece, in order.
    QList<QPointF> Drawn() const;
};

struct TMapChart {
    TMapFigure Figure = TMapFigure::Ihp;
    QChart* Chart = nullptr;        // the caller's: deleted by it, or by the QChartView shown in
    std::vector<TMapCurve> Curves;  // one per cut-off of the plan
    TMapLegend* Legend = nullptr;   // the chart's: an entry per cut-off that has a curve
    QLineSeries* Supply = nullptr;  // the boiler-limited curve, when drawn over the chart
};

// A chart of one figure against speed, one curve per cut-off with a legend, axis titles
// with units, titled with the figure and, below it, MapTitle. The chart belongs to the caller.
// In metric the speeds (of a locomotive), the figures and the titles are metric.
TMapChart BuildMapChart(TMapFigure figure, const TSweepPlan& plan, const std::vector<TPointResult>& points,
                        TUnitSystem units = TUnitSystem::Imperial);

// The boiler-limited curve over a chart of BuildMapChart: the chart's figure at the cut-off
// found at each speed of `rows` (speeds without one are left out), in a thick dark
// dash-dotted line named "Steam supply <S> lb/h" with its legend entry; the value axis
// grows to take it in. Returns the curve, which belongs to the chart.
QLineSeries* AddSteamSupplyCurve(TMapChart& map, const TEnvelopePlan& plan,
                                 const std::vector<TEnvelopeRow>& rows,
                                 TUnitSystem units = TUnitSystem::Imperial);

// The figure of a point in the words of a tooltip: speed, cut-off and the map's figures
// with the warnings about them, or the fault's message; the speed and figures in `units`.
QString PointSummary(const TSweepPlan& plan, const TPointResult& point,
                     TUnitSystem units = TUnitSystem::Imperial);
