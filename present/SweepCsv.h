// A performance map as CSV (RFC 4180): one row per point in plan order, every figure
// written so that it reads back to the same double.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Units.h"
#include "present/CsvTable.h"
#include "present/ShownPoint.h"
#include "sweep/Sweep.h"

// The derived figures a map publishes after the results: the steam rate and the average
// MEP.
inline constexpr TFigure kMapDerivedFigures[] = {TFigure::SteamRate, TFigure::Mep};

// The header and one row per point that ran (a cancelled point has no row), lines ended
// by CR LF. Columns: engine, speed, speed_unit, cutoff_percent, tcover_degc, cb, status
// ("ok" or "fault"), message (the fault, or the boxes an ok point showed and then the
// warnings about its figures, joined by "; "), passes, then every figure of ResultFields()
// under its published name, then steam_rate_lb_per_ihp_h and mep_psi. In metric the speed
// (of a locomotive) and every figure are in metric units under their metric names, such
// as steam_consumption_kg_per_h; the speed_unit says km/h. A figure that is not a
// finite number (an efficiency or steam rate that means nothing, say), and every figure
// of a faulted point, is an empty field. Text is UTF-8 (engine names are Latin-1).
void WriteSweepCsv(std::ostream& out, const TSweepPlan& plan, const std::vector<TPointResult>& points,
                   TUnitSystem units = TUnitSystem::Imperial);

// The columns of WriteSweepCsv, and the cells of the row of one point that ran (of `plan`'s
// engine, cover temperature and blast coefficient) added to `cells`: what the CSV writes,
// and what the Python module's frames hold.
std::vector<TCsvColumn> SweepCsvColumns(TUnitSystem units = TUnitSystem::Imperial);
void AppendSweepCsvCells(std::vector<TCsvCell>& cells, const TSweepPlan& plan, const TPointResult& point,
                         TUnitSystem units = TUnitSystem::Imperial);

// The parts of WriteSweepCsv: the header line; the rows of one map, for a file of several
// maps under one header (a comparison of engines); and the line of one point that ran (of
// `plan`'s engine, cover temperature and blast coefficient), for a CSV that puts columns
// of its own first (a parameter study).
void WriteSweepCsvHeader(std::ostream& out, TUnitSystem units = TUnitSystem::Imperial);
void WriteSweepCsvRows(std::ostream& out, const TSweepPlan& plan, const std::vector<TPointResult>& points,
                       TUnitSystem units = TUnitSystem::Imperial);
void WriteSweepCsvRow(std::ostream& out, const TSweepPlan& plan, const TPointResult& point,
                      TUnitSystem units = TUnitSystem::Imperial);

// The maps of several engines (map e of plans[e]) as one CSV: the header of WriteSweepCsv,
// then the rows of each map in turn.
void WriteCompareCsv(std::ostream& out, std::span<const TSweepPlan> plans,
                     std::span<const std::vector<TPointResult>> maps,
                     TUnitSystem units = TUnitSystem::Imperial);
