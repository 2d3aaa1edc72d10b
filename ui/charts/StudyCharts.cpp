// The charts of a parameter study: QtCharts line series over value axes, and the offscreen
// drawing of the command line.
#include "ui/charts/StudyCharts.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <memory>

#include "base/Units.h"
#include "calc/ResultFields.h"
#include "display/NumberFormat.h"
#include "sweep/SweepCsv.h"
#include "ui/charts/DrawingApplication.h"
#include "ui/charts/MapCharts.h"
#include "ui/charts/QtText.h"

namespace {

QString PointLabel(const TStudyPlan& plan, double speed, double cutoff, TUnitSystem units) {
    return QStringLiteral("%1 %2, %3 %")
        .arg(ToQt(FormatDisplay(ShownValue(speed, SpeedQuantity(plan.Engine), units))),
             ToQt(SpeedUnit(plan.Engine, units)), ToQt(FormatDisplay(cutoff)));
}

QString FieldLabel(const TStudyPlan& plan, TUnitSystem units) {
    QString label = ToQt(plan.Field->Caption);
    const std::string unit = EngineFieldUnit(*plan.Field, units);
    if (!unit.empty())
        label += QStringLiteral(" (") + ToQt(unit) + QStringLiteral(")");
    return label;
}

}  // namespace

const std::vector<TStudyFigure>& StudyFigures() {
    static const std::vector<TStudyFigure> figures = {
        {"Ihp", "IHP", "Indicated power (hp)", "Indicated power", "Indicated power (kW)"},
        {"SteamRate", "Steam rate", "Steam rate (lb/IHP-hour)", "Steam rate", "Steam rate (kg/kWh)"},
        {"Effy", "Efficiency", "Indicated efficiency (%)", "Efficiency", "Indicated efficiency (%)"},
        {"Mep", "MEP", "Average MEP (psi)", "MEP", "Average MEP (bar)"}};
    return figures;
}

QString StudyTitle(const TStudyPlan& plan, const TStudyFigure& figure, TUnitSystem units) {
    return QStringLiteral("%1 against %2 — %3")
        .arg(ToQt(figure.TitleIn(units)), FieldLabel(plan, units), ToQt(RecordName(plan.Engine)));
}

QChart* BuildStudyChart(const TStudyPlan& plan, const std::vector<TPointResult>& points,
                        const TStudyFigure& figure, TUnitSystem units) {
    auto* chart = new QChart;
    chart->setTitle(
        QStringLiteral("%1 against %2<br>%3")
            .arg(ToQt(figure.TitleIn(units)), FieldLabel(plan, units), ToQt(RecordName(plan.Engine))));
    // The field's values and the figures in the units shown.
    std::vector<TStudyCurve> curves = StudyCurves(plan, points, figure.Key);
    const TQuantity figureQuantity = FindResultField(figure.Key)->Quantity;
    for (TStudyCurve& curve : curves) {
        for (double& value : curve.Values) value = ShownValue(value, plan.Field->Quantity, units);
        for (double& value : curve.Figures) value = FromImperial(value, figureQuantity, units);
    }
    const std::vector<double> cutoffs(plan.CutoffPercent);
    const std::vector<QPen> pens = CutoffPens(cutoffs);
    double low = 0, high = 1;
    double first = ShownValue(plan.Values.front(), plan.Field->Quantity, units), last = first;
    bool any = false;
    for (const double stored : plan.Values) {
        const double value = ShownValue(stored, plan.Field->Quantity, units);
        first = std::min(first, value);
        last = std::max(last, value);
    }
    for (std::size_t j = 0; j < curves.size(); ++j) {
        auto* series = new QLineSeries;
        series->setName(PointLabel(plan, curves[j].Speed, curves[j].CutoffPercent, units));
        QPen pen = pens[j % plan.CutoffPercent.size()];
        // Speeds apart by the pen's width, cut-offs by its colour.
        pen.setWidthF(1.5 + static_cast<double>(j / plan.CutoffPercent.size()));
        series->setPen(pen);
        series->setPointsVisible(true);
        for (std::size_t k = 0; k < curves[j].Values.size(); ++k) {
            series->append(curves[j].Values[k], curves[j].Figures[k]);
            const double y = curves[j].Figures[k];
            low = any ? std::min(low, y) : y;
            high = any ? std::max(high, y) : y;
            any = true;
        }
        chart->addSeries(series);
    }
    auto* x = new QValueAxis;
    x->setTitleText(FieldLabel(plan, units));
    x->setRange(first, last > first ? last : first + 1);
    x->setLabelFormat(QStringLiteral("%g"));  // 1.375 in, not 1.38
    auto* y = new QValueAxis;
    y->setTitleText(ToQt(figure.AxisIn(units)));
    y->setRange(any ? low : 0, any && high > low ? high : low + 1);
    y->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

void PlotStudy(const TStudyPlan& plan, const std::vector<TPointResult>& points,
               const std::filesystem::path& file, TUnitSystem units) {
    const TDrawingApplication app;
    const TStudyFigure& ihp = StudyFigures()[0];
    const std::unique_ptr<QChart> top(BuildStudyChart(plan, points, ihp, units));
    const std::unique_ptr<QChart> bottom(BuildStudyChart(plan, points, StudyFigures()[1], units));
    SaveCharts({top.get(), bottom.get()}, file, StudyTitle(plan, ihp, units));
}
