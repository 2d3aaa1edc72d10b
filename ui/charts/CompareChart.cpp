// A comparison of engines: every engine's map in one chart, a colour per engine and a
// line style per cut-off.
#include "ui/charts/CompareChart.h"

#include <QChart>
#include <QStringList>

#include "display/NumberFormat.h"
#include "ui/charts/ChartParts.h"
#include "ui/charts/ChartStyle.h"
#include "ui/charts/QtText.h"

namespace {

// Joins each plan's engine name in plan order, giving "A vs B vs C" for three plans and an empty
// string for none.
QString CompareEngines(const std::vector<TSweepPlan>& plans) {
    QStringList names;
    for (const TSweepPlan& plan : plans) names << ToQt(RecordName(plan.Engine));
    return names.join(QStringLiteral(" vs "));
}

// Reads the conditions from the one plan it is given, and its callers pass the first plan.
QString CompareConditions(const TSweepPlan& plan) {
    return QStringLiteral("cover %1 °C, blast coefficient %2")
        .arg(QString::fromStdString(FormatSlot(plan.TcoverC)), QString::fromStdString(FormatSlot(plan.Cb)));
}

}  // namespace

// plans must not be empty, because the conditions come from plans.front().
QString CompareTitle(const std::vector<TSweepPlan>& plans) {
    return CompareEngines(plans) + QStringLiteral(" — ") + CompareConditions(plans.front());
}

TCompareChart BuildCompareChart(TMapFigure figure, const std::vector<TSweepPlan>& plans,
                                const std::vector<std::vector<TPointResult>>& maps, TUnitSystem units) {
    const TMapFigureInfo& info = MapFigureInfo(figure);
    TCompareChart compare;
    compare.Figure = figure;
    compare.Chart = new QChart;
    // The engines on a line of their own: a comparison's title is long.
    compare.Chart->setTitle(QStringLiteral("<div align=\"center\">%1<br>%2<br>%3</div>")
                                .arg(QString::fromLatin1(info.TitleIn(units)),
                                     CompareEngines(plans).toHtmlEscaped(),
                                     CompareConditions(plans.front()).toHtmlEscaped()));
    // The first plan's cut-offs serve every engine: each engine's map is handed to AddCurve with
    // index c and this list's count, and each curve's CutoffPercent comes from this list.
    const std::vector<double>& cutoffPercent = plans.front().CutoffPercent;
    // There is one colour per engine, indexed by e, and one pen style per cut-off, indexed by c,
    // and each curve's pen combines the two.
    const std::vector<QColor> colours = EngineColours(plans.size());
    const std::vector<Qt::PenStyle> styles = LineStyles(cutoffPercent);

    // The legend runs as follows: one solid entry per engine in its colour, then the Cut-off
    // heading, then the style samples added after the curves, and last the unsettled note.
    std::vector<TMapLegend::TEntry> entries;
    for (std::size_t e = 0; e < plans.size(); ++e)
        entries.push_back({ToQt(RecordName(plans[e].Engine)), StyledPen(colours[e], Qt::SolidLine)});
    entries.push_back({QStringLiteral("Cut-off"), QPen(), false, true});

    TSpan figures, speeds;
    const std::size_t cutoffs = cutoffPercent.size();
    std::vector<bool> drawn(cutoffs, false);  // a curve of some engine at the cut-off
    bool unsettled = false;
    // figures and speeds are shared by every engine's AddCurve calls and then set the axes, so all
    // engines are drawn on one pair of axes.
    for (std::size_t e = 0; e < plans.size(); ++e) {
        std::vector<TMapCurve> curves;
        for (std::size_t c = 0; c < cutoffs; ++c) {
            // The engine's name is part of each curve's name, so curves of different engines at
            // the same cut-off stay distinct.
            const QString name = QStringLiteral("%1, %2 %")
                                     .arg(ToQt(RecordName(plans[e].Engine)),
                                          QString::fromStdString(FormatSlot(cutoffPercent[c])));
            TMapCurve curve =
                AddCurve(*compare.Chart, name, StyledPen(colours[e], styles[c]), plans[e].Engine, maps[e], c,
                         cutoffs, info.Field, units, figures, speeds);
            curve.CutoffPercent = cutoffPercent[c];
            // A cut-off counts as drawn when any engine has a point at it; a cut-off with no
            // points for every engine gets no style sample.
            drawn[c] = drawn[c] || !curve.Points.empty();
            unsettled = unsettled || curve.Unsettled != nullptr;
            curves.push_back(std::move(curve));
        }
        compare.Curves.push_back(std::move(curves));
    }
    for (const std::size_t c : FirstOfEachDrawn(cutoffPercent, drawn))
        entries.push_back({QStringLiteral("%1 %").arg(QString::fromStdString(FormatSlot(cutoffPercent[c]))),
                           StyleSample(styles[c])});
    if (unsettled)
        entries.push_back(UnsettledEntry());

    // The speed axis title follows the first plan's engine.
    AddAxes(*compare.Chart, Axis(SpeedAxisTitle(plans.front().Engine, units), speeds.Low, speeds.High),
            Axis(QString::fromLatin1(info.AxisIn(units)), figures.Low, figures.High));
    compare.Legend = new TMapLegend(*compare.Chart, std::move(entries), QStringLiteral("Engine"));
    return compare;
}

QLineSeries* AddSteamSupplyCurve(TCompareChart& compare, const TEnvelopePlan& plan,
                                 const std::vector<TEnvelopeRow>& rows, TUnitSystem units) {
    // compare.Legend is dereferenced, so compare must come from BuildCompareChart.
    compare.Supply = AddSupplyCurve(*compare.Chart, *compare.Legend, compare.Figure, plan, rows, units);
    return compare.Supply;
}
