// The port openings of a valve gear as QtCharts lines over value axes.
#include "ui/charts/EventsCharts.h"

#include <QChart>
#include <QColor>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <string>

#include "ui/charts/ChartParts.h"
#include "ui/charts/QtText.h"

namespace {

struct TOpeningCurve {
    const char* Name;
    double TPortOpenings::*Opening;
    QColor Colour;
    Qt::PenStyle Style;
};

// Steam in reds, exhaust in blues; the front side drawn solid and dark, the back dashed
// and light, so that the legend's colours alone tell the four apart.
const TOpeningCurve kCurves[] = {
    {"Front, to steam", &TPortOpenings::FrontSteam, QColor(190, 0, 0), Qt::SolidLine},
    {"Front, to exhaust", &TPortOpenings::FrontExhaust, QColor(0, 0, 190), Qt::SolidLine},
    {"Back, to steam", &TPortOpenings::BackSteam, QColor(240, 130, 0), Qt::DashLine},
    {"Back, to exhaust", &TPortOpenings::BackExhaust, QColor(0, 150, 220), Qt::DashLine},
};

}  // namespace

QChart* BuildPortOpeningChart(const TValveGearFigures& f, TUnitSystem units) {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Port openings"));
    chart->setLocalizeNumbers(true);
    double highest = 0;
    for (const TOpeningCurve& curve : kCurves) {
        auto* series = new QLineSeries;
        series->setName(QString::fromLatin1(curve.Name));
        QPen pen(curve.Colour);
        pen.setWidth(2);
        pen.setStyle(curve.Style);
        series->setPen(pen);
        for (const TPortOpenings& at : f.Openings) {
            const double opening = FromImperial(at.*curve.Opening, TQuantity::Length, units);
            series->append(at.CrankDeg, opening);
            highest = std::max(highest, opening);
        }
        chart->addSeries(series);
    }
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Crank angle from the front dead centre (deg)"));
    x->setRange(0, 360);
    x->setTickCount(9);  // every 45 deg
    x->setLabelFormat(QStringLiteral("%.0f"));
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("Port opening (%1)")
                        .arg(ToQt(std::string(UnitText("in", TQuantity::Length, units)))));
    y->setRange(0, highest > 0 ? highest * 1.1 : 1);
    y->applyNiceNumbers();
    AddAxes(*chart, x, y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}
