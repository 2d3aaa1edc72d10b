// The charts of a parameter study: QtCharts line series over value axes, and the offscreen
// drawing of the command line.
#include "present/PlanTexts.h"
#include "ui/charts/StudyCharts.h"

#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <memory>

#include "base/Units.h"
#include "display/NumberFormat.h"
#include "present/Figures.h"
#include "present/Notices.h"
#include "present/ShownPoint.h"
#include "ui/charts/DrawingApplication.h"
#include "ui/charts/MapCharts.h"
#include "ui/charts/QtText.h"

namespace {

QString PointLabel(const TStudyPlan& plan, double speed, double cutoff, TUnitSystem units) {
    return ToQt(PlaceText(plan.Engine, speed, cutoff, units));
}

// The unit in brackets is left out when the field has none.
QString FieldLabel(const TStudyPlan& plan, TUnitSystem units) {
    QString label = ToQt(StudyFieldCaption(plan));
    const std::string unit = StudyFieldUnit(plan, units);
    if (!unit.empty())
        label += QStringLiteral(" (") + ToQt(unit) + QStringLiteral(")");
    return label;
}

}  // namespace

// The list is built once, on first use. Index 0 (IHP) and index 1 (steam rate) are the two that
// PlotStudy draws.
const std::vector<TStudyFigure>& StudyFigures() {
    static const std::vector<TStudyFigure> figures = {
        {TFigure::Ihp, "IHP", "Indicated power (hp)", "Indicated power", "Indicated power (kW)"},
        {TFigure::SteamRate, "Steam rate", "Steam rate (lb/IHP-hour)", "Steam rate", "Steam rate (kg/kWh)"},
        {TFigure::Effy, "Efficiency", "Indicated efficiency (%)", "Efficiency", "Indicated efficiency (%)"},
        {TFigure::Mep, "MEP", "Average MEP (psi)", "MEP", "Average MEP (bar)"}};
    return figures;
}

// This title is plain text, unlike the chart's HTML title, so nothing is escaped.
QString StudyTitle(const TStudyPlan& plan, const TStudyFigure& figure, TUnitSystem units) {
    return QStringLiteral("%1 against %2 — %3")
        .arg(ToQt(figure.TitleIn(units)), FieldLabel(plan, units),
             EngineConditions(plan.Engine, plan.TcoverC, plan.Cb));
}

