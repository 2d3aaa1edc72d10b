// The pieces the chart kinds of a performance map share: axes, titles' numbers and curves.
#include "ui/charts/ChartParts.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "display/NumberFormat.h"
#include "present/Figures.h"
#include "present/ShownPoint.h"
#include "ui/charts/ChartStyle.h"

QString SpeedAxisTitle(const INDATA& engine, TUnitSystem units) {
    return QStringLiteral("Speed (%1)").arg(QString::fromStdString(SpeedUnit(engine, units)));
}

double SpeedIn(const INDATA& engine, double speed, TUnitSystem units) {
    return ShownValue(speed, SpeedQuantity(engine), units);
}

QString SupplyText(const TEnvelopePlan& plan, TUnitSystem units) {
    return QStringLiteral("%1 %2").arg(
        QString::fromStdString(FormatSlot(ShownValue(plan.SteamLbPerH, TQuantity::SteamFlow, units))),
        QString::fromLatin1(UnitText("lb/h", TQuantity::SteamFlow, units).data()));
}

QString Number(double value) {
    // NaN and either infinity show as "n/a".
    return std::isfinite(value) ? QString::fromStdString(FormatDisplay(value)) : QStringLiteral("n/a");
}

QValueAxis* Axis(const QString& title, double low, double high) {
    // Also catches NaN bounds and an empty TSpan's bounds: nothing taken leaves low = +inf and
    // high = -inf, so the axis falls back to [0, 1].
    if (!(low <= high)) {
        low = 0;
        high = 1;
    }
    if (low == high) {
        // A flat range of 50 becomes [45, 55]; a flat range of 0 becomes [-1, 1]; applyNiceNumbers
        // may then widen it further.
        const double margin = low == 0 ? 1 : std::fabs(low) * 0.1;
        low -= margin;
        high += margin;
    }
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(low, high);
    axis->applyNiceNumbers();
    return axis;
}

// Only series already in the chart are attached; a series added afterwards must attach itself, as
// AddSupplyCurve and AddUnsettledMarks do.
void AddAxes(QChart& chart, QValueAxis* x, QValueAxis* y) {
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

TMapCurve AddCurve(QChart& chart, const QString& name, const QPen& pen, const INDATA& engine,
                   const std::vector<TPointResult>& points, std::size_t first, std::size_t step,
                   TFigure shown, TUnitSystem units, TSpan& figures, TSpan& speeds) {
    TMapCurve curve;
    QLineSeries* piece = nullptr;
    QList<QPointF> unsettled;
    for (std::size_t i = first; i < points.size(); i += step) {
        const TPointResult& point = points[i];
        const double speed = SpeedIn(engine, point.Speed, units);
        // Every visited speed is taken, even at a gap, so the speed axis spans the plan, while
        // `figures` takes only values that are drawn.
        speeds.Take(speed);
        const double value = PointFigure(point, shown, units);
        if (point.Status != TPointStatus::Ok || !std::isfinite(value)) {
            // The next good point starts a new series, so no line bridges a failed point: statuses
            // ok, failed, ok, ok give pieces of one and two points.
            piece = nullptr;  // a gap
            continue;
        }
        if (piece == nullptr) {
            piece = new QLineSeries;
            piece->setName(name);
            piece->setPen(pen);
            // Dots shown, so a piece of a single point is still visible.
            piece->setPointsVisible(true);
            chart.addSeries(piece);
            curve.Pieces.push_back(piece);
        }
        piece->append(speed, value);
        // Indices into `points`, in drawing order, across all pieces.
        curve.Points.push_back(i);
        figures.Take(value);
        if (Unsettled(point)) {
            unsettled.append(QPointF(speed, value));
            curve.UnsettledPoints.push_back(i);
        }
    }
    // One scatter series for the whole curve, or null when no point is unsettled.
    curve.Unsettled = AddUnsettledMarks(chart, pen.color(), unsettled);
    return curve;
}

QList<QPointF> AddEnvelopePoints(QLineSeries& series, const TEnvelopePlan& plan,
                                 const std::vector<TEnvelopeRow>& rows, std::optional<TFigure> shown,
                                 TUnitSystem units) {
    QList<QPointF> unsettled;
    for (const TEnvelopeRow& row : rows) {
        const double value = shown ? PointFigure(row.Point, *shown, units) : row.Point.CutoffPercent;
        // Skipped rows leave no gap: the single series joins the rows on either side.
        if (row.Status != TEnvelopeStatus::Found || !std::isfinite(value))
            continue;
        const QPointF at(SpeedIn(plan.Engine, row.Speed, units), value);
        series.append(at);
        if (Unsettled(row.Point))
            unsettled.append(at);
    }
    return unsettled;
}

QLineSeries* AddSupplyCurve(QChart& chart, TMapLegend& legend, TMapFigure figure, const TEnvelopePlan& plan,
                            const std::vector<TEnvelopeRow>& rows, TUnitSystem units) {
    const TFigure shown = MapFigureInfo(figure).Field;
    auto* series = new QLineSeries;
    series->setName(QStringLiteral("Steam supply %1").arg(SupplyText(plan, units)));
    QPen pen(QColor(20, 20, 20), 3, Qt::DashDotLine);
    series->setPen(pen);
    series->setPointsVisible(true);
    const QList<QPointF> unsettled = AddEnvelopePoints(*series, plan, rows, shown, units);
    chart.addSeries(series);
    // Attaches to the axes the chart has now, so the axes must already have been added.
    for (QAbstractAxis* axis : chart.axes()) series->attachAxis(axis);
    const QList<QAbstractAxis*> values = chart.axes(Qt::Vertical);
    TSpan figures;
    for (const QPointF& at : series->points()) figures.Take(at.y());
    if (auto* y = values.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(values.front());
        y != nullptr && series->count() > 0 && (figures.Low < y->min() || figures.High > y->max())) {
        y->setRange(std::min(figures.Low, y->min()), std::max(figures.High, y->max()));
        y->applyNiceNumbers();
    }
    legend.AddEntry({series->name(), pen, false});
    if (AddUnsettledMarks(chart, pen.color(), unsettled) != nullptr) {
        // The note on hollow markers is added once per legend, however many curves have them.
        const auto noted = std::any_of(legend.Entries().begin(), legend.Entries().end(),
                                       [](const TMapLegend::TEntry& entry) { return entry.Hollow; });
        if (!noted)
            legend.AddEntry(UnsettledEntry());
    }
    return series;
}

TSweepPlan ConditionsOf(const TEnvelopePlan& plan) {
    // Only the engine, cover temperature and blast coefficient are copied, which is all MapTitle
    // reads; the other fields keep their defaults.
    TSweepPlan conditions;
    conditions.Engine = plan.Engine;
    conditions.TcoverC = plan.TcoverC;
    conditions.Cb = plan.Cb;
    return conditions;
}
