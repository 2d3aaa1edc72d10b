// The chart of an optimisation's progress: the best feasible objective found against the
// evaluations, a point per candidate once one is feasible.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class QChart;
class QLineSeries;
class QValueAxis;

class TBestObjectiveChart {
  public:
    // The chart is its shower's (the QChartView that takes it) to delete; the series and
    // the axes are the chart's.
    TBestObjectiveChart();

    QChart* Chart() const { return m_chart; }
    QLineSeries* Series() const { return m_series; }

    // The x axis from 0 to `most` evaluations, its ticks on whole numbers.
    void SetEvaluationAxis(int most);
    // The value axis' title: the objective and its unit.
    void SetObjectiveTitle(const QString& title);
    // The points drawn now, replacing those before; the value axis spans them.
    void Draw(const QList<QPointF>& points);
    // One more point after those drawn; the value axis grows to take it in.
    void Append(int evaluations, double best);
    void Clear();

  private:
    // The value axis over the points' range with a margin, around `last` when flat.
    void FitValues(double last);

    QChart* m_chart = nullptr;
    QLineSeries* m_series = nullptr;
    QValueAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    double m_lowest = 0, m_highest = 0;  // of the points drawn
};
