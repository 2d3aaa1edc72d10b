// A performance map's charts: a figure against speed, a curve per cut-off, with the
// boiler-limited curve over them, and a point's figures in the words of a tooltip.
#include "ui/charts/MapChart.h"

#include <QChart>
#include <QLineSeries>
#include <algorithm>

#include "display/NumberFormat.h"
#include "present/Figures.h"
#include "present/ShownPoint.h"
#include "ui/charts/ChartParts.h"
#include "ui/charts/ChartStyle.h"
#include "ui/charts/QtText.h"

namespace {

// The entries must stay in TMapFigure's order, because MapFigureInfo indexes this vector by the
// enum's value.
const std::vector<TMapFigureInfo> kFigures = {
    {TMapFigure::Ihp, TFigure::Ihp, "Indicated horsepower", "IHP (hp)", false, "Indicated power",
     "Indicated power (kW)"},
    {TMapFigure::SteamRate, TFigure::SteamRate, "Steam rate", "Steam rate (lb per IHP-hour)", false,
     "Steam rate", "Steam rate (kg per indicated kWh)"},
    {TMapFigure::Efficiency, TFigure::Effy, "Indicated efficiency", "Efficiency (%)", false,
     "Indicated efficiency", "Efficiency (%)"},
    {TMapFigure::Mep, TFigure::Mep, "Mean effective pressure", "MEP (psi)", false, "Mean effective pressure",
     "MEP (bar)"},
    {TMapFigure::TractiveEffort, TFigure::Teff, "Indicated tractive effort", "Tractive effort (lb)", true,
     "Indicated tractive effort", "Tractive effort (kN)"},
    {TMapFigure::BlastPipe, TFigure::Bpress, "Blast-pipe pressure", "Blast-pipe pressure (psig)", false,
     "Blast-pipe pressure", "Blast-pipe pressure (kPa g)"},
};

}  // namespace

const std::vector<TMapFigureInfo>& MapFigures() {
    return kFigures;
}

const TMapFigureInfo& MapFigureInfo(TMapFigure figure) {
    return kFigures[static_cast<std::size_t>(figure)];
}

// Keeps kFigures' order and drops each LocoOnly figure when engine.Loco is zero, so a stationary
// engine gets five figures and a locomotive six.
std::vector<TMapFigure> MapFiguresFor(const INDATA& engine) {
    std::vector<TMapFigure> figures;
    for (const TMapFigureInfo& info : kFigures)
        if (!info.LocoOnly || engine.Loco != 0)
            figures.push_back(info.Figure);
    return figures;
}

// Concatenates the pieces' points in piece order; the gaps between pieces are not marked in the
// result.
QList<QPointF> TMapCurve::Drawn() const {
    QList<QPointF> drawn;
    for (const QLineSeries* piece : Pieces) drawn.append(piece->points());
    return drawn;
}

TMapChart BuildMapChart(TMapFigure figure, const TSweepPlan& plan, const std::vector<TPointResult>& points,
                        TUnitSystem units) {
    const TMapFigureInfo& info = MapFigureInfo(figure);
    TMapChart map;
    map.Figure = figure;
    // The title is HTML so that the figure and MapTitle sit on two centred lines, and MapTitle is
    // escaped so characters such as '<' are not read as markup.
    map.Chart = new QChart;
    map.Chart->setTitle(QStringLiteral("<div align=\"center\">%1<br>%2</div>")
                            .arg(QString::fromLatin1(info.TitleIn(units)), MapTitle(plan).toHtmlEscaped()));
    const std::vector<QPen> pens = CutoffPens(plan.CutoffPercent);
    std::vector<TMapLegend::TEntry> entries;
    bool unsettled = false;
    // figures and speeds are handed to every AddCurve call and then set both axes' ranges, so the
    // axes span all the curves.
    TSpan figures, speeds;
    const std::size_t cutoffs = plan.CutoffPercent.size();
    for (std::size_t c = 0; c < cutoffs; ++c) {
        // The cut-off as typed, every digit: two curves never share a name.
        const QString name =
            QStringLiteral("%1 %").arg(QString::fromStdString(FormatSlot(plan.CutoffPercent[c])));
        TMapCurve curve = AddCurve(*map.Chart, name, pens[c], plan.Engine, points, c, cutoffs, info.Field,
                                   units, figures, speeds);
        curve.CutoffPercent = plan.CutoffPercent[c];
        // A cut-off with no drawn point still keeps its place in Curves, so Curves[c] matches
        // CutoffPercent[c], but it gets no legend entry.
        if (!curve.Points.empty())
            entries.push_back({name, pens[c]});
        unsettled = unsettled || curve.Unsettled != nullptr;
        map.Curves.push_back(std::move(curve));
    }
    // The unsettled note is added once, after all the cut-off entries, when any curve has hollow
    // markers.
    if (unsettled)
        entries.push_back(UnsettledEntry());
    AddAxes(*map.Chart, Axis(SpeedAxisTitle(plan.Engine, units), speeds.Low, speeds.High),
            Axis(QString::fromLatin1(info.AxisIn(units)), figures.Low, figures.High));
    map.Legend = new TMapLegend(*map.Chart, std::move(entries));
    return map;
}

QLineSeries* AddSteamSupplyCurve(TMapChart& map, const TEnvelopePlan& plan,
                                 const std::vector<TEnvelopeRow>& rows, TUnitSystem units) {
    // map.Legend is dereferenced, so map must come from BuildMapChart.
    map.Supply = AddSupplyCurve(*map.Chart, *map.Legend, map.Figure, plan, rows, units);
    return map.Supply;
}

// Builds the text line by line: speed and cut-off first, then either the fault's message or "not
// calculated", returning at once, or the figures, the pass count and each warning.
QString PointSummary(const TSweepPlan& plan, const TPointResult& point, TUnitSystem units) {
    const QString unit = QString::fromStdString(SpeedUnit(plan.Engine, units));
    QString text =
        QStringLiteral("%1 %2, cut-off %3 %")
            .arg(Number(SpeedIn(plan.Engine, point.Speed, units)), unit, Number(point.CutoffPercent));
    if (point.Status == TPointStatus::Fault)
        return text + QStringLiteral("\nfault: ") + ToQt(point.Message);
    if (point.Status == TPointStatus::Cancelled)
        return text + QStringLiteral("\nnot calculated");
    // The figures follow MapFiguresFor, so tractive effort appears only for locomotives, and each
    // label is the axis title with its unit in the chosen system.
    for (const TMapFigure figure : MapFiguresFor(plan.Engine)) {
        const TMapFigureInfo& info = MapFigureInfo(figure);
        text +=
            QStringLiteral("\n%1: %2")
                .arg(QString::fromLatin1(info.AxisIn(units)), Number(PointFigure(point, info.Field, units)));
    }
    text += QStringLiteral("\npasses: %1").arg(point.Passes);
    for (const std::string& warning : point.Warnings) text += QStringLiteral("\nwarning: ") + ToQt(warning);
    return text;
}
