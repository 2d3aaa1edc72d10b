// The engine definition form's boxes on its plain model: a value typed in the units shown read
// as the record stores it, a stored value shown in its slot, and the slots read into a record.
#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Errors.h"
#include "display/NumberFormat.h"
#include "library/EngineFields.h"
#include "ui/forms/MainModel.h"
#include "ui/forms/MainModelText.h"

static_assert(static_cast<std::size_t>(kDataSlotCount) == kEngineFieldCount);

namespace {

// A slot shows a field less what the record adds to what was entered (m's 0.0001), and
// stores it with that added. A field without an offset is passed as it is: -0 stays -0.
double ShownValue(const TEngineField& field, double stored) {
    return field.FormOffset != 0 ? stored - field.FormOffset : stored;
}

double StoredValue(const TEngineField& field, double entered) {
    return field.FormOffset != 0 ? entered + field.FormOffset : entered;
}

}  // namespace

std::string TakeText(const std::string& text) {
    return text.substr(0, std::min(text.size(), kMaxBoxText));
}

std::string WithSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

double ReadInUnits(const std::string& text, TQuantity quantity, TUnitSystem units, char separator) {
    if (units == TUnitSystem::Imperial || !Converts(quantity))
        return StrToFloat(text, separator);
    const double value = ToImperial(StrToLongDouble(text, separator), quantity, units);
    if (!std::isfinite(value))
        throw ConversionError("'" + text + "' is not a valid floating point value");
    return value;
}

std::string TMainFormModel::SlotText(const TEngineField& field, double stored, TUnitSystem units) const {
    const char sep = m_slots.DecimalSeparator;
    if (units == TUnitSystem::Imperial || !Converts(field.Quantity))
        return FormatSlot(ShownValue(field, stored), sep);
    return WithSeparator(RecordValueText(stored, field.Quantity, units), sep);
}

int TMainFormModel::ReadDataSlots() {
    return ReadSlots(true, CurrentEngine, TakeText(EdName.Text));
}

int TMainFormModel::ReadEngineSlots() {
    return ReadSlots(false, CurrentEngine, TakeText(EdName.Text));
}

double TMainFormModel::RealOf(TEditBox& box) {
    try {
        return StrToFloat(TakeText(box.Text), m_slots.DecimalSeparator);
    } catch (const ConversionError&) {
        FocusBox = &box;
        throw;
    }
}

double TMainFormModel::FieldValueOf(TEditBox& box, const TEngineField& field) {
    try {
        return ReadInUnits(TakeText(box.Text), field.Quantity, m_units, m_slots.DecimalSeparator);
    } catch (const ConversionError&) {
        FocusBox = &box;
        throw;
    }
}

int TMainFormModel::IntegerOf(TEditBox& box) {
    try {
        return StrToInt(TakeText(box.Text));
    } catch (const ConversionError&) {
        FocusBox = &box;
        throw;
    }
}

TEditBox* TMainFormModel::BoxOfField(const std::string& field) {
    const std::pair<const char*, TEditBox*> operating[] = {
        {"Speed", &EdSpeed}, {"Cutoff", &EdCutoff}, {"Tcover", &Ed_Tcover}, {"Cb", &Ed_Cb}};
    for (const auto& [name, box] : operating) {
        if (field == name)
            return box;
    }
    for (std::size_t i = 0; i < kEngineFieldCount; ++i) {
        if (field == EngineFields()[i].RecordName)
            return &DataSlots[i];
    }
    return nullptr;
}

int TMainFormModel::ReadSlots(bool withOperatingInputs, INDATA& e, const std::string& name) {
    if (name.empty())
        return 1;
    // Field by field: a slot that does not convert leaves the fields before it assigned.
    // The cover temperature's box is read after the fields both kinds of engine use, the
    // blast coefficient's after the blast orifice's.
    SetRecordName(e, name);
    const TEngineField* blastOrifice = FindEngineField("db_in");
    bool coverRead = false;
    for (std::size_t i = 0; i < kEngineFieldCount; ++i) {
        const TEngineField& field = EngineFields()[i];
        if (field.UsedBy != TEngineKinds::Both && !coverRead) {
            if (withOperatingInputs)
                EnteredTcover = RealOf(Ed_Tcover);
            coverRead = true;
        }
        // Any non-zero Loco (the first field) is a locomotive. The other kind's fields keep
        // what the record held.
        if (!UsedByEngine(field.UsedBy, e.Loco))
            continue;
        if (field.IsInteger())
            e.*field.Integer = IntegerOf(DataSlots[i]);
        else
            SetRealField(e, field.Real, StoredValue(field, FieldValueOf(DataSlots[i], field)));
        if (&field == blastOrifice && withOperatingInputs)
            Cb = RealOf(Ed_Cb);
    }
    return 0;
}

void TMainFormModel::ClearDataSlots() {
    for (TEditBox& box : DataSlots) box.Text.clear();
}

void TMainFormModel::ZeroDataSlots() {
    for (TEditBox& box : DataSlots) box.Text = "0";
}
