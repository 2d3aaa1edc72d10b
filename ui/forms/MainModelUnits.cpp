// The engine definition form's units and engine kind on its plain model: the slots shown in
// imperial or metric, and the slots a locomotive or a stationary engine takes.
#include <functional>

#include "base/Errors.h"
#include "display/NumberFormat.h"
#include "library/EngineFields.h"
#include "ui/forms/MainModel.h"
#include "ui/forms/MainModelText.h"

void TMainFormModel::ApplyLocoRules(std::int32_t loco) {
    // The display rules know a locomotive (1) and a stationary engine (0) only; any
    // other value leaves the enabling and the speed unit as they were. The slots of the
    // other kind's fields show 0 and take no input.
    if (loco != 0 && loco != 1)
        return;
    for (std::size_t i = 0; i < kEngineFieldCount; ++i) {
        const TEngineKinds kinds = EngineFields()[i].UsedBy;
        if (kinds == TEngineKinds::Both)
            continue;
        DataSlots[i].Enabled = UsedByEngine(kinds, loco);
        if (!DataSlots[i].Enabled)
            DataSlots[i].Text = "0";
    }
    LblSpeed = loco == 1 ? std::string(UnitText("mph", TQuantity::LocoSpeed, m_units)) : "rpm";
}

std::string TMainFormModel::SlotCaption(TDataSlot s) const {
    return EngineFieldFormCaption(EngineFields()[static_cast<std::size_t>(s)], m_units);
}

bool TMainFormModel::SpeedIsLoco() const {
    return LblSpeed == "mph" || LblSpeed == "km/h";
}

void TMainFormModel::SetUnits(TUnitSystem units) {
    if (units == m_units)
        return;
    const char sep = m_slots.DecimalSeparator;
    // A box that holds a number shows it in the new units; any other text is left for the
    // user to put right, and is read as typed in the new units.
    const auto convert = [&](TEditBox& box, TQuantity quantity,
                             const std::function<std::string(double)>& show) {
        if (!Converts(quantity))
            return;
        double imperial = 0;
        try {
            imperial = ReadInUnits(TakeText(box.Text), quantity, m_units, sep);
        } catch (const ConversionError&) {
            return;
        }
        box.Text = show(imperial);
    };
    // Only fields that convert change, and they have no form offset.
    for (std::size_t i = 0; i < kEngineFieldCount; ++i) {
        const TEngineField& field = EngineFields()[i];
        if (!field.IsInteger())
            convert(DataSlots[i], field.Quantity,
                    [&](double stored) { return SlotText(field, stored, units); });
    }
    if (SpeedIsLoco())
        convert(EdSpeed, TQuantity::LocoSpeed, [&](double mph) {
            return WithSeparator(RecordValueText(mph, TQuantity::LocoSpeed, units), sep);
        });
    m_units = units;
    if (SpeedIsLoco())
        LblSpeed = std::string(UnitText("mph", TQuantity::LocoSpeed, m_units));
}

void TMainFormModel::EdLocoChange() {
    // A text on its way to a number ("", "-") changes nothing and is not an error yet.
    std::int32_t loco = 0;
    try {
        loco = StrToInt(TakeText(Slot(TDataSlot::EdLoco).Text));
    } catch (const ConversionError&) {
        return;
    }
    ApplyLocoRules(loco);
}
