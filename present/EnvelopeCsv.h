// The boiler-limited curve as CSV (RFC 4180): one row per speed in plan order, every
// figure written so that it reads back to the same double.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/Units.h"
#include "present/CsvTable.h"
#include "sweep/Envelope.h"

// The figures of the curve at each speed: steam used, indicated power, steam rate and
// tractive effort (a locomotive's only).
inline constexpr TFigure kEnvelopeFigures[] = {TFigure::Stcons, TFigure::Ihp, TFigure::SteamRate,
                                               TFigure::Teff};

// The header and one row per speed that was done (a cancelled one has no row), lines
// ended by CR LF. Columns: engine, speed, speed_unit, steam_supply_lb_per_h, tcover_degc,
// cb, status (EnvelopeStatusName), message (why there is no cut-off, or the warnings
// about the figures, joined by "; "), cutoff_percent, the published names of
// kEnvelopeFigures, calculations. Only an "ok" row has a cut-off and figures; a figure that
// is not a finite number, and tractive effort of a stationary engine, is an empty field.
// In metric the speed (of a locomotive), the supply and the figures are metric, under
// their metric names: steam_supply_kg_per_h.
void WriteEnvelopeCsv(std::ostream& out, const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                      TUnitSystem units = TUnitSystem::Imperial);

// The columns of WriteEnvelopeCsv, and the cells of the row of one speed that was done: what
// the CSV writes, and what the Python module's frames hold.
std::vector<TCsvColumn> EnvelopeCsvColumns(TUnitSystem units = TUnitSystem::Imperial);
std::vector<TCsvCell> EnvelopeCsvCells(const TEnvelopePlan& plan, const TEnvelopeRow& row,
                                       TUnitSystem units = TUnitSystem::Imperial);

// The name of the steam supply's column and key: "steam_supply_lb_per_h" or, in metric,
// "steam_supply_kg_per_h".
std::string EnvelopeSupplyName(TUnitSystem units);

// Whether the curve publishes `figure` for `engine` (tractive effort for a locomotive only).
bool EnvelopeFigureApplies(const INDATA& engine, TFigure figure);
