// The CSV of a parameter study, written alike by the command line and the windows.
#include "present/PlanTexts.h"
#include "present/StudyCsv.h"

#include "present/SweepCsv.h"

namespace {

// The map of the study's engine, cover temperature and blast coefficient, whose row
// follows the field's value.
TSweepPlan StudyMap(const TStudyPlan& plan) {
    // Only the engine, cover temperature and blast coefficient are set, since these are all the
    // row cells take from the map.
    TSweepPlan map;
    map.Engine = plan.Engine;
    map.TcoverC = plan.TcoverC;
    map.Cb = plan.Cb;
    return map;
}

}  // namespace

// The varied field's column comes first, in exact form, and the map's columns follow in their own
// order.
std::vector<TCsvColumn> StudyCsvColumns(const TStudyPlan& plan, TUnitSystem units) {
    std::vector<TCsvColumn> columns = {{StudyFieldKey(plan, units), TCellKind::Exact}};
    for (TCsvColumn& column : SweepCsvColumns(units)) columns.push_back(std::move(column));
    return columns;
}

void AppendStudyCsvCells(std::vector<TCsvCell>& cells, const TStudyPlan& plan, std::size_t index,
                         const TPointResult& point, TUnitSystem units) {
    // The field's value for this index is converted by the field's own quantity; for example, a
    // lap given in inches is shown in millimetres in metric.
    cells.push_back(NumberCell(ShownValue(plan.ValueAt(index), plan.FieldQuantity(), units)));
    AppendSweepCsvCells(cells, StudyMap(plan), point, units);
}

void WriteStudyCsvHeader(std::ostream& out, const TStudyPlan& plan, TUnitSystem units) {
    WriteCsvHeader(out, StudyCsvColumns(plan, units));
}

void WriteStudyCsvRow(std::ostream& out, const TStudyPlan& plan, std::size_t index, const TPointResult& point,
                      TUnitSystem units) {
    // A cancelled point writes nothing. WriteStudyCsv still advances its index, so later rows keep
    // the values at their own positions.
    if (point.Status == TPointStatus::Cancelled)
        return;
    std::vector<TCsvCell> cells;
    AppendStudyCsvCells(cells, plan, index, point, units);
    WriteCsvRow(out, StudyCsvColumns(plan, units), cells);
}

void WriteStudyCsv(std::ostream& out, const TStudyPlan& plan, const std::vector<TPointResult>& points,
                   TUnitSystem units) {
    WriteStudyCsvHeader(out, plan, units);
    // Points are paired with the study's values by index, so `points` must follow the study's
    // order.
    for (std::size_t i = 0; i < points.size(); ++i) WriteStudyCsvRow(out, plan, i, points[i], units);
}
