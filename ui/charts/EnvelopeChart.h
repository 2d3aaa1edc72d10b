// The charts of the boiler-limited curve: IHP and the cut-off found against speed.
#pragma once

#include <vector>

#include "base/Units.h"
#include "sweep/Envelope.h"

class QChart;

// The boiler-limited curve's charts: IHP, then the cut-off found, against speed, one point
// per speed that has a cut-off, titled with the supply and MapTitle; the chart belongs to
// the caller.
QChart* BuildEnvelopeChart(bool cutoff, const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                           TUnitSystem units = TUnitSystem::Imperial);
