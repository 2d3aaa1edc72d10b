// A comparison of engines: the maps of several engines over the same speeds and
// cut-offs, one plan per engine that differ in the engine only.
#pragma once

#include <QString>
#include <vector>

#include "base/Units.h"
#include "sweep/Envelope.h"
#include "sweep/Sweep.h"
#include "ui/charts/MapChart.h"

class QChart;
class QLineSeries;

// "A vs B vs C — cover 150 °C, blast coefficient 0.9"; the charts put the engines and
// the conditions on lines of their own.
QString CompareTitle(const std::vector<TSweepPlan>& plans);

struct TCompareChart {
    TMapFigure Figure = TMapFigure::Ihp;
    QChart* Chart = nullptr;                     // the caller's, as TMapChart's
    std::vector<std::vector<TMapCurve>> Curves;  // [engine][cut-off]
    TMapLegend* Legend = nullptr;
    QLineSeries* Supply = nullptr;  // the form's engine's boiler-limited curve, when drawn
};

// A chart of one figure against speed for every engine: each engine's curves in its own
// colour, one line style per cut-off, a legend by engine and by cut-off (those that have
// a curve), titled with the figure and CompareTitle. `maps[i]` are the points of `plans[i]`.
TCompareChart BuildCompareChart(TMapFigure figure, const std::vector<TSweepPlan>& plans,
                                const std::vector<std::vector<TPointResult>>& maps,
                                TUnitSystem units = TUnitSystem::Imperial);
// The boiler-limited curve of `plan` over a comparison chart, as over a map's chart.
QLineSeries* AddSteamSupplyCurve(TCompareChart& compare, const TEnvelopePlan& plan,
                                 const std::vector<TEnvelopeRow>& rows,
                                 TUnitSystem units = TUnitSystem::Imperial);
