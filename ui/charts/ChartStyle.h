// The style of a performance map's charts: their titles, the curves' pens and line
// styles, and the hollow markers of points whose cylinders had not settled.
#pragma once

#include <QColor>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QString>
#include <cstddef>
#include <vector>

#include "sweep/Sweep.h"
#include "ui/charts/MapLegend.h"

class QChart;
class QScatterSeries;

// The title of a map's charts and exported drawings: the engine, the cover temperature and
// the blast coefficient as entered, e.g. "LMS Black Five 4-6-0 — cover 180 °C, blast
// coefficient 0.9". Numbers in charts use '.', as their axes do, in every locale.
QString MapTitle(const TSweepPlan& plan);
// The engine and the conditions as MapTitle names them, for any chart of the engine.
QString EngineConditions(const INDATA& engine, double tcoverC, double cb);

// The pens of a map's curves, one per cut-off of the plan in plan order: colours sampled
// evenly along a perceptual ramp (dark violet to yellow-green) in order of cut-off, so the
// smallest cut-off is darkest whatever the order typed, and equal cut-offs share a pen.
// Beyond 8 cut-offs neighbouring colours come close, and neighbours differ in dash too.
std::vector<QPen> CutoffPens(const std::vector<double>& cutoffPercent);

// Points whose calculation carries the warning that the cylinders had not settled
// (ConvergenceWarning) are marked with a hollow marker over the curve, so that they are
// not read as steady figures; the legend's note says so.
bool Unsettled(const TPointResult& point);
// The hollow markers in `colour` at `at`, added to `chart` with its axes, if any; null
// when `at` is empty.
QScatterSeries* AddUnsettledMarks(QChart& chart, const QColor& colour, const QList<QPointF>& at);
// The legend's note about the hollow markers: "not settled (see the warnings)".
TMapLegend::TEntry UnsettledEntry();

// The colour of each of `count` engines: well apart, dark enough to read on white; at
// most kMaxPlottedEngines (present/PlotEntries.h) differ.
std::vector<QColor> EngineColours(std::size_t count);
// The line style of each value (the cut-offs of a comparison, the speeds of a study), in
// the order given; equal values share one; at most kMaxPlottedCutoffs differ.
std::vector<Qt::PenStyle> LineStyles(const std::vector<double>& values);
// A curve's pen of that colour and style, 2 px wide.
QPen StyledPen(const QColor& colour, Qt::PenStyle style);
// The legend's sample of a line style that stands for no one curve, in dark grey.
QPen StyleSample(Qt::PenStyle style);
// The index of the first of each value that has a curve (`drawn`), in the order given: the
// legend's entries of a list of cut-offs or speeds, each once.
std::vector<std::size_t> FirstOfEachDrawn(const std::vector<double>& values, const std::vector<bool>& drawn);