QChart* BuildStudyChart(const TStudyPlan& plan, const std::vector<TPointResult>& points,
                        const TStudyFigure& figure, TUnitSystem units) {
    auto* chart = new QChart;
    // The title is HTML on two centred lines, so the texts made from the plan are escaped.
    chart->setTitle(QStringLiteral("<div align=\"center\">%1 against %2<br>%3</div>")
                        .arg(ToQt(figure.TitleIn(units)), FieldLabel(plan, units).toHtmlEscaped(),
                             EngineConditions(plan.Engine, plan.TcoverC, plan.Cb).toHtmlEscaped()));
    // The field's values and the figures in the units shown.
    std::vector<TStudyCurve> curves = StudyCurves(plan, points, figure.Field);
    const TQuantity figureQuantity = ResultField(figure.Field).Quantity;
    // The curves are converted in place: the field's values by the field's quantity, the figures
    // by the figure's quantity.
    for (TStudyCurve& curve : curves) {
        for (double& value : curve.Values) value = ShownValue(value, plan.FieldQuantity(), units);
        for (double& value : curve.Figures) value = FromImperial(value, figureQuantity, units);
    }
    // Cut-offs apart by colour, as on a map, and speeds by line style.
    const std::vector<QPen> colours = CutoffPens(plan.CutoffPercent);
    const std::vector<Qt::PenStyle> styles = LineStyles(plan.Speeds);
    const std::size_t cutoffs = plan.CutoffPercent.size();
    double low = 0, high = 1;
    // The x range comes from all of the plan's values, not only those with results. Values must
    // not be empty, since front() seeds the range.
    double first = ShownValue(plan.Values.front(), plan.FieldQuantity(), units), last = first;
    bool any = false;
    for (const double stored : plan.Values) {
        const double value = ShownValue(stored, plan.FieldQuantity(), units);
        first = std::min(first, value);
        last = std::max(last, value);
    }
    std::vector<std::pair<QColor, QList<QPointF>>> unsettled;
    std::vector<bool> speedDrawn(plan.Speeds.size(), false), cutoffDrawn(cutoffs, false);
    for (std::size_t j = 0; j < curves.size(); ++j) {
        auto* series = new QLineSeries;
        series->setName(PointLabel(plan, curves[j].Speed, curves[j].CutoffPercent, units));
        // Curve j is read as cut-off j % cutoffs and speed j / cutoffs, so the curves must come
        // speed by speed with every cut-off inside each. With 3 cut-offs, curve 4 is speed 1,
        // cut-off 1.
        const QColor colour = colours[j % cutoffs].color();
        series->setPen(StyledPen(colour, styles[j / cutoffs]));
        series->setPointsVisible(true);
        QList<QPointF> marks;
        for (std::size_t k = 0; k < curves[j].Values.size(); ++k) {
            const QPointF at(curves[j].Values[k], curves[j].Figures[k]);
            series->append(at);
            if (Unsettled(points[curves[j].Points[k]]))
                marks.append(at);
            // The first point replaces the 0..1 seeds, so the y range spans only the drawn points.
            low = any ? std::min(low, at.y()) : at.y();
            high = any ? std::max(high, at.y()) : at.y();
            any = true;
        }
        // A speed or cut-off is flagged as drawn only when one of its curves has a point. An empty
        // series is still added but gets no legend entry.
        if (series->count() > 0) {
            speedDrawn[j / cutoffs] = true;
            cutoffDrawn[j % cutoffs] = true;
        }
        chart->addSeries(series);
        unsettled.emplace_back(colour, marks);
    }
    auto* x = new QValueAxis;
    x->setTitleText(FieldLabel(plan, units));
    // Equal values would give an empty range, so all values of 5 give an axis of 5..6.
    x->setRange(first, last > first ? last : first + 1);
    x->setLabelFormat(QStringLiteral("%g"));  // 1.375 in, not 1.38
    auto* y = new QValueAxis;
    y->setTitleText(ToQt(figure.AxisIn(units)));
    // No points give 0..1, and a flat curve at v gives v..v+1, which applyNiceNumbers then rounds
    // out.
    y->setRange(any ? low : 0, any && high > low ? high : low + 1);
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Each series needs both axes attached, and this can only happen after the axes have been
    // added to the chart.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    // Over every curve, the hollow markers of the points that had not settled.
    bool noted = false;
    // The call comes before ||, so every curve's marks are added even after one call has returned
    // true.
    for (const auto& [colour, marks] : unsettled) noted = AddUnsettledMarks(*chart, colour, marks) || noted;

    // The legend as a map's: the colour of each cut-off, the line of each speed.
    std::vector<TMapLegend::TEntry> entries;
    // The legend lists the drawn cut-offs by colour, then a "Speed" entry, then the drawn speeds
    // by line sample, and the unsettled marker only when some marks were added.
    for (const std::size_t c : FirstOfEachDrawn(plan.CutoffPercent, cutoffDrawn))
        entries.push_back({QStringLiteral("%1 %").arg(ToQt(FormatSlot(plan.CutoffPercent[c]))),
                           StyledPen(colours[c].color(), Qt::SolidLine)});
    entries.push_back({QStringLiteral("Speed"), QPen(), false, true});
    for (const std::size_t s : FirstOfEachDrawn(plan.Speeds, speedDrawn))
        entries.push_back({ToQt(SpeedText(plan.Engine, plan.Speeds[s], units)), StyleSample(styles[s])});
    if (noted)
        entries.push_back(UnsettledEntry());
    // The legend is made on the chart, and the pointer is not kept here.
    new TMapLegend(*chart, std::move(entries));
    return chart;
}

void PlotStudy(const TStudyPlan& plan, const std::vector<TPointResult>& points,
               const std::filesystem::path& file, TUnitSystem units) {
    // The drawing application is held for the whole drawing. Both charts are freed when PlotStudy
    // returns or when SaveCharts throws.
    const TDrawingApplication app;
    const TStudyFigure& ihp = StudyFigures()[0];
    const std::unique_ptr<QChart> top(BuildStudyChart(plan, points, ihp, units));
    const std::unique_ptr<QChart> bottom(BuildStudyChart(plan, points, StudyFigures()[1], units));
    SaveCharts({top.get(), bottom.get()}, file, StudyTitle(plan, ihp, units));
}
