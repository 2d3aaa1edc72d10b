// The CSV of a performance map, written alike by the command line and the windows.
#include "present/SweepCsv.h"

#include <limits>
#include <string_view>

#include "base/CsvText.h"
#include "present/Figures.h"

namespace {

// Columns of the point itself; a key of the results that repeats one of them is not
// written twice.
constexpr std::string_view kPointColumns[] = {
    "engine", "speed", "speed_unit", "cutoff_percent", "tcover_degc", "cb", "status", "message", "passes"};

bool IsPointColumn(std::string_view key) {
    for (const std::string_view column : kPointColumns)
        if (column == key)
            return true;
    return false;
}

std::string MessageOf(const TPointResult& point) {
    if (point.Status == TPointStatus::Fault)
        return point.Message;
    std::string joined;
    for (const auto* texts : {&point.Notes, &point.Warnings})
        for (const std::string& text : *texts) joined += (joined.empty() ? "" : "; ") + text;
    return joined;
}

}  // namespace

std::vector<TCsvColumn> SweepCsvColumns(TUnitSystem units) {
    std::vector<TCsvColumn> columns = {
        {"engine", TCellKind::Text},         {"speed", TCellKind::Exact},       {"speed_unit", TCellKind::Text},
        {"cutoff_percent", TCellKind::Exact}, {"tcover_degc", TCellKind::Exact}, {"cb", TCellKind::Exact},
        {"status", TCellKind::Text},          {"message", TCellKind::Text},      {"passes", TCellKind::Whole}};
    for (const TResultField& field : ResultFields())
        if (!IsPointColumn(field.Name))
            columns.push_back({field.NameIn(units), TCellKind::Figure});
    for (const TFigure figure : kMapDerivedFigures)
        columns.push_back({ResultField(figure).NameIn(units), TCellKind::Figure});
    return columns;
}

void AppendSweepCsvCells(std::vector<TCsvCell>& cells, const TSweepPlan& plan, const TPointResult& point,
                         TUnitSystem units) {
    const bool ok = point.Status == TPointStatus::Ok;
    const TShownPoint shown = ShowPoint(plan.Engine, point, units);
    cells.push_back(TextCell(Latin1ToUtf8(RecordName(plan.Engine))));
    cells.push_back(NumberCell(shown.Speed));
    cells.push_back(TextCell(shown.SpeedUnit));
    cells.push_back(NumberCell(point.CutoffPercent));
    cells.push_back(NumberCell(plan.TcoverC));
    cells.push_back(NumberCell(plan.Cb));
    cells.push_back(TextCell(ok ? "ok" : "fault"));
    cells.push_back(TextCell(Latin1ToUtf8(MessageOf(point))));
    cells.push_back(NumberCell(point.Passes));
    const double none = std::numeric_limits<double>::quiet_NaN();
    for (const TResultField& field : ResultFields())
        if (!IsPointColumn(field.Name))
            cells.push_back(NumberCell(ok ? shown[field.Figure] : none));
    for (const TFigure figure : kMapDerivedFigures) cells.push_back(NumberCell(ok ? shown[figure] : none));
}

void WriteSweepCsvHeader(std::ostream& out, TUnitSystem units) {
    WriteCsvHeader(out, SweepCsvColumns(units));
}

void WriteSweepCsvRow(std::ostream& out, const TSweepPlan& plan, const TPointResult& point,
                      TUnitSystem units) {
    std::vector<TCsvCell> cells;
    AppendSweepCsvCells(cells, plan, point, units);
    WriteCsvRow(out, SweepCsvColumns(units), cells);
}

void WriteSweepCsvRows(std::ostream& out, const TSweepPlan& plan, const std::vector<TPointResult>& points,
                       TUnitSystem units) {
    for (const TPointResult& point : points)
        if (point.Status != TPointStatus::Cancelled)
            WriteSweepCsvRow(out, plan, point, units);
}

void WriteSweepCsv(std::ostream& out, const TSweepPlan& plan, const std::vector<TPointResult>& points,
                   TUnitSystem units) {
    WriteSweepCsvHeader(out, units);
    WriteSweepCsvRows(out, plan, points, units);
}

void WriteCompareCsv(std::ostream& out, std::span<const TSweepPlan> plans,
                     std::span<const std::vector<TPointResult>> maps, TUnitSystem units) {
    WriteSweepCsvHeader(out, units);
    for (std::size_t e = 0; e < plans.size(); ++e) WriteSweepCsvRows(out, plans[e], maps[e], units);
}
