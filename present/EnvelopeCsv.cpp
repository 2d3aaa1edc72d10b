// The CSV of the boiler-limited curve, written alike by the command line and the windows.
#include "present/EnvelopeCsv.h"

#include <limits>

#include "base/Units.h"
#include "present/Figures.h"
#include "present/ShownPoint.h"

namespace {

std::string MessageOf(const TEnvelopeRow& row) {
    if (row.Status != TEnvelopeStatus::Found)
        return row.Message;
    std::string joined;
    for (const auto* texts : {&row.Point.Notes, &row.Point.Warnings})
        for (const std::string& text : *texts) joined += (joined.empty() ? "" : "; ") + text;
    return joined;
}

}  // namespace

bool EnvelopeFigureApplies(const INDATA& engine, TFigure figure) {
    return figure != TFigure::Teff || engine.Loco != 0;
}

std::string EnvelopeSupplyName(TUnitSystem units) {
    return UnitName("steam_supply_lb_per_h", TQuantity::SteamFlow, units);
}

std::vector<TCsvColumn> EnvelopeCsvColumns(TUnitSystem units) {
    std::vector<TCsvColumn> columns = {
        {"engine", TCellKind::Text},       {"speed", TCellKind::Exact}, {"speed_unit", TCellKind::Text},
        {EnvelopeSupplyName(units), TCellKind::Exact}, {"tcover_degc", TCellKind::Exact},
        {"cb", TCellKind::Exact},          {"status", TCellKind::Text}, {"message", TCellKind::Text},
        {"cutoff_percent", TCellKind::Figure}};
    for (const TFigure figure : kEnvelopeFigures) columns.push_back({ResultField(figure).NameIn(units), TCellKind::Figure});
    columns.push_back({"calculations", TCellKind::Whole});
    return columns;
}

std::vector<TCsvCell> EnvelopeCsvCells(const TEnvelopePlan& plan, const TEnvelopeRow& row, TUnitSystem units) {
    const bool found = row.Status == TEnvelopeStatus::Found;
    const double none = std::numeric_limits<double>::quiet_NaN();
    std::vector<TCsvCell> cells = {TextCell(Latin1ToUtf8(RecordName(plan.Engine))),
                                   NumberCell(ShownValue(row.Speed, SpeedQuantity(plan.Engine), units)),
                                   TextCell(SpeedUnit(plan.Engine, units)),
                                   NumberCell(ShownValue(plan.SteamLbPerH, TQuantity::SteamFlow, units)),
                                   NumberCell(plan.TcoverC),
                                   NumberCell(plan.Cb),
                                   TextCell(EnvelopeStatusName(row.Status)),
                                   TextCell(Latin1ToUtf8(MessageOf(row))),
                                   NumberCell(found ? row.Point.CutoffPercent : none)};
    for (const TFigure figure : kEnvelopeFigures)
        cells.push_back(NumberCell(found && EnvelopeFigureApplies(plan.Engine, figure)
                                       ? PointFigure(row.Point, figure, units)
                                       : none));
    cells.push_back(NumberCell(row.Calculations));
    return cells;
}

void WriteEnvelopeCsv(std::ostream& out, const TEnvelopePlan& plan, const std::vector<TEnvelopeRow>& rows,
                      TUnitSystem units) {
    const std::vector<TCsvColumn> columns = EnvelopeCsvColumns(units);
    WriteCsvHeader(out, columns);
    for (const TEnvelopeRow& row : rows)
        if (row.Status != TEnvelopeStatus::Cancelled)
            WriteCsvRow(out, columns, EnvelopeCsvCells(plan, row, units));
}
