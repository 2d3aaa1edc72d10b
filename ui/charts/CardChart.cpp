// Indicator cards: pressure against the stroke, both sides of the piston over one axis,
// the valve events marked.
#include "ui/charts/CardChart.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Units.h"
#include "ui/charts/ChartParts.h"

namespace {

double Psig(const TPointCard& card, double pressureRatio) {
    return pressureRatio * card.po * kPsiPerMpa - kAtmospherePsi;
}

// The pressure ratio at piston position x on one stroke of a side: rows `first` to
// `last` of that side's revolution, along which the piston moves one way.
double RatioAt(const std::array<double, kDegRows>& xi, const std::array<double, kDegRows>& pr, int first,
               int last, double x) {
    const int step = first < last ? 1 : -1;
    for (int i = first; i != last; i += step) {
        const double x0 = xi[i], x1 = xi[i + step];
        if ((x0 <= x && x <= x1) || (x1 <= x && x <= x0)) {
            const double t = x1 == x0 ? 0 : (x - x0) / (x1 - x0);
            return pr[i] + t * (pr[i + step] - pr[i]);
        }
    }
    // Outside the stroke (an event beyond a dead centre): the nearer end.
    return std::fabs(x - xi[first]) < std::fabs(x - xi[last]) ? pr[first] : pr[last];
}

struct TEventKind {
    const char* Label;
    QScatterSeries::MarkerShape Shape;
    bool OutwardStroke;  // cut-off and release fall on the stroke away from the dead centre
};

constexpr TEventKind kEvents[] = {{"admission", QScatterSeries::MarkerShapeCircle, false},
                                  {"cut-off", QScatterSeries::MarkerShapeRectangle, true},
                                  {"release", QScatterSeries::MarkerShapeTriangle, true},
                                  {"compression", QScatterSeries::MarkerShapeStar, false}};

}  // namespace

std::unique_ptr<QChart> BuildCardChart(const std::vector<TCardTrace>& cards, TUnitSystem units) {
    const auto pressure = [units](const TPointCard& card, double ratio) {
        return FromImperial(Psig(card, ratio), TQuantity::GaugePressure, units);
    };
    auto chart = std::make_unique<QChart>();
    chart->setTitle(QStringLiteral("Indicator card"));
    double low = std::numeric_limits<double>::infinity(), high = -low;

    // The valve events of the first card are labelled on its front; the back's and further
    // cards' are marked alike.
    const auto eventSeries = [](const TEventKind& kind, bool labelled) {
        auto* series = new QScatterSeries;
        series->setName(QString::fromLatin1(kind.Label));
        series->setMarkerShape(kind.Shape);
        series->setMarkerSize(8);
        series->setPointLabelsFormat(QString::fromLatin1(kind.Label));
        series->setPointLabelsVisible(labelled);
        series->setPointLabelsClipping(false);  // an event at a dead centre keeps its whole label
        return series;
    };
    std::vector<QScatterSeries*> events;
    std::vector<TMapLegend::TEntry> entries;
    for (const TCardTrace& trace : cards) {
        const TPointCard& card = *trace.Card;
        auto* front = new QLineSeries;
        auto* back = new QLineSeries;
        front->setName(trace.Label);
        // The back of the piston mirrored, so both share one axis from the front dead centre.
        for (int i = 0; i < kDegRows; ++i) {
            const double pf = pressure(card, card.FrontPr[i]), pb = pressure(card, card.BackPr[i]);
            front->append(card.FrontXi[i] * 100, pf);
            back->append((1 - card.BackXi[i]) * 100, pb);
            low = std::min({low, pf, pb});
            high = std::max({high, pf, pb});
        }
        chart->addSeries(front);
        chart->addSeries(back);
        back->setColor(front->color());
        chart->legend()->markers(back).front()->setVisible(false);
        entries.push_back({trace.Label, QPen(front->color(), 2)});

        const bool first = events.empty();
        for (const TEventKind& kind : kEvents) events.push_back(eventSeries(kind, first));
        QScatterSeries** marks = &events[events.size() - std::size(kEvents)];
        const double frontEvents[] = {card.XadmF, card.XcutF, card.XrelF, card.XcomF};
        const double backEvents[] = {card.XadmB, card.XcutB, card.XrelB, card.XcomB};
        for (std::size_t e = 0; e < std::size(kEvents); ++e) {
            const int from = kEvents[e].OutwardStroke ? 0 : 180;
            const int to = kEvents[e].OutwardStroke ? 180 : 360;
            marks[e]->setColor(front->color());  // the shape tells the event, the colour the card
            marks[e]->append(frontEvents[e] * 100,
                             pressure(card, RatioAt(card.FrontXi, card.FrontPr, from, to, frontEvents[e])));
            marks[e]->append((1 - backEvents[e]) * 100,
                             pressure(card, RatioAt(card.BackXi, card.BackPr, from, to, backEvents[e])));
        }
    }
    for (QScatterSeries* series : events) {
        chart->addSeries(series);
        chart->legend()->markers(series).front()->setVisible(false);  // the labels say it
        // The front's event is labelled, the back's has the same marker: two labels of one
        // event close together on the mirrored stroke would run together.
        if (series->pointLabelsVisible())
            series->setPointConfiguration(1, QXYSeries::PointConfiguration::LabelVisibility, false);
    }
    AddAxes(*chart, Axis(QStringLiteral("Stroke (%)"), 0, 100),
            Axis(QStringLiteral("Pressure (%1)")
                     .arg(QString::fromLatin1(UnitText("psig", TQuantity::GaugePressure, units).data())),
                 low, high));
    // Below the card, every label whole however narrow the view.
    new TMapLegend(*chart, std::move(entries), QString(), TMapLegend::TPlace::Bottom);
    return chart;
}
