// The best objective of an optimisation against its evaluations, as a QtCharts line.
#include "ui/charts/OptimiseCharts.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// The tick step of an axis of evaluations from 0 to `most`: 1, 2 or 5 times a power of ten,
// the smallest that gives at most 10 steps, so that every tick is a whole number.
double EvaluationStep(int most) {
    // Multiples of ten are tried in rising order until one fits, which always happens for a finite
    // `most`. For example, 37 fails 10 and 20 at scale 1 and stops at 50, giving a step of 5. 10
    // gives a step of 1, and 11 gives 2.
    for (double scale = 1;; scale *= 10)
        for (const double multiple : {1.0, 2.0, 5.0})
            if (most <= 10 * multiple * scale)
                return multiple * scale;
}

}  // namespace

// The tick interval is set by SetEvaluationAxis. Until that is called, the dynamic ticks run with
// the axis' default interval.
TBestObjectiveChart::TBestObjectiveChart() {
    m_chart = new QChart;
    m_chart->setTitle(QStringLiteral("Best objective found"));
    m_chart->legend()->hide();
    m_series = new QLineSeries(m_chart);
    m_chart->addSeries(m_series);
    m_axisX = new QValueAxis(m_chart);
    m_axisX->setTitleText(QStringLiteral("Evaluations"));
    m_axisX->setLabelFormat(QStringLiteral("%d"));
    // Dynamic ticks anchored at 0 make the axis honour setTickInterval, so ticks fall on multiples
    // of the step rather than on an even split of the range.
    m_axisX->setTickType(QValueAxis::TicksDynamic);
    m_axisX->setTickAnchor(0);
    m_axisY = new QValueAxis(m_chart);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    // The series and both axes must already be added to the chart before they can be attached to
    // each other.
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);
}

void TBestObjectiveChart::SetEvaluationAxis(int most) {
    // The value is raised to at least 1 so that the range is never 0 to 0 and the step search gets
    // a positive bound.
    most = std::max(most, 1);
    m_axisX->setTickInterval(EvaluationStep(most));
    m_axisX->setRange(0, most);
}

void TBestObjectiveChart::SetObjectiveTitle(const QString& title) {
    m_axisY->setTitleText(title);
}

void TBestObjectiveChart::Draw(const QList<QPointF>& points) {
    m_series->replace(points);
    // With no points, the value axis keeps its previous range and the extremes keep their old
    // values.
    if (points.empty())
        return;
    m_lowest = points.front().y();
    m_highest = m_lowest;
    for (const QPointF& at : points) {
        m_lowest = std::min(m_lowest, at.y());
        m_highest = std::max(m_highest, at.y());
    }
    FitValues(points.back().y());
}

void TBestObjectiveChart::Append(int evaluations, double best) {
    // The first point of an empty series resets the extremes, so the range of a series cleared
    // earlier does not widen the axis.
    if (m_series->count() == 0) {
        m_lowest = best;
        m_highest = best;
    }
    m_lowest = std::min(m_lowest, best);
    m_highest = std::max(m_highest, best);
    m_series->append(evaluations, best);
    FitValues(best);
}

void TBestObjectiveChart::Clear() {
    m_series->clear();
}

void TBestObjectiveChart::FitValues(double last) {
    // With values from 2 to 12, the margin is 1 and the axis spans 1 to 13 before nice numbers
    // round it. A flat series at 250 gets 2.5 on each side. A flat series at 0 gets 1e-3, so the
    // range is never empty.
    const double margin =
        m_highest > m_lowest ? (m_highest - m_lowest) / 10 : std::max(1e-3, std::fabs(last) / 100);
    m_axisY->setRange(m_lowest - margin, m_highest + margin);
    m_axisY->applyNiceNumbers();
}
