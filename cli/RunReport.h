// What "run" prints of one calculation: the figures for people, the display texts for
// scripts that read them, or one JSON object with the inputs, texts, figures and units.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "base/Units.h"
#include "calc/OperatingPoint.h"
#include "calc/PCalcUnit.h"

// One line per figure: caption, value to 4 significant digits, unit; "not meaningful"
// for a steam rate and an efficiency that mean nothing.
// The point is as given, its speed in `units`; the figures are shown in `units`.
void PrintForPeople(std::ostream& out, const TPCalcUnit& calc, const TDisplaySlots& slots,
                    const TOperatingPoint& point, TUnitSystem units = TUnitSystem::Imperial);
// The display texts as 'Name: text' lines, in the order of the display form.
void PrintDisplayTexts(std::ostream& out, const TDisplaySlots& slots);
// {"inputs", "display", "results", "derived", "units", "warnings"}: the inputs are the
// engine's name as given and the operating point; `warnings` are those of the inputs and
// of the figures; a figure that is not a number (an efficiency or a steam rate that means
// nothing, say) is null. The figures, their names and "units" follow `units`; the display
// texts are the display form's own.
nlohmann::ordered_json RunJson(const TPCalcUnit& calc, const TDisplaySlots& slots,
                               const std::string& engineName, const TOperatingPoint& point,
                               const std::vector<std::string>& warnings,
                               TUnitSystem units = TUnitSystem::Imperial);
