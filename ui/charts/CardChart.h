// Indicator cards drawn over one another, the valve events marked.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "base/Units.h"
#include "sweep/Sweep.h"

class QChart;

// One indicator card to draw; several overlay one another.
struct TCardTrace {
    QString Label;  // in the legend, e.g. "45 mph, 25 %"
    std::shared_ptr<const TPointCard> Card;
};

// Indicator cards: pressure in psig (bar g in metric) against the stroke in percent from
// the front dead centre, the back of the piston mirrored, both sides of a card in one
// colour; the valve events marked and labelled.
std::unique_ptr<QChart> BuildCardChart(const std::vector<TCardTrace>& cards,
                                       TUnitSystem units = TUnitSystem::Imperial);
