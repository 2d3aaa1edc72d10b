// The charts of a performance map, built in one place for the window and the command
// line: one chart per figure against speed with a curve per cut-off, comparisons of
// engines, the boiler-limited curve, indicator cards, and their export.
#pragma once

#include "ui/charts/CardChart.h"
#include "ui/charts/ChartExport.h"
#include "ui/charts/ChartStyle.h"
#include "ui/charts/CompareChart.h"
#include "ui/charts/EnvelopeChart.h"
#include "ui/charts/MapChart.h"
#include "ui/charts/MapLegend.h"
