// What the CSV and JSON halves of the engine library's text share: the name column, a value
// quoted in a problem, a stored value as text, the field a column or key names, and the two
// formats' writers and readers behind ExportEngines and ParseEngines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Units.h"
#include "library/EngineText.h"
#include "library/Record.h"

struct TEngineField;

inline constexpr const char* kEngineNameField = "name";

// A value as a problem shows it: 'abc'.
std::string QuotedValue(std::string_view text);

// A stored real as text in the units given.
std::string EngineValueText(const INDATA& engine, const TEngineField& field, TUnitSystem units);

// The field of a column or JSON key, and the units its values are in; null for a name that
// is no field of an engine.
struct TNamedField {
    const TEngineField* Field = nullptr;
    TUnitSystem Units = TUnitSystem::Imperial;
};
TNamedField NamedEngineField(std::string_view name);

std::string ExportEnginesCsv(const std::vector<INDATA>& engines, TUnitSystem units);
TImportedEngines ParseEnginesCsv(std::string_view text);
std::string ExportEnginesJson(const std::vector<INDATA>& engines, TUnitSystem units, const TEngineGears& gears);
TImportedEngines ParseEnginesJson(std::string_view text);
