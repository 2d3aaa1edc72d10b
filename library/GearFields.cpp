// The table of the valve gear's fields and the access to a field through it.
#include "library/GearFields.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/Errors.h"

namespace {

using enum TGearUsers;
using enum TGearCheck;
using R = TGearRecord;
constexpr TQuantity kLength = TQuantity::Length;

// clang-format off
constexpr std::array<TGearField, kGearFieldCount> kFields = {{
    {.Integer = &R::InsideAdmission, .Key = "gear_inside_admission", .Caption = "Inside admission (1) or outside (0)",
     .Check = ZeroOrOne},
    {.Real = &R::ReturnCrankIn, .Key = "gear_return_crank_in", .Caption = "Return crank throw", .Unit = "in",
     .Quantity = kLength, .UsedBy = Walschaerts, .Check = Positive},
    {.Real = &R::ReturnCrankAngleDeg, .Key = "gear_return_crank_angle_deg", .Caption = "Return crank angle to the crank",
     .Unit = "deg", .UsedBy = Walschaerts},
    {.Real = &R::EccentricThrowIn, .Key = "gear_eccentric_throw_in", .Caption = "Eccentric throw", .Unit = "in",
     .Quantity = kLength, .UsedBy = Stephenson, .Check = Positive},
    {.Real = &R::EccentricAdvanceDeg, .Key = "gear_eccentric_advance_deg", .Caption = "Eccentrics' angle of advance",
     .Unit = "deg", .UsedBy = Stephenson},
    {.Real = &R::EccentricRodIn, .Key = "gear_eccentric_rod_in", .Caption = "Eccentric rod", .Unit = "in",
     .Quantity = kLength, .Check = Positive},
    {.Real = &R::LinkRadiusIn, .Key = "gear_link_radius_in", .Caption = "Link radius", .Unit = "in",
     .Quantity = kLength, .Check = Positive},
    {.Real = &R::LinkLengthIn, .Key = "gear_link_length_in", .Caption = "Link length", .Unit = "in",
     .Quantity = kLength, .Check = Positive},
    {.Real = &R::TrunnionXIn, .Key = "gear_trunnion_x_in", .Caption = "Link trunnion, x", .Unit = "in",
     .Quantity = kLength, .UsedBy = Walschaerts},
    {.Real = &R::TrunnionYIn, .Key = "gear_trunnion_y_in", .Caption = "Link trunnion, y", .Unit = "in",
     .Quantity = kLength, .UsedBy = Walschaerts},
    {.Real = &R::TailPinIn, .Key = "gear_tail_pin_in", .Caption = "Tail pin below the trunnion", .Unit = "in",
     .Quantity = kLength, .UsedBy = Walschaerts, .Check = Positive},
    {.Real = &R::RadiusRodIn, .Key = "gear_radius_rod_in", .Caption = "Radius rod", .Unit = "in",
     .Quantity = kLength, .UsedBy = Walschaerts, .Check = Positive},
    {.Real = &R::LeverShortIn, .Key = "gear_lever_short_in", .Caption = "Combination lever, short arm", .Unit = "in",
     .Quantity = kLength, .UsedBy = Walschaerts, .Check = Positive},
    {.Real = &R::LeverLongIn, .Key = "gear_lever_long_in", .Caption = "Combination lever, long arm", .Unit = "in",
     .Quantity = kLength, .UsedBy = Walschaerts, .Check = Positive},
    {.Real = &R::UnionLinkIn, .Key = "gear_union_link_in", .Caption = "Union link", .Unit = "in",
     .Quantity = kLength, .UsedBy = Walschaerts, .Check = Positive},
    {.Real = &R::CrossheadArmIn, .Key = "gear_crosshead_arm_in", .Caption = "Crosshead arm below the line of stroke",
     .Unit = "in", .Quantity = kLength, .UsedBy = Walschaerts},
    {.Real = &R::ValveLineIn, .Key = "gear_valve_line_in", .Caption = "Valve spindle above the line of stroke",
     .Unit = "in", .Quantity = kLength},
    {.Real = &R::LiftingArmIn, .Key = "gear_lifting_arm_in", .Caption = "Lifting arm", .Unit = "in",
     .Quantity = kLength, .UsedBy = Stephenson, .Check = Positive},
    {.Real = &R::LiftingArmXIn, .Key = "gear_lifting_arm_x_in", .Caption = "Reversing shaft, x", .Unit = "in",
     .Quantity = kLength, .UsedBy = Stephenson},
    {.Real = &R::LiftingArmYIn, .Key = "gear_lifting_arm_y_in", .Caption = "Reversing shaft, y", .Unit = "in",
     .Quantity = kLength, .UsedBy = Stephenson},
    {.Real = &R::LiftingLinkIn, .Key = "gear_lifting_link_in", .Caption = "Lifting link", .Unit = "in",
     .Quantity = kLength, .UsedBy = Stephenson, .Check = Positive},
}};
// clang-format on

constexpr std::array<std::pair<TGearKind, std::string_view>, 4> kKindNames = {{
    {TGearKind::Harmonic, "harmonic"},
    {TGearKind::Walschaerts, "walschaerts"},
    {TGearKind::StephensonOpen, "stephenson_open"},
    {TGearKind::StephensonCrossed, "stephenson_crossed"},
}};

bool Passes(TGearCheck check, double value) {
    switch (check) {
        case Positive:
            return value > 0;
        case ZeroOrOne:
            return value == 0 || value == 1;
        case Finite:
            break;
    }
    return std::isfinite(value);
}

std::string CheckText(TGearCheck check) {
    switch (check) {
        case Positive:
            return "must be greater than 0";
        case ZeroOrOne:
            return "must be 0 or 1";
        case Finite:
            break;
    }
    return "must be a number";
}

}  // namespace

