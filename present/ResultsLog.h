// The results log "results-log.csv": one row per successful calculation, appended, never
// truncated, under a header that carries the units, so that no calculation is lost when
// "Results.txt" and "detail.txt" start afresh at the next selection of an engine.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/Units.h"
#include "calc/OperatingPoint.h"

class TPCalcUnit;

inline constexpr const char* kResultsLogName = "results-log.csv";

// A log holds the figures of one unit system, which its header names: every figure with a
// unit is under its published name in that system ("steam_consumption_kg_per_h"), and the
// speed of a locomotive is in mph or km/h. A log is never mixed: a row is added only under
// a header of its own system.

// The header line: date and time, engine, the operating point, every figure of the
// results table and the derived figures, each under its published name (which carries
// its unit).
std::string ResultsLogHeader(TUnitSystem units = TUnitSystem::Imperial);

// The unit system a header line names (by the steam consumption's column).
TUnitSystem ResultsLogUnits(const std::string& header);
// The unit system of the log `file` by its header; none for a log not yet written (no
// file, or an empty one).
std::optional<TUnitSystem> ResultsLogFileUnits(const std::filesystem::path& file);

// One row for the calculation just finished, `stamp` its local date and time
// ("2026-12-15 06:55:19"). Numbers with '.', as short as gives the figure back exactly.
// `point` is the operating point as given, its speed in the units of the log.
std::string ResultsLogRow(const TPCalcUnit& calc, const TOperatingPoint& point, const std::string& stamp,
                          TUnitSystem units = TUnitSystem::Imperial);

// The local date and time now, as the log writes it.
std::string ResultsLogStamp();

// Appends the row to `file`, writing the header first when the file is new or empty.
// Returns false with the file and the reason in `error` when it cannot be written, or
// when its header is of the other unit system (nothing is written then).
bool AppendResultsLog(const std::filesystem::path& file, const TPCalcUnit& calc, const TOperatingPoint& point,
                      std::string& error, TUnitSystem units = TUnitSystem::Imperial);
