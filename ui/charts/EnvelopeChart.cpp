// The boiler-limited curve's charts: IHP and the cut-off found against speed.
#include "ui/charts/EnvelopeChart.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <optional>

#include "ui/charts/ChartParts.h"
#include "ui/charts/ChartStyle.h"
#include "ui/charts/MapChart.h"

// cutoff picks the value plotted. When it is true, AddEnvelopePoints gets no field and the cut-off
// found is drawn; when it is false, AddEnvelopePoints gets IHP's field. Either way it returns the
// points to mark as unsettled.
QChart* BuildEnvelopeChart(bool cutoff, const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                           TUnitSystem units) {
    auto* chart = new QChart;
    const TMapFigureInfo& ihp = MapFigureInfo(TMapFigure::Ihp);
    const QString figure = cutoff ? QStringLiteral("Cut-off") : QString::fromLatin1(ihp.TitleIn(units));
    chart->setTitle(QStringLiteral("<div align=\"center\">%1 on a steam supply of %2<br>%3</div>")
                        .arg(figure, SupplyText(plan, units), MapTitle(ConditionsOf(plan)).toHtmlEscaped()));
    auto* series = new QLineSeries;
    series->setName(figure);
    series->setPen(QPen(QColor(20, 20, 20), 3, Qt::DashDotLine));
    series->setPointsVisible(true);
    const QList<QPointF> unsettled =
        AddEnvelopePoints(*series, plan, rows, cutoff ? std::nullopt : std::optional(ihp.Field), units);
    TSpan speeds, figures;
    // The speed span takes every row, so the axis covers speeds that got no point; the value span
    // takes only the points actually drawn.
    for (const TEnvelopeRow& row : rows) speeds.Take(SpeedIn(plan.Engine, row.Speed, units));
    for (const QPointF& at : series->points()) figures.Take(at.y());
    chart->addSeries(series);
    // The built-in legend stays hidden; a TMapLegend, owned by the chart, is added below only when
    // AddUnsettledMarks returned a series.
    chart->legend()->hide();
    AddAxes(*chart, Axis(SpeedAxisTitle(plan.Engine, units), speeds.Low, speeds.High),
            Axis(cutoff ? QStringLiteral("Cut-off (%)") : QString::fromLatin1(ihp.AxisIn(units)), figures.Low,
                 figures.High));
    // The curve needs no legend of its own, but its hollow markers a note.
    if (AddUnsettledMarks(*chart, series->pen().color(), unsettled) != nullptr)
        new TMapLegend(*chart, {{figure, series->pen()}, UnsettledEntry()}, QString());
    return chart;
}