bool UsedByGear(TGearUsers users, TGearKind kind) {
    switch (users) {
        case Walschaerts:
            return kind == TGearKind::Walschaerts;
        case Stephenson:
            return kind == TGearKind::StephensonOpen || kind == TGearKind::StephensonCrossed;
        case AllLinks:
            break;
    }
    return kind != TGearKind::Harmonic;
}

std::span<const TGearField, kGearFieldCount> GearFields() {
    return kFields;
}

std::string_view GearKindName(TGearKind kind) {
    for (const auto& [each, name] : kKindNames)
        if (each == kind)
            return name;
    return "harmonic";
}

std::optional<TGearKind> GearKindFromName(std::string_view name) {
    for (const auto& [each, text] : kKindNames)
        if (name == text || name == std::to_string(static_cast<int>(each)))
            return each;
    return std::nullopt;
}

std::string GearFieldKey(const TGearField& field, TUnitSystem system) {
    return UnitName(field.Key, field.Quantity, system);
}

const TGearField* FindGearFieldInUnits(std::string_view key, TUnitSystem& system) {
    for (const TUnitSystem each : {TUnitSystem::Imperial, TUnitSystem::Metric})
        for (const TGearField& field : kFields)
            if (key == GearFieldKey(field, each)) {
                system = each;
                return &field;
            }
    return nullptr;
}

std::string GearFieldUnit(const TGearField& field, TUnitSystem system) {
    return std::string(UnitText(field.Unit, field.Quantity, system));
}

std::string GearFieldFormCaption(const TGearField& field, TUnitSystem system) {
    const std::string unit = GearFieldUnit(field, system);
    return unit.empty() ? std::string(field.Caption) : std::string(field.Caption) + "  (" + unit + ")";
}

double GearFieldValue(const TGearRecord& gear, const TGearField& field) {
    return field.IsInteger() ? gear.*field.Integer : gear.*field.Real;
}

void SetGearField(TGearRecord& gear, const TGearField& field, double value) {
    if (!field.IsInteger()) {
        gear.*field.Real = value;
        return;
    }
    if (value != 0 && value != 1)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        throw ConversionError("'" + std::string(text) + "' is not 0 or 1 for " + field.Key);
    }
    gear.*field.Integer = static_cast<std::int32_t>(value);
}

const TGearField* FindFailingGearField(const TGearRecord& gear) {
    if (!IsLinkMotion(gear))
        return nullptr;
    for (const TGearField& field : kFields)
        if (UsedByGear(field.UsedBy, gear.Kind) && !Passes(field.Check, GearFieldValue(gear, field)))
            return &field;
    return nullptr;
}

std::string GearCheckMessage(const TGearField& field, TUnitSystem units) {
    const std::string unit = GearFieldUnit(field, units);
    const std::string name = unit.empty() ? std::string(field.Caption) : std::string(field.Caption) + " (" + unit + ")";
    return name + " " + CheckText(field.Check);
}

std::optional<TGearProblem> FindGearProblem(const TGearRecord& gear, TUnitSystem units) {
    if (const TGearField* field = FindFailingGearField(gear))
        return TGearProblem{field->Key, GearCheckMessage(*field, units)};
    return std::nullopt;
}
