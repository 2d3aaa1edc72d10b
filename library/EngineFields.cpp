// The table of the engine record's number fields and the access to a field through it.
#include "library/EngineFields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "base/Errors.h"
#include "base/Units.h"

namespace {

using enum TEngineKinds;
using enum TCheckRule;

// Each check guards a case that is calculated as if it meant something, or runs for
// seconds before it faults. Port width, port perimeter, discharge coefficient, clearance
// and stroke of 0 or less end in an arithmetic fault.
//
// The superheat formulas give the chest steam's specific volume and enthalpy within 1 % of
// IAPWS-IF97 up to about 430 deg C at chest pressures from 10 to 400 psig; above it the
// volume falls away (0.207 m3/kg at 800 deg C and 215 psig, against 0.31).
constexpr double kHighestSteamTemperatureC = 430;
// clang-format off
constexpr std::array<TEngineField, kEngineFieldCount> kFields = {{
    {.Integer = &INDATA::Loco, .Key = "loco", .RecordName = "Loco",
     .Caption = "Loco (1) or stationary (0)", .FormCaption = "Loco (1) or stationary (0)"},
    {.Real = &INDATA::Lap, .Key = "lap_in", .RecordName = "Lap",
     .Caption = "Steam lap", .Unit = "in", .Quantity = TQuantity::Length, .FormCaption = "Steam lap  (in)"},
    // A lead below minus the lap turns the valve's travel negative: the admission comes out
    // as large as with a positive travel.
    {.Real = &INDATA::lead, .Key = "lead_in", .RecordName = "lead",
     .Caption = "Lead", .Unit = "in", .Quantity = TQuantity::Length, .FormCaption = "Lead  (in)",
     .Check = {.Rule = GreaterThanMinusOther, .Other = "lap_in",
               .Message = "Lead ({unit}) must be greater than minus the steam lap"}},
    {.Real = &INDATA::Lex, .Key = "lex_in", .RecordName = "Lex",
     .Caption = "Exhaust lap", .Unit = "in", .Quantity = TQuantity::Length, .FormCaption = "Exhaust lap  (in)"},
    {.Real = &INDATA::pw, .Key = "pw_in", .RecordName = "pw",
     .Caption = "Port width", .Unit = "in", .Quantity = TQuantity::Length, .FormCaption = "Port width  (in)",
     .Check = {.Rule = GreaterThan, .Limit = 0, .Message = "Port width ({unit}) must be greater than 0"}},
    {.Real = &INDATA::perim, .Key = "perim_in", .RecordName = "perim",
     .Caption = "Effective perimeter of ports", .Unit = "in", .Quantity = TQuantity::Length, .FormCaption = "Effective. perim. of ports (in)",
     .Check = {.Rule = GreaterThan, .Limit = 0,
               .Message = "Effective perim. of ports ({unit}) must be greater than 0"}},
    {.Real = &INDATA::Cd, .Key = "cd", .RecordName = "Cd",
     .Caption = "Discharge coefficient", .FormCaption = "Discharge coefficient",
     .Check = {.Rule = GreaterThan, .Limit = 0, .Message = "Discharge coefficient must be greater than 0"}},
    {.Real = &INDATA::xicv, .Key = "xicv", .RecordName = "xicv",
     .Caption = "Clearance vol. / swept vol.", .FormCaption = "Clearance.vol. / swept vol",
     .Check = {.Rule = GreaterThan, .Limit = 0, .Message = "Clearance vol. / swept vol. must be greater than 0"}},
    // An index of 1 or less has no sonic flow; the flow terms then take any value.
    {.Real = &INDATA::n, .Key = "n", .RecordName = "n",
     .Caption = "Expansion index", .FormCaption = "Expansion index",
     .Check = {.Rule = GreaterThan, .Limit = 1, .Message = "Expansion index must be greater than 1"}},
    // m is stored with 0.0001 added to what the form shows, so an entered 1 passes.
    {.Real = &INDATA::m, .Key = "m", .RecordName = "m",
     .Caption = "Compression index, as stored", .FormCaption = "Compression index", .FormOffset = 0.0001,
     .Check = {.Rule = GreaterThan, .Limit = 1, .Message = "Compression index must be 1 or more"}},
    // At 0.5 or less the connecting rod cannot reach the crank at mid-stroke.
    {.Real = &INDATA::c_s, .Key = "c_s", .RecordName = "c_s",
     .Caption = "Con. rod / stroke", .FormCaption = "Con.rod / stroke",
     .Check = {.Rule = GreaterThan, .Limit = 0.5, .Message = "Con.rod / stroke must be greater than 0.5"}},
    // A locomotive exhausts into the atmosphere.
    {.Real = &INDATA::po, .Key = "po_psig", .RecordName = "po",
     .Caption = "Steam chest pressure", .Unit = "psig", .Quantity = TQuantity::GaugePressure, .FormCaption = "Steam chest pressure (psig)",
     .Check = {.Rule = GreaterThan, .Limit = 0, .AppliesTo = Locomotive,
               .Message = "Steam chest pressure ({unit}) must be greater than 0"}},
    {.Real = &INDATA::suptemp, .Key = "suptemp_degc", .RecordName = "suptemp",
     .Caption = "Steam temperature", .Unit = "deg C", .Quantity = TQuantity::Temperature, .FormCaption = "Steam temperature  (deg.C)",
     .Check = {.Rule = AtMost, .Limit = kHighestSteamTemperatureC,
               .Message = "Steam temperature (deg.C) must be at most {limit}"}},
    {.Real = &INDATA::Dp, .Key = "dp_in", .RecordName = "Dp",
     .Caption = "Piston dia.", .Unit = "in", .Quantity = TQuantity::Length, .FormCaption = "Piston dia.  (in)",
     .Check = {.Rule = GreaterThan, .Limit = 0, .Message = "Piston dia. ({unit}) must be greater than 0"}},
    {.Real = &INDATA::stroke, .Key = "stroke_in", .RecordName = "stroke",
     .Caption = "Stroke", .Unit = "in", .Quantity = TQuantity::Length, .FormCaption = "Stroke  (in)",
     .Check = {.Rule = GreaterThan, .Limit = 0, .Message = "Stroke ({unit}) must be greater than 0"}},
    {.Integer = &INDATA::Nc, .Key = "nc", .RecordName = "Nc",
     .Caption = "No. of cylinders", .FormCaption = "No. of cylinders",
     .Check = {.Rule = AtLeast, .Limit = 1, .Message = "No. of cylinders must be 1 or more"}},
    {.Real = &INDATA::Db, .Key = "db_in", .RecordName = "Db",
     .Caption = "Blast orifice dia. (loco)", .Unit = "in", .Quantity = TQuantity::Length, .FormCaption = " Blast orifice dia.  (in)",
     .UsedBy = Locomotive,
     .Check = {.Rule = GreaterThan, .Limit = 0, .AppliesTo = Locomotive,
               .Message = "Blast orifice dia. ({unit}) must be greater than 0"}},
    {.Real = &INDATA::wdia, .Key = "wdia_in", .RecordName = "wdia",
     .Caption = "Wheel dia. (loco)", .Unit = "in", .Quantity = TQuantity::Length, .FormCaption = " Wheel dia.  (in)",
     .UsedBy = Locomotive,
     .Check = {.Rule = GreaterThan, .Limit = 0, .AppliesTo = Locomotive,
               .Message = "Wheel dia. ({unit}) must be greater than 0"}},
    // A stationary engine exhausts into pex, which must lie between vacuum (-14.7 psig, the
    // atmosphere's negative) and the chest.
    {.Real = &INDATA::pex, .Key = "pex_psig", .RecordName = "pex",
     .Caption = "Exhaust pressure (stationary)", .Unit = "psig", .Quantity = TQuantity::GaugePressure, .FormCaption = " Exhaust pressure (psig)",
     .UsedBy = Stationary,
     .Check = {.Rule = AboveLimitBelowOther, .Limit = -kAtmospherePsi, .Other = "po_psig", .AppliesTo = Stationary,
               .Message = "Exhaust pressure ({unit}) must be greater than {limit} and less than the steam chest "
                          "pressure"}},
}};
// clang-format on

// Every field is a real or an integer, never both.
constexpr bool OneMemberEach() {
    for (const TEngineField& field : kFields)
        if ((field.Real == nullptr) == (field.Integer == nullptr))
            return false;
    return true;
}
static_assert(OneMemberEach());

}  // namespace

