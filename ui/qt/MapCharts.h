// The charts of a performance map, built in one place for the window and the command
// line: one chart per figure against speed with a curve per cut-off, and indicator cards.
#pragma once

#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

#include "sweep/Sweep.h"

class QChart;
class QLineSeries;
class QScatterSeries;

// The figures a map is drawn for, in the order of the window's tabs.
enum class TMapFigure { Ihp, SteamRate, Efficiency, Mep, TractiveEffort, BlastPipe };

struct TMapFigureInfo {
    TMapFigure Figure;
    const char* Key;    // of ResultFields() or DerivedFields()
    const char* Title;  // the chart's title
    const char* Axis;   // the value axis' title, with its unit
    bool LocoOnly;      // no figure for a stationary engine
};

// Every figure, in the order of TMapFigure.
const std::vector<TMapFigureInfo>& MapFigures();
// The figures drawn for this engine: tractive effort for locomotives only.
std::vector<TMapFigure> MapFiguresFor(const INDATA& engine);
const TMapFigureInfo& MapFigureInfo(TMapFigure figure);

// One curve of a map chart: the points of one cut-off that did not fault, with the
// index in the results of each point of the curve.
struct TMapCurve {
    QLineSeries* Series = nullptr;
    double CutoffPercent = 0;
    std::vector<std::size_t> Points;
};

struct TMapChart {
    QChart* Chart = nullptr;               // the caller's: deleted by it, or by the QChartView shown in
    std::vector<TMapCurve> Curves;         // one per cut-off of the plan
    QScatterSeries* Faults = nullptr;      // a cross at the foot of the chart per faulted point
    std::vector<std::size_t> FaultPoints;  // index in the results of each cross
};

// A chart of one figure against speed, one curve per cut-off with a legend, axis titles
// with units. The chart belongs to the caller.
TMapChart BuildMapChart(TMapFigure figure, const TSweepPlan& plan, const std::vector<TPointResult>& points);

// One indicator card to draw; several overlay one another.
struct TCardTrace {
    QString Label;  // in the legend, e.g. "45 mph, 25 %"
    std::shared_ptr<const TPointCard> Card;
};

// Indicator cards: pressure in psig against the stroke in percent from the front dead
// centre, the back of the piston mirrored, both sides of a card in one colour; the
// valve events marked and labelled.
std::unique_ptr<QChart> BuildCardChart(const std::vector<TCardTrace>& cards);

// The figure of a point in the words of a tooltip: speed, cut-off and the map's figures
// with the warnings about them, or the fault's message.
QString PointSummary(const TSweepPlan& plan, const TPointResult& point);

// Draws charts one below the other into a PNG or SVG file, by the file's extension. A
// chart shown in a view is drawn at its size there; one that is not is laid out at
// `width` x `height`. Throws std::runtime_error naming the file when it cannot be written
// or its extension is neither ".png" nor ".svg".
void SaveCharts(const std::vector<QChart*>& charts, const std::filesystem::path& file, int width = 800,
                int height = 500);

// The IHP and steam-rate charts of a map, one below the other, into a PNG or SVG file,
// for a program without windows: a QApplication is made for the drawing when there is
// none, on the offscreen platform unless QT_QPA_PLATFORM names another. Throws as
// SaveCharts does.
void PlotMap(const TSweepPlan& plan, const std::vector<TPointResult>& points,
             const std::filesystem::path& file);
