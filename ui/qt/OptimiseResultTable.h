// The optimise window's result: a table of a row per figure of OptimiseResultRows with the
// start's and the optimum's values, each heading bold across the three columns, and the
// status line that tells how the search ended.
#pragma once

#include <QString>
#include <vector>

#include "ui/forms/OptimiseModel.h"

class QTableWidget;
class QWidget;

// The empty table, its columns headed "", "Start" and "Optimum", read only.
QTableWidget* CreateResultTable(QWidget& parent);
// Fills `table` with `rows`, the value columns as wide as their contents.
void ShowResultRows(QTableWidget& table, const std::vector<TOptimiseRow>& rows);
// "Best 12.345 after 80 evaluations: ..." with how the search ended, or that no candidate
// was feasible.
QString ResultStatus(const TOptimisePlan& plan, const TOptimiseResult& result, TUnitSystem units);
