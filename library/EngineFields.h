// The engine record's 19 number fields as one table, in the order of the record and of the
// engine definition form: where each lies in INDATA, its key in the library's CSV and JSON,
// its name in the input checks' messages, its captions, the kinds of engine that use it and
// the range the calculation accepts. The text files, the form, its window and the input
// checks all read their fields from here; a parameter study varies a field by its key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/Units.h"
#include "library/Record.h"

// The kinds of engine that read a field, or to which a check applies. A record is a
// locomotive for any Loco other than 0.
enum class TEngineKinds { Both, Locomotive, Stationary };

// True when an engine of that Loco reads a field used by `kinds`.
bool UsedByEngine(TEngineKinds kinds, std::int32_t loco);

// How a field's value is checked before a calculation. Every rule fails for a value that is
// not a number.
enum class TCheckRule {
    None,                   // not checked
    GreaterThan,            // value > Limit
    AtLeast,                // value >= Limit
    GreaterThanMinusOther,  // value > -(the field Other)
    AboveLimitBelowOther,   // Limit < value < (the field Other)
    AtMost,                 // value <= Limit
};

struct TFieldCheck {
    TCheckRule Rule = TCheckRule::None;
    // The message's "{unit}" becomes the field's unit and "{limit}" the limit, each in the
    // units shown (CheckMessage).
    double Limit = 0;
    // The key of the field a bound is taken from; the message then gives that bound in
    // brackets behind its text: "... minus the steam lap (-0.875)".
    const char* Other = nullptr;
    // The kinds of engine the check applies to; another kind passes it.
    TEngineKinds AppliesTo = TEngineKinds::Both;
    const char* Message = "";
};

struct TEngineField {
    // The member: a real, or an integer (Loco, Nc).
    double INDATA::*Real = nullptr;
    std::int32_t INDATA::*Integer = nullptr;
    // The CSV column and JSON key, with the unit where there is one: "lap_in".
    const char* Key = "";
    // The member's name as an input check names the field it refuses: "Lap".
    const char* RecordName = "";
    // For people (steamcard-cli show): "Steam lap" and its unit, "in" (may be empty).
    const char* Caption = "";
    const char* Unit = "";
    // What the value measures, which gives its metric key ("lap_mm"), unit and conversion.
    TQuantity Quantity = TQuantity::None;
    // The label on the engine definition form: "Steam lap  (in)".
    const char* FormCaption = "";
    TEngineKinds UsedBy = TEngineKinds::Both;
    // What the record stores beyond the value the form shows and reads (m: 0.0001); 0 for
    // a field stored as entered.
    double FormOffset = 0;
    TFieldCheck Check{};

    bool IsInteger() const { return Integer != nullptr; }
};

inline constexpr std::size_t kEngineFieldCount = 19;

// Every number field of the record, in record (and form) order, Loco to pex. The name is no
// number and not among them.
std::span<const TEngineField, kEngineFieldCount> EngineFields();

// The field of a key ("lap_in"), or null for a key no number field has ("name", "lap").
const TEngineField* FindEngineField(std::string_view key);

// The field's key in a unit system: "lap_in", or in metric "lap_mm", "po_bar_g"; a field
// without a unit keeps its key ("cd", "suptemp_degc").
std::string EngineFieldKey(const TEngineField& field, TUnitSystem system);
// The field of a key in either system, and the system the key names ("lap_mm" is metric);
// null for a key no number field has. A key the same in both is imperial.
const TEngineField* FindEngineFieldInUnits(std::string_view key, TUnitSystem& system);

// The field's unit in a system: "in", "mm", "bar g"; empty for none.
std::string EngineFieldUnit(const TEngineField& field, TUnitSystem system);

// The label on the engine definition form in a system: "Steam lap  (mm)".
std::string EngineFieldFormCaption(const TEngineField& field, TUnitSystem system);

// The message of the field's check with its unit and limit in the system: "Exhaust pressure
// (bar g) must be greater than -1.01353 and less than the steam chest pressure".
std::string CheckMessage(const TEngineField& field, TUnitSystem system);

// The record packs its doubles on 4-byte boundaries: a double is read and written through
// memcpy, never through a reference that assumes 8-byte alignment.
double RealField(const INDATA& engine, double INDATA::*member);
void SetRealField(INDATA& engine, double INDATA::*member, double value);

// A field's value as a double; an integer converts exactly.
double EngineFieldValue(const INDATA& engine, const TEngineField& field);

// Stores a value as the record stores the field, touching no other byte: a real as it is,
// an integer only when the value is whole and fits 32 bits (otherwise ConversionError:
// "'2.5' is not a valid integer value for nc"). Stores what is given: a form's offset is
// the caller's business.
void SetEngineField(INDATA& engine, const TEngineField& field, double value);
