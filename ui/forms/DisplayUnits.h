// The PERFORMANCE window's figures in the units chosen: the display slots hold the texts
// of the calculation (imperial) and the figures behind them; what is shown in metric is
// worked from those figures, so that a switch of units redraws without calculating.
#pragma once

#include <string>

#include "base/Units.h"
#include "display/DisplaySlots.h"

// What the figure of a slot measures: the speed is a locomotive's only when its unit is
// mph; a slot without a unit (a ratio, a text) is None.
TQuantity SlotQuantity(const TDisplaySlots& slots, TSlot slot);

// The slot's text in `units`: the text as it is in imperial, for a slot that does not
// convert, or for one that holds no figure (an empty or cleared slot); else the figure
// times the factor, with the display's 3 digits. The speed's unit reads "km/h" in metric.
std::string ShownSlotText(const TDisplaySlots& slots, TSlot slot, TUnitSystem units);

// The caption of a figure's row in `units`, `imperial` the window's own: "Steam
// Consumption  (kg/h)" for "Steam Consumption  (lb/hr)"; the caption itself for a row
// without one in the other units.
std::string FigureCaption(const std::string& imperial, TUnitSystem units);

// The steam chest's gauge pressure, in the units' gauge pressure, that the indicator card's
// top line stands for; not a number when the slots show no calculated figures.
double CardChestPressure(const TDisplaySlots& slots, TUnitSystem units);