bool UsedByEngine(TEngineKinds kinds, std::int32_t loco) {
    switch (kinds) {
        case TEngineKinds::Locomotive:
            return loco != 0;
        case TEngineKinds::Stationary:
            return loco == 0;
        case TEngineKinds::Both:
            break;
    }
    return true;
}

std::span<const TEngineField, kEngineFieldCount> EngineFields() {
    return kFields;
}

const TEngineField* FindEngineField(std::string_view key) {
    for (const TEngineField& field : kFields)
        if (key == field.Key)
            return &field;
    return nullptr;
}

std::string EngineFieldKey(const TEngineField& field, TUnitSystem system) {
    return UnitName(field.Key, field.Quantity, system);
}

const TEngineField* FindEngineFieldInUnits(std::string_view key, TUnitSystem& system) {
    for (const TUnitSystem each : {TUnitSystem::Imperial, TUnitSystem::Metric})
        for (const TEngineField& field : kFields)
            if (key == EngineFieldKey(field, each)) {
                system = each;
                return &field;
            }
    return nullptr;
}

std::string EngineFieldUnit(const TEngineField& field, TUnitSystem system) {
    return std::string(UnitText(field.Unit, field.Quantity, system));
}

std::string EngineFieldFormCaption(const TEngineField& field, TUnitSystem system) {
    std::string caption = field.FormCaption;
    if (!Converts(field.Quantity))
        return caption;
    const std::string shown = "(" + std::string(field.Unit) + ")";
    if (const std::size_t at = caption.rfind(shown); at != std::string::npos)
        caption.replace(at, shown.size(), "(" + EngineFieldUnit(field, system) + ")");
    return caption;
}

