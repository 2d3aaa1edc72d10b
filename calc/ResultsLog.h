// The results log "results-log.csv": one row per successful calculation, appended, never
// truncated, under a header that carries the units, so that no calculation is lost when
// "Results.txt" and "detail.txt" start afresh at the next selection of an engine.
#pragma once

#include <filesystem>
#include <string>

#include "calc/OperatingPoint.h"

class TPCalcUnit;

inline constexpr const char* kResultsLogName = "results-log.csv";

// The header line: date and time, engine, the operating point, every figure of the
// results table and the derived figures, each under its published name (which carries
// its unit).
std::string ResultsLogHeader();

// One row for the calculation just finished, `stamp` its local date and time
// ("2026-12-15 06:55:19"). Numbers with '.', as short as gives the figure back exactly.
std::string ResultsLogRow(const TPCalcUnit& calc, const TOperatingPoint& point, const std::string& stamp);

// The local date and time now, as the log writes it.
std::string ResultsLogStamp();

// Appends the row to `file`, writing the header first when the file is new or empty.
// Returns false with the file and the reason in `error` when it cannot be written.
bool AppendResultsLog(const std::filesystem::path& file, const TPCalcUnit& calc, const TOperatingPoint& point,
                      std::string& error);
