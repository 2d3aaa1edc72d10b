// A parameter study as CSV (RFC 4180), the map's CSV with the varied field first.
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "base/Units.h"
#include "present/CsvTable.h"
#include "sweep/Study.h"

// The study as CSV: the varied field's key as the first column, its value in each row, and
// then the columns and rows of the map's CSV (WriteSweepCsv), a cancelled point left out.
// In metric the key, its values, the speeds and the figures are metric: "lap_mm".
void WriteStudyCsv(std::ostream& out, const TStudyPlan& plan, const std::vector<TPointResult>& points,
                   TUnitSystem units = TUnitSystem::Imperial);

// The columns of WriteStudyCsv, and the cells of the row of the point at `index` of the
// study's order added to `cells`.
std::vector<TCsvColumn> StudyCsvColumns(const TStudyPlan& plan, TUnitSystem units = TUnitSystem::Imperial);
void AppendStudyCsvCells(std::vector<TCsvCell>& cells, const TStudyPlan& plan, std::size_t index,
                         const TPointResult& point, TUnitSystem units = TUnitSystem::Imperial);

// The parts of WriteStudyCsv: its header, and the row of the point at `index` of the
// study's order (none for a cancelled point).
void WriteStudyCsvHeader(std::ostream& out, const TStudyPlan& plan,
                         TUnitSystem units = TUnitSystem::Imperial);
void WriteStudyCsvRow(std::ostream& out, const TStudyPlan& plan, std::size_t index, const TPointResult& point,
                      TUnitSystem units = TUnitSystem::Imperial);