std::string CheckMessage(const TEngineField& field, TUnitSystem system) {
    std::string message = field.Check.Message;
    // The limit as the user would type it: up to 6 significant digits.
    char limit[32];
    std::snprintf(limit, sizeof limit, "%.6g", FromImperial(field.Check.Limit, field.Quantity, system));
    for (const auto& [mark, text] :
         {std::pair<std::string_view, std::string>{"{unit}", EngineFieldUnit(field, system)},
          std::pair<std::string_view, std::string>{"{limit}", limit}}) {
        if (const std::size_t at = message.find(mark); at != std::string::npos)
            message.replace(at, mark.size(), text);
    }
    return message;
}

double RealField(const INDATA& engine, double INDATA::*member) {
    double value;
    std::memcpy(&value, &(engine.*member), sizeof value);
    return value;
}

void SetRealField(INDATA& engine, double INDATA::*member, double value) {
    std::memcpy(&(engine.*member), &value, sizeof value);
}

double EngineFieldValue(const INDATA& engine, const TEngineField& field) {
    return field.IsInteger() ? engine.*field.Integer : RealField(engine, field.Real);
}

void SetEngineField(INDATA& engine, const TEngineField& field, double value) {
    if (!field.IsInteger()) {
        SetRealField(engine, field.Real, value);
        return;
    }
    // The range test is written so that a value that is not a number fails it.
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    if (!(value >= kLowest && value <= kHighest) || std::trunc(value) != value) {
        char text[64];
        const auto result = std::to_chars(text, text + sizeof text, value);
        throw ConversionError("'" + std::string(text, result.ptr) + "' is not a valid integer value for " +
                              field.Key);
    }
    engine.*field.Integer = static_cast<std::int32_t>(value);
}
