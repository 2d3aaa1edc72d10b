// The valve gear window's pictures: the mechanism drawn at one crank angle, and the valve's
// displacement against the crank angle beside the harmonic law of the same lap and lead.
#pragma once

#include <QPointF>
#include <QRectF>
#include <span>

#include "base/Units.h"
#include "calc/LinkMotion.h"

class QChart;
class QPainter;

// Every member of the gear at `pose`, on `area` at one scale for the drawing's extent from
// `lowest` to `highest` (inches, y upwards), so that the picture keeps still as the crank
// turns: the crank, connecting rod and line of stroke, then the gear's rods and links.
void DrawGearPose(QPainter& painter, const QRectF& area, const TGearRecord& gear, const TGearPose& pose,
                  TGearPoint lowest, TGearPoint highest);

// The displacement of the gear's valve and of the harmonic law's (crank degrees, the
// displacement in `units`), with the lap of both as a level line; the chart is the caller's.
QChart* BuildValveTravelChart(std::span<const QPointF> gear, std::span<const QPointF> harmonic, double lap,
                              TUnitSystem units);
