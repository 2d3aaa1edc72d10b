// The chart of a valve gear's port openings: the four openings (each side's to steam and
// to exhaust) against the crank angle from the front dead centre.
#pragma once

#include "base/Units.h"
#include "calc/ValveEvents.h"

class QChart;

// The openings of `figures` in `units`, with a legend below; the chart is the caller's.
QChart* BuildPortOpeningChart(const TValveGearFigures& figures, TUnitSystem units);
