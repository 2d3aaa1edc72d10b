// The CSV of a performance map, written alike by the command line and the windows.
#include "sweep/SweepCsv.h"

#include <string_view>

#include "base/CsvText.h"
#include "calc/ResultFields.h"

namespace {

// Columns of the point itself; a key of the results that repeats one of them is not
// written twice.
constexpr std::string_view kPointColumns[] = {
    "engine", "speed", "speed_unit", "cutoff_percent", "tcover_degc", "cb", "status", "message", "passes"};

// A linear scan of the nine point columns.
bool IsPointColumn(std::string_view key) {
    for (const std::string_view column : kPointColumns)
        if (column == key)
            return true;
    return false;
}

// A faulted point gives only its fault message. Any other point gives its notes and then its
// warnings, joined by "; ": notes {"a"} and warnings {"b", "c"} give "a; b; c", and none at all
// give an empty cell.
std::string MessageOf(const TPointResult& point) {
    if (point.Status == TPointStatus::Fault)
        return point.Message;
    std::string joined;
    for (const auto* texts : {&point.Notes, &point.Warnings})
        for (const std::string& text : *texts) joined += (joined.empty() ? "" : "; ") + text;
    return joined;
}

}  // namespace

std::string SpeedUnit(const INDATA& engine, TUnitSystem units) {
    // A locomotive's speed unit follows the unit system; a stationary engine always shows "rpm".
    return engine.Loco != 0 ? std::string(UnitText("mph", TQuantity::LocoSpeed, units)) : "rpm";
}

TQuantity SpeedQuantity(const INDATA& engine) {
    // A stationary engine's speed gets no quantity, so it is not converted as a locomotive speed.
    return engine.Loco != 0 ? TQuantity::LocoSpeed : TQuantity::None;
}

double PointFigure(const TPointResult& point, std::string_view key, TUnitSystem units) {
    const TResultField* field = FindResultField(key);
    const double value = PointValue(point, key);
    // A key that no result field has is returned unconverted, NaN when PointValue does not know it
    // either.
    return field != nullptr ? FromImperial(value, field->Quantity, units) : value;
}

// The column order here must match WriteSweepCsvRow exactly: point columns, then the result fields
// not repeating them, then the derived keys. Each derived key must name a result field, since the
// pointer is used unchecked.
void WriteSweepCsvHeader(std::ostream& out, TUnitSystem units) {
    const char* separator = "";
    for (const std::string_view column : kPointColumns) {
        out << separator << column;
        separator = ",";
    }
    for (const TResultField& field : ResultFields())
        if (!IsPointColumn(field.Name))
            out << ',' << field.NameIn(units);
    for (const std::string_view key : kMapDerivedKeys) out << ',' << FindResultField(key)->NameIn(units);
    // Lines end with CR LF.
    out << "\r\n";
}

void WriteSweepCsvRow(std::ostream& out, const TSweepPlan& plan, const TPointResult& point,
                      TUnitSystem units) {
    // Any status other than Ok is written as "fault" with empty figure cells, though
    // WriteSweepCsvRows never passes a cancelled point.
    const bool ok = point.Status == TPointStatus::Ok;
    out << CsvField(Latin1ToUtf8(RecordName(plan.Engine))) << ','
        << ExactNumber(ShownValue(point.Speed, SpeedQuantity(plan.Engine), units)) << ','
        << SpeedUnit(plan.Engine, units) << ',' << ExactNumber(point.CutoffPercent) << ','
        << ExactNumber(plan.TcoverC) << ',' << ExactNumber(plan.Cb) << ',' << (ok ? "ok" : "fault") << ','
        << CsvField(Latin1ToUtf8(MessageOf(point))) << ',' << point.Passes;
    for (const TResultField& field : ResultFields())
        if (!IsPointColumn(field.Name))
            out << ',' << (ok ? CsvFigure(PointFigure(point, field.Key, units)) : std::string());
    for (const std::string_view key : kMapDerivedKeys)
        out << ',' << (ok ? CsvFigure(PointFigure(point, key, units)) : std::string());
    out << "\r\n";
}

void WriteSweepCsvRows(std::ostream& out, const TSweepPlan& plan, const std::vector<TPointResult>& points,
                       TUnitSystem units) {
    // Cancelled points get no row, so a stopped map writes only the points that ran.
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
    // One header serves every engine, and the engine column tells the rows apart. `maps` must have
    // an entry for each plan.
    for (std::size_t e = 0; e < plans.size(); ++e) WriteSweepCsvRows(out, plans[e], maps[e], units);
}
