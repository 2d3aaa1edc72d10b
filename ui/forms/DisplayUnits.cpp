// The PERFORMANCE window's figures and captions in metric units.
#include "ui/forms/DisplayUnits.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "display/NumberFormat.h"

namespace {

// A row with an empty caption, like the LbStmV row, gives its slot a quantity without taking part
// in FigureCaption.
struct TFigureRow {
    TSlot Slot;
    TQuantity Quantity;
    // The caption's imperial wording and its metric one.
    std::string_view Imperial, Metric;
};

constexpr TFigureRow kFigureRows[] = {
    {TSlot::R_Stcons, TQuantity::SteamFlow, "Steam Consumption  (lb/hr)", "Steam Consumption  (kg/h)"},
    {TSlot::LbStmV, TQuantity::SteamFlow, "", ""},
    {TSlot::R_Ihp, TQuantity::Power, "Indicated Horsepower  ", "Indicated Power  (kW)"},
    {TSlot::R_Bpress, TQuantity::SmallGaugePressure, "Blastpipe  Pressure (psig)",
     "Blastpipe  Pressure (kPa g)"},
    {TSlot::R_Mep, TQuantity::Pressure, "Average MEP              (psi)  ",
     "Average MEP              (bar)  "},
    {TSlot::R_Teff, TQuantity::Force, "Indicated Tractive Effort (lb)", "Indicated Tractive Effort (kN)"},
};

}  // namespace

TQuantity SlotQuantity(const TDisplaySlots& slots, TSlot slot) {
    // The edit box and its label both go by the label's text. Only "mph" converts; any other unit
    // text gives None, so the speed is shown as typed.
    if (slot == TSlot::EdSpeed || slot == TSlot::LblSpeed)
        return slots.Text(TSlot::LblSpeed) == "mph" ? TQuantity::LocoSpeed : TQuantity::None;
    // Slots not listed in kFigureRows measure nothing that converts.
    for (const TFigureRow& row : kFigureRows)
        if (row.Slot == slot)
            return row.Quantity;
    return TQuantity::None;
}

std::string ShownSlotText(const TDisplaySlots& slots, TSlot slot, TUnitSystem units) {
    const TQuantity quantity = SlotQuantity(slots, slot);
    if (units == TUnitSystem::Imperial || !Converts(quantity))
        return slots.Text(slot);
    // The label holds a unit, not a figure, so only its unit text is converted.
    if (slot == TSlot::LblSpeed)
        return std::string(UnitText(slots.Text(slot), quantity, units));
    const double figure = slots.Figure(slot);
    if (std::isnan(figure))
        return slots.Text(slot);
    return FormatDisplay(FromImperial(figure, quantity, units), slots.DecimalSeparator);
}

std::string FigureCaption(const std::string& imperial, TUnitSystem units) {
    if (units == TUnitSystem::Imperial)
        return imperial;
    // The match is on the exact caption, spacing included. Rows with empty captions are skipped,
    // so an empty caption never picks a row.
    for (const TFigureRow& row : kFigureRows)
        if (!row.Imperial.empty() && row.Imperial == imperial)
            return std::string(row.Metric);
    return imperial;
}

double CardChestPressure(const TDisplaySlots& slots, TUnitSystem units) {
    const double chestMpa = slots.Pressure.ChestMpa;
    // A missing steam consumption figure is taken to mean no calculation is shown. The chest
    // pressure in MPa becomes absolute psi, and one atmosphere is taken off to give gauge
    // pressure.
    if (std::isnan(slots.Figure(TSlot::R_Stcons)) || chestMpa <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    return FromImperial(chestMpa * kPsiPerMpa - kAtmospherePsi, TQuantity::GaugePressure, units);
}
