// The texts of what the checks found, in the units shown: the refusal of an input, the
// warnings on the inputs and those on the figures of a finished calculation. The checks
// report in the record's units (calc/InputChecks.h, calc/ResultChecks.h); the messages are
// made here, the same in both unit systems but for the units and figures they give.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Units.h"
#include "calc/InputChecks.h"
#include "calc/Point.h"
#include "calc/ResultChecks.h"
#include "library/Record.h"
#include "sweep/Sweep.h"

// A number in a message as the user typed it: up to 6 significant digits, '.' decimal.
std::string MessageNumber(double value);

// "Cut-off % must be at most 98", "Speed must be at most 98 km/h for this engine (...)".
std::string InputProblemText(const TInputProblem& problem, TUnitSystem units = TUnitSystem::Imperial);

// The refusal as the handlers show it: an InputCheckError naming the field, with the text.
InputCheckError InputCheckFailure(const TInputProblem& problem, TUnitSystem units = TUnitSystem::Imperial);

// "Steam temperature 150 deg.C is below saturation (...): calculated as it stands".
std::string InputWarningText(const TInputWarning& warning, TUnitSystem units = TUnitSystem::Imperial);
std::vector<std::string> InputWarningTexts(const std::vector<TInputWarning>& warnings,
                                           TUnitSystem units = TUnitSystem::Imperial);

// "Indicated power is -9.321 kW: the cylinders absorb power instead of delivering it, ...".
std::string FigureWarningText(const TFigureWarning& warning, TUnitSystem units = TUnitSystem::Imperial);
// Those of the figures, then the one about the passes, when there is one.
std::vector<std::string> ResultWarningTexts(const TResultWarnings& warnings,
                                            TUnitSystem units = TUnitSystem::Imperial);

// The warnings of a point as a single calculation tells them: those of the inputs, then
// those of the figures.
std::vector<std::string> PointWarningTexts(const TPointOutcome& outcome,
                                           TUnitSystem units = TUnitSystem::Imperial);

// The first problem FindInputProblem finds as an InputCheckError with its text, thrown.
void CheckInputs(const INDATA& engine, const TOperatingPoint& point,
                 TUnitSystem units = TUnitSystem::Imperial);
// The same of FindValveGearProblem, with the harmonic law or with the engine's valve gear.
void CheckValveGearInputs(const INDATA& engine, double cutoffPercent,
                          TUnitSystem units = TUnitSystem::Imperial);
void CheckValveGearInputs(const INDATA& engine, const TGearRecord& gear, double cutoffPercent,
                          TUnitSystem units = TUnitSystem::Imperial);

// The texts of the points of maps, curves and searches in `units`: one for each unit
// system, alive as long as the program.
const INoticeTexts& NoticeTexts(TUnitSystem units);
