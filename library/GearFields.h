// The valve gear's fields as one table, like the engine record's (library/EngineFields.h):
// where each lies in TGearRecord, its published key ("gear_radius_rod_in", in metric
// "gear_radius_rod_mm"), its caption and unit, the kinds of gear that use it and the check
// an engine's gear must pass before it is stored or calculated. The storage, `show`, the
// gear's window and a study's varying all read the fields from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Units.h"
#include "library/GearRecord.h"

// The kinds of gear that read a field.
enum class TGearUsers { AllLinks, Walschaerts, Stephenson };

// True when a gear of `kind` reads a field used by `users`; a harmonic gear reads none.
bool UsedByGear(TGearUsers users, TGearKind kind);

// How a field is checked: every rule fails for a value that is not a number.
enum class TGearCheck {
    Finite,       // any number: a position on the drawing, an angle
    Positive,     // > 0: a length
    ZeroOrOne,    // 0 or 1: a choice
};

struct TGearField {
    double TGearRecord::*Real = nullptr;
    std::int32_t TGearRecord::*Integer = nullptr;  // InsideAdmission
    const char* Key = "";       // "gear_radius_rod_in"
    const char* Caption = "";   // "Radius rod"
    const char* Unit = "";      // "in", "deg", or empty
    TQuantity Quantity = TQuantity::None;
    TGearUsers UsedBy = TGearUsers::AllLinks;
    TGearCheck Check = TGearCheck::Finite;

    bool IsInteger() const { return Integer != nullptr; }
};

inline constexpr std::size_t kGearFieldCount = 21;

// Every number field of a gear, in the order of its form: the kind ("gear_kind") is no
// number and not among them.
std::span<const TGearField, kGearFieldCount> GearFields();

// The published key of the gear's kind and its values.
inline constexpr std::string_view kGearKindKey = "gear_kind";
// "harmonic", "walschaerts", "stephenson_open", "stephenson_crossed".
std::string_view GearKindName(TGearKind kind);
// The kind of a name, or none; the kind's number ("1") is taken too.
std::optional<TGearKind> GearKindFromName(std::string_view name);

// The field of a key in either unit system ("gear_radius_rod_mm" is metric), or null.
const TGearField* FindGearFieldInUnits(std::string_view key, TUnitSystem& system);
std::string GearFieldKey(const TGearField& field, TUnitSystem system);
std::string GearFieldUnit(const TGearField& field, TUnitSystem system);
// "Radius rod  (mm)", as the gear's form labels its box.
std::string GearFieldFormCaption(const TGearField& field, TUnitSystem system);

double GearFieldValue(const TGearRecord& gear, const TGearField& field);
// Stores the value; an integer field takes only 0 or 1 (ConversionError otherwise).
void SetGearField(TGearRecord& gear, const TGearField& field, double value);

// One failed check of a gear, the field named by its key, the message as the engine form's:
// "Radius rod (in) must be greater than 0".
struct TGearProblem {
    std::string Field;
    std::string Message;
};
// The first field, in form order, of those the gear's kind reads, that fails its check, or null.
const TGearField* FindFailingGearField(const TGearRecord& gear);
// What the field's check asks, in `units`: "Radius rod (mm) must be greater than 0".
std::string GearCheckMessage(const TGearField& field, TUnitSystem units = TUnitSystem::Imperial);
// The same with the message. The first field, in form order, of those the gear's kind reads, that fails its check.
// Whether the mechanism can be assembled is the calculation's check (calc/LinkMotion.h).
std::optional<TGearProblem> FindGearProblem(const TGearRecord& gear, TUnitSystem units = TUnitSystem::Imperial);
