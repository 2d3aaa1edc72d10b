// The parts every JSON of figures shares: a figure that may be no number, a message in
// UTF-8, and the units of the figures.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "base/Units.h"
#include "present/Figures.h"

// A figure for JSON: null when it is not a finite number.
nlohmann::ordered_json JsonNumber(double value);

// Engine names and display texts are Latin-1: Latin1ToUtf8 of library/Record.h.
// A message for JSON: kept when it is UTF-8 already (paths, arguments), else Latin-1.
std::string MessageToUtf8(std::string_view text);

// The "units" object of a JSON of figures: each field's published name in `units` and its
// unit there ("indicated_power_hp": "hp", in metric "indicated_power_kw": "kW"), in the
// order of `fields`.
nlohmann::ordered_json FigureUnitsJson(std::span<const TResultField* const> fields, TUnitSystem units);
