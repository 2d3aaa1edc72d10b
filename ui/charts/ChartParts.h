// The pieces the chart kinds of a performance map share: value axes, the speeds and the
// steam supply as the titles show them, and the curves drawn from a map's points and from
// the boiler-limited curve's rows.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "base/Units.h"
#include "ui/charts/MapChart.h"
#include "ui/charts/MapLegend.h"

class QChart;
class QLineSeries;
class QPen;
class QValueAxis;

// The speed axis' title: "Speed (mph)", in metric "Speed (km/h)".
QString SpeedAxisTitle(const INDATA& engine, TUnitSystem units);
// A speed as the axis shows it.
double SpeedIn(const INDATA& engine, double speed, TUnitSystem units);
// "20000 lb/h", in metric "9071.8474 kg/h": the steam supply as the titles show it.
QString SupplyText(const TEnvelopePlan& plan, TUnitSystem units);
// In the display number format, as the forms show figures.
QString Number(double value);

// A value axis over [low, high] with round ticks; a flat or empty range is widened so
// that its one value sits inside the chart rather than on its edge.
QValueAxis* Axis(const QString& title, double low, double high);
// Attaches the axes to every series of the chart.
void AddAxes(QChart& chart, QValueAxis* x, QValueAxis* y);

// The hollow marker of a point whose cylinders had not settled: wider than a curve's dots.
constexpr qreal kHollowSize = 10;
constexpr qreal kHollowPen = 2;

// Where figures and speeds of the curves reach.
struct TSpan {
    double Low = std::numeric_limits<double>::infinity();
    double High = -std::numeric_limits<double>::infinity();
    void Take(double value) {
        Low = std::min(Low, value);
        High = std::max(High, value);
    }
};

// The curve of points first, first + step, ... of `points` in `pen`, added to `chart`: a
// piece per run of points that have the figure, the hollow markers after them.
TMapCurve AddCurve(QChart& chart, const QString& name, const QPen& pen, const INDATA& engine,
                   const std::vector<TPointResult>& points, std::size_t first, std::size_t step,
                   TFigure shown, TUnitSystem units, TSpan& figures, TSpan& speeds);

// The points of the boiler-limited curve of `rows` with a cut-off, the figure `shown` (the
// cut-off found when none) against speed, onto `series`; returns those of them whose
// cylinders had not settled.
QList<QPointF> AddEnvelopePoints(QLineSeries& series, const TEnvelopePlan& plan,
                                 const std::vector<TEnvelopeRow>& rows, std::optional<TFigure> shown,
                                 TUnitSystem units);
// The boiler-limited curve over `chart` of figure `figure`, with its entry at the end of
// `legend`.
QLineSeries* AddSupplyCurve(QChart& chart, TMapLegend& legend, TMapFigure figure, const TEnvelopePlan& plan,
                            const std::vector<TEnvelopeRow>& rows, TUnitSystem units);
// The engine and conditions of a boiler-limited curve, as a map's plan names them.
TSweepPlan ConditionsOf(const TEnvelopePlan& plan);
