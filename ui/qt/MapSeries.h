// The points behind the map window's curves: which point the mouse is at on a series,
// the series a curve is drawn with, and the label of a point's card.
#pragma once

#include <QLineSeries>
#include <QScatterSeries>
#include <QString>
#include <QXYSeries>
#include <cmath>
#include <cstddef>
#include <vector>

#include "present/Notices.h"
#include "sweep/Sweep.h"
#include "ui/charts/MapCharts.h"
#include "ui/qt/QtServices.h"

// The point of `indices` nearest in speed (as the points hold it) to where the mouse is on
// a series.
inline std::size_t Nearest(const std::vector<TPointResult>& points, const std::vector<std::size_t>& indices,
                           double speed) {
    std::size_t best = indices.front();
    for (const std::size_t i : indices)
        if (std::fabs(points[i].Speed - speed) < std::fabs(points[best].Speed - speed))
            best = i;
    return best;
}

inline QString CardLabel(const TSweepPlan& plan, const TPointResult& point, TUnitSystem units) {
    return ToQt(PlaceText(plan.Engine, point.Speed, point.CutoffPercent, units));
}

// The series a curve is drawn with, whose points tell their figures and cards: its pieces,
// and the hollow markers over them.
inline std::vector<QXYSeries*> CurveSeries(const TMapCurve& curve) {
    std::vector<QXYSeries*> series(curve.Pieces.begin(), curve.Pieces.end());
    if (curve.Unsettled != nullptr)
        series.push_back(curve.Unsettled);
    return series;
}
