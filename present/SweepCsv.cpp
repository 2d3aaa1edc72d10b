// The CSV of a performance map, written alike by the command line and the windows.
#include "present/SweepCsv.h"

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

void WriteSweepCsvHeader(std::ostream& out, TUnitSystem units) {
    const char* separator = "";
    for (const std::string_view column : kPointColumns) {
        out << separator << column;
        separator = ",";
    }
    for (const TResultField& field : ResultFields())
        if (!IsPointColumn(field.Name))
            out << ',' << field.NameIn(units);
    for (const TFigure figure : kMapDerivedFigures) out << ',' << ResultField(figure).NameIn(units);
    out << "\r\n";
}

void WriteSweepCsvRow(std::ostream& out, const TSweepPlan& plan, const TPointResult& point,
                      TUnitSystem units) {
    const bool ok = point.Status == TPointStatus::Ok;
    const TShownPoint shown = ShowPoint(plan.Engine, point, units);
    out << CsvField(Latin1ToUtf8(RecordName(plan.Engine))) << ',' << ExactNumber(shown.Speed) << ','
        << shown.SpeedUnit << ',' << ExactNumber(point.CutoffPercent) << ',' << ExactNumber(plan.TcoverC)
        << ',' << ExactNumber(plan.Cb) << ',' << (ok ? "ok" : "fault") << ','
        << CsvField(Latin1ToUtf8(MessageOf(point))) << ',' << point.Passes;
    for (const TResultField& field : ResultFields())
        if (!IsPointColumn(field.Name))
            out << ',' << (ok ? CsvFigure(shown[field.Figure]) : std::string());
    for (const TFigure figure : kMapDerivedFigures)
        out << ',' << (ok ? CsvFigure(shown[figure]) : std::string());
    out << "\r\n";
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
